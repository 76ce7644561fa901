#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Where the journals of runs live, readable by the user only, made when
// missing: $XDG_STATE_HOME/velmora (~/.local/state/velmora) on Linux,
// %LOCALAPPDATA%\Velmora on Windows. Nothing when it cannot be made, or
// when it is not the user's alone (another user's folder, a link, a folder
// others may write to whose mode cannot be put right): journals there could
// have been written by someone else.
// When it cannot be used, the last error of this thread says why. Only
// looked for, never made, when `make` is false: what reads the journals
// makes no folder.
std::optional<std::u16string> JournalFolder(bool make = true);
// Where that folder is, or would be made: nothing is made or checked.
std::optional<std::u16string> JournalFolderPlace();

// A file that only grows: made new (never over another), written at its end,
// and made durable on request. Its writer holds it for as long as the object
// lives: no other process may write to it meanwhile, and the system lets it
// go when the process ends, however it ends.
class AppendOnlyFile {
public:
    virtual ~AppendOnlyFile() = default;
    // Nothing when the file exists already or cannot be made.
    static std::unique_ptr<AppendOnlyFile> Create(std::u16string_view path);
    // An existing file, to go on writing at its end; nothing when it cannot
    // be opened or another process holds it (see FileInUse).
    static std::unique_ptr<AppendOnlyFile> Reopen(std::u16string_view path);
    // False when not everything could be written.
    virtual bool Append(std::string_view bytes) = 0;
    // Returns once what was appended is on the disk.
    virtual bool Sync() = 0;
    // Cuts the file back to its first `size` bytes (what follows them was
    // cut off by a crash), durably.
    virtual bool CutTo(std::uint64_t size) = 0;
};

// The journal folder's lock, held by one process (and one thread) at a time
// for as long as the object lives, and let go of by the system when the
// process ends however it ends: what one run reads of the folder and then
// writes into it, no other run does in between.
class FolderLock {
public:
    virtual ~FolderLock() = default;
    // Waits until the lock is ours; nothing when it cannot be taken at all.
    // Not `wait`: only when nobody holds it now, else nothing at once.
    static std::unique_ptr<FolderLock> Take(std::u16string_view folder, bool wait = true);
};

// Whether a process holds the file for writing now (an AppendOnlyFile).
bool FileInUse(std::u16string_view path);

// The files in `folder` whose names end with `suffix`, by name.
std::vector<std::u16string> FilesIn(std::u16string_view folder, std::u16string_view suffix);
// The bytes of a regular file of at most `limit` bytes, read through no
// link; nothing for anything else (a pipe, a device, a folder, a link, a
// larger file) or when it cannot be read.
std::optional<std::string> ReadWholeFile(std::u16string_view path, std::uint64_t limit);
// The first or the last `bytes` bytes of a regular file (all of it when
// shorter), read through no link.
std::optional<std::string> ReadFileStart(std::u16string_view path, std::size_t bytes);
std::optional<std::string> ReadFileEnd(std::u16string_view path, std::size_t bytes);
std::optional<std::uint64_t> FileSize(std::u16string_view path);
bool RemoveFile(std::u16string_view path);
// Removes the folder only while it is empty.
bool RemoveEmptyFolder(std::u16string_view path);

} // namespace velmora::platform
