#pragma once

#include "ObjectIdentity.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// A folder held open while a walk lists it. Everything inside is reached
// from the open folder, never again by its path, and no link is followed on
// the way: a folder that is swapped for a link while the walk goes on is
// not entered, and the walk never leaves the tree it was given.
class OpenFolder {
public:
    // The folder at `path` itself; a link there is refused. Raises an
    // Exception with the system's text when it cannot be opened.
    static OpenFolder Open(std::u16string_view path);

    OpenFolder(OpenFolder &&other) noexcept;
    OpenFolder &operator=(OpenFolder &&other) noexcept;
    ~OpenFolder();

    // The folder `name` inside this one. Raises EInOutError with
    // MessageId::FolderBecameLink when a link now stands there, or the
    // system's text.
    OpenFolder Child(std::u16string_view name) const;

    // Calls `visit` for every name inside ("." and ".." aside), in the
    // order the system lists them, with whether it is a folder itself (a
    // link to a folder is not). Raises an Exception with the system's text
    // when the folder cannot be listed.
    void List(const std::function<void(std::u16string_view name, bool isFolder)> &visit) const;

    const ObjectIdentity &Identity() const noexcept { return identity_; }
    // The host's own handle of the folder (a descriptor on Linux, a HANDLE
    // on Windows), for a service that acts on the folder itself, such as a
    // watch placed on it; it stays this object's to close.
    std::intptr_t NativeHandle() const noexcept { return handle_; }
    // What `name` inside names now, a link as the link; nothing when it is gone.
    std::optional<ObjectIdentity> IdentityOf(std::u16string_view name) const;

private:
    // A descriptor of -1 on Linux, INVALID_HANDLE_VALUE on Windows.
    static constexpr std::intptr_t kNoHandle = -1;

    OpenFolder(std::intptr_t handle, std::u16string path, ObjectIdentity identity) noexcept;
    void Close() noexcept;  // the host's own
#ifndef _WIN32
    static OpenFolder At(int parent, const std::string &name);
#endif

    std::intptr_t handle_;
    // Windows lists a folder by its path (in its extended form); Linux by the descriptor.
    std::u16string path_;
    ObjectIdentity identity_;
};

} // namespace velmora::platform
