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
// %LOCALAPPDATA%\Velmora on Windows. Nothing when it cannot be made.
std::optional<std::u16string> JournalFolder();

// A file that only grows: made new (never over another), written at its end,
// and made durable on request.
class AppendOnlyFile {
public:
    virtual ~AppendOnlyFile() = default;
    // Nothing when the file exists already or cannot be made.
    static std::unique_ptr<AppendOnlyFile> Create(std::u16string_view path);
    // An existing file, to go on writing at its end.
    static std::unique_ptr<AppendOnlyFile> Reopen(std::u16string_view path);
    // False when not everything could be written.
    virtual bool Append(std::string_view bytes) = 0;
    // Returns once what was appended is on the disk.
    virtual bool Sync() = 0;
};

// The files in `folder` whose names end with `suffix`, by name.
std::vector<std::u16string> FilesIn(std::u16string_view folder, std::u16string_view suffix);
std::optional<std::string> ReadWholeFile(std::u16string_view path);
// The last `bytes` bytes of a file (all of it when shorter).
std::optional<std::string> ReadFileEnd(std::u16string_view path, std::size_t bytes);
std::optional<std::uint64_t> FileSize(std::u16string_view path);
bool RemoveFile(std::u16string_view path);
// Removes the folder only while it is empty.
bool RemoveEmptyFolder(std::u16string_view path);

} // namespace velmora::platform
