#pragma once

#include "Message.h"
#include "ObjectIdentity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmora::platform {

// What the repair of an archive needs of files: the archive read at any
// offset, a new file written beside it (never over anything), and that new
// file put in the archive's place, only while the archive's name still names
// the object listed. Each failure carries the system's words.

class FileReader {
public:
    // Opens the file for reading; `Opened` says whether it could.
    explicit FileReader(std::u16string_view path);
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    bool Opened() const noexcept;
    std::uint64_t Size() const noexcept { return size_; }
    // The object opened, as IdentityOf tells objects apart.
    ObjectIdentity Identity() const noexcept { return identity_; }
    bool ReadAt(std::uint64_t offset, std::span<char> into);
    const Message &Failure() const noexcept { return failure_; }

private:
    std::intptr_t handle_ = -1;
    std::uint64_t size_ = 0;
    ObjectIdentity identity_;
    Message failure_;
};

class FileWriter {
public:
    // Creates a file of our own in `folder`, at a fresh name made of `stem`;
    // nothing in its way is ever replaced. Where the host can, the file has
    // no name until Finish gives it that one: killed before, it leaves
    // nothing. `Path` is known once it has its name.
    FileWriter(std::u16string_view folder, std::u16string_view stem);
    ~FileWriter();  // a file not finished is removed
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    bool Created() const noexcept;
    const std::u16string &Path() const noexcept { return path_; }
    ObjectIdentity Identity() const noexcept { return identity_; }
    // The path the file has, or takes at Finish when it has none yet.
    const std::u16string &FinalPath() const noexcept { return unnamedPath_.empty() || !path_.empty() ? path_ : unnamedPath_; }
    bool Write(std::string_view bytes);
    // Everything written reaches the disk, with the times and the
    // permissions of `like` (the file it stands in for); then it is closed.
    bool Finish(std::u16string_view like);
    // Removes the file, when it is still ours.
    void Discard() noexcept;
    // The file has a name of its own now (ReplaceListed): it is no longer removed.
    void Forget() noexcept { path_.clear(); }
    const Message &Failure() const noexcept { return failure_; }

private:
    bool Flush();
    // The file written without a name (where the host makes such) takes one.
    bool Name();
    std::intptr_t handle_ = -1;
    std::u16string path_;
    std::u16string unnamedPath_;  // the name it takes at Finish, while it has none
    std::u16string unnamedStem_;
    std::string buffer_;
    ObjectIdentity identity_;
    Message failure_;
};

// Gives `replacement` the name `original` in one step, replacing it, only
// while `original` still names `listed`; raises nothing and returns the
// failure (ReplacedSinceListed, or the system's words); empty on success.
Message ReplaceListed(std::u16string_view replacement, std::u16string_view original, const ObjectIdentity &listed);

// A second name for a file in its folder, never replacing anything, so that
// the object outlives its first name being given to another file. Empty on
// success.
Message KeepUnder(std::u16string_view path, std::u16string_view keptPath);

// Removes a file of ours, only while `path` names `made`. Empty on success.
Message RemoveOwnFile(std::u16string_view path, const ObjectIdentity &made);

} // namespace velmora::platform
