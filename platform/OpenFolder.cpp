#include "OpenFolder.h"

#include <utility>

namespace velmora::platform {

// What both hosts share: an open folder owns its handle and closes it once.

OpenFolder::OpenFolder(std::intptr_t handle, std::u16string path, ObjectIdentity identity) noexcept
    : handle_(handle), path_(std::move(path)), identity_(identity)
{
}

OpenFolder::OpenFolder(OpenFolder &&other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)), path_(std::move(other.path_)), identity_(other.identity_)
{
}

OpenFolder &OpenFolder::operator=(OpenFolder &&other) noexcept
{
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, kNoHandle);
        path_ = std::move(other.path_);
        identity_ = other.identity_;
    }
    return *this;
}

OpenFolder::~OpenFolder()
{
    Close();
}

} // namespace velmora::platform
