#include "platform/FileOperations.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"
#include "platform/WindowsPathRules.h"
#include "SystemCalls.h"
#include "WidePath.h"
#include "WindowsPaths.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <random>

namespace velmora::platform {

using windows::Extended;
using windows::FullPath;
using windows::IdentityAt;

namespace {

template <typename Kind>
[[noreturn]] void Throw(MessageId id)
{
    throw Kind(id);
}

DWORD Attributes(std::u16string_view fullPath)
{
    return CurrentSystemCalls()->getFileAttributes(Extended(fullPath).c_str());
}

std::optional<ListedIdentity> ListedAt(std::u16string_view fullPath)
{
    const auto object = IdentityAt(Extended(fullPath), false);
    const auto folder = IdentityAt(Extended(windows::ContainingFolder(fullPath)), true);
    if (!object || !folder)
        return std::nullopt;
    return ListedIdentity{*object, *folder};
}

// The source must still be what it was when listed, in the folder it was in.
void CheckStillListed(std::u16string_view source, const ListedIdentity *listed)
{
    if (listed && ListedAt(source) != *listed)
        throw EInOutError(MessageId::ReplacedSinceListed);
}

bool IsFolder(DWORD attributes) noexcept
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(DWORD attributes) noexcept
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::u16string Lowered(std::u16string_view text)
{
    std::wstring lowered(text.begin(), text.end());
    if (!lowered.empty())
        ::CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
    return FromWide(lowered);
}

bool DriveIsPresent(std::u16string_view fullPath) noexcept
{
    const std::u16string_view root = windows::RootOf(fullPath);
    const std::size_t at = root.starts_with(u"\\\\?\\") ? 4 : 0;
    if (root.size() < at + 2 || root[at + 1] != u':')
        return true;  // a network path has no drive letter
    const char16_t letter = root[at] >= u'a' ? char16_t(root[at] - (u'a' - u'A')) : root[at];
    return (::GetLogicalDrives() >> (letter - u'A') & 1U) != 0;
}

[[noreturn]] void ThrowLastError()
{
    throw EInOutError(SystemErrorText(static_cast<int>(::GetLastError())));
}

void Move(std::u16string_view source, std::u16string_view target)
{
    // Without MOVEFILE_REPLACE_EXISTING: what appears at the target after
    // the checks makes the move fail instead of being replaced.
    if (!CurrentSystemCalls()->moveFile(Extended(source).c_str(), Extended(target).c_str()))
        ThrowLastError();
}

// Two names, different as written, of one file or folder: a file system
// that takes both spellings of a name for one. The same name written
// twice ("C:\\Data/file.txt" and "C:\\Data\\file.txt", "Sub\\" and "Sub")
// is not that.
bool AreOneObject(const std::u16string &s, const std::u16string &t)
{
    const std::u16string_view sourceName = windows::NamePart(s);
    if (sourceName.empty() || sourceName == windows::NamePart(t))
        return false;
    const auto source = IdentityAt(Extended(s), false);
    const auto target = IdentityAt(Extended(t), false);
    return source && target && *source == *target;
}

std::u16string FreshSibling(std::u16string_view path)
{
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::u16string sibling(windows::ContainingFolder(path));
    if (!sibling.ends_with(u'\\'))
        sibling += u'\\';
    sibling += u".velmora-";
    for (std::uint64_t bits = generator(), i = 0; i < 16; ++i, bits >>= 4)
        sibling += kHex[bits & 0xFU];
    return sibling + u".tmp";
}

// Where the file system takes both spellings of a name for one name (a
// share served by macOS, say), the new name "exists": it is the entry
// itself. It then moves in two steps through a fresh name of ours, never
// over anything: should the second step fail, it goes back under its old
// name, and only if that fails too is it left under ours, named.
void MoveThroughOwnName(const std::u16string &s, const std::u16string &t, const ListedIdentity *listed,
                        bool isFolder)
{
    CheckStillListed(s, listed);
    const std::u16string own = FreshSibling(s);
    const std::u16string shown = own.starts_with(u"\\\\?\\") ? own.substr(4) : own;
    if (!CurrentSystemCalls()->moveFile(Extended(s).c_str(), Extended(own).c_str()))
        throw EInOutError(Said(MessageId::FailedAtStep, {SystemErrorText(static_cast<int>(::GetLastError())),
                                                         Said(MessageId::StepSetAside, {Verbatim(shown)})}));
    if (CurrentSystemCalls()->moveFile(Extended(own).c_str(), Extended(t).c_str()))
        return;
    const DWORD error = ::GetLastError();
    const Message step = Said(MessageId::FailedAtStep, {SystemErrorText(static_cast<int>(error)),
                                                        Said(MessageId::StepFromAside, {Verbatim(shown)})});
    if (!CurrentSystemCalls()->moveFile(Extended(own).c_str(), Extended(s).c_str()))
        throw EInOutError(FollowedBy(step, Said(MessageId::KeptUnder, {Verbatim(shown)})));
    // Back as it was. Another file or folder took the new name meanwhile.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        Throw<EInOutError>(isFolder ? MessageId::DirectoryAlreadyExists : MessageId::FileAlreadyExists);
    throw EInOutError(step);
}

void MoveFileEntry(const std::u16string &s, const std::u16string &t, const ListedIdentity *listed)
{
    windows::CheckMovePath(s, windows::kMaxPath);
    if (!IsFolder(Attributes(windows::ContainingFolder(s))))
        Throw<EDirectoryNotFoundException>(MessageId::PathNotFound);
    if (!IsFile(Attributes(s)))
        Throw<EFileNotFoundException>(MessageId::FileNotFound);
    windows::CheckMovePath(t, windows::kMaxPath);
    if (!IsFolder(Attributes(windows::ContainingFolder(t))))
        Throw<EDirectoryNotFoundException>(MessageId::PathNotFound);
    if (IsFile(Attributes(t))) {
        if (AreOneObject(s, t))
            return MoveThroughOwnName(s, t, listed, false);
        Throw<EInOutError>(MessageId::FileAlreadyExists);
    }
    // An entry's new name lies in its own folder. A move to another root
    // would be a copy and a delete; that is not a rename, and is refused.
    if (windows::RootOf(s) != windows::RootOf(t))
        Throw<EInOutError>(MessageId::DifferentRoots);
    CheckStillListed(s, listed);
    Move(s, t);
}

void MoveFolderEntry(const std::u16string &s, const std::u16string &t, const ListedIdentity *listed)
{
    windows::CheckMovePath(s, windows::kMaxFolderPath);
    windows::CheckMovePath(t, windows::kMaxFolderPath);
    if (IsFolder(Attributes(t))) {
        if (AreOneObject(s, t))
            return MoveThroughOwnName(s, t, listed, true);
        Throw<EInOutError>(MessageId::DirectoryAlreadyExists);
    }
    if (Lowered(windows::RootOf(s)) != Lowered(windows::RootOf(t)))
        Throw<EInOutError>(MessageId::DifferentRoots);
    if (Lowered(s) == Lowered(t))
        Throw<EInOutError>(MessageId::SameDirectory);
    if (!DriveIsPresent(t))
        Throw<EDirectoryNotFoundException>(MessageId::DriveNotFound);
    CheckStillListed(s, listed);
    Move(s, t);
}

} // namespace

Message MoveEntry(std::u16string_view sourcePath, std::u16string_view targetPath, const ListedIdentity *listed)
{
    const std::u16string source = FullPath(sourcePath);
    const std::u16string target = FullPath(targetPath);
    // A link is taken as itself: its attributes are its own, and MoveFileW
    // renames the link, never what it points to.
    if (IsFolder(Attributes(source)))
        MoveFolderEntry(source, target, listed);
    else
        MoveFileEntry(source, target, listed);
    return {};
}

bool IsTakenNameRefusal(const Message &failure)
{
    return failure.id == MessageId::FileAlreadyExists || failure.id == MessageId::DirectoryAlreadyExists
           || failure == SystemErrorText(ERROR_ALREADY_EXISTS) || failure == SystemErrorText(ERROR_FILE_EXISTS);
}

std::optional<ListedIdentity> IdentityOf(std::u16string_view path)
{
    try {
        return ListedAt(FullPath(path));
    } catch (const Exception &) {
        return std::nullopt;
    }
}

std::optional<std::u16string> ResolvedFolderPath(std::u16string_view path)
{
    try {
        const HANDLE handle = ::CreateFileW(Extended(FullPath(path.empty() ? u"." : path)).c_str(), 0,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::wstring resolved(MAX_PATH, L'\0');
        DWORD length = ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
        if (length >= resolved.size()) {
            resolved.assign(length + 1, L'\0');
            length = ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
        }
        ::CloseHandle(handle);
        if (length == 0 || length >= resolved.size())
            return std::nullopt;
        resolved.resize(length);
        return FromWide(resolved);
    } catch (const Exception &) {
        return std::nullopt;
    }
}

bool IsLink(std::u16string_view path)
{
    try {
        const DWORD attributes = Attributes(FullPath(path));
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    } catch (const Exception &) {
        return false;
    }
}

std::u16string ExactPathOf(std::u16string_view shownPath)
{
    // Windows names are UTF-16 themselves: the dialogs hand back the name as it is.
    return std::u16string(shownPath);
}

bool IsFolderItself(std::u16string_view path)
{
    const DWORD attributes = Attributes(FullPath(path));
    return IsFolder(attributes) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Each move here opens what it needs by the path anyway: nothing is kept.
struct FolderReuse::Held {};

std::optional<ObjectFingerprint> FingerprintOf(std::u16string_view path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Extended(FullPath(path)).c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const auto size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const auto ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32)
                       | data.ftLastWriteTime.dwLowDateTime;
    // 100-nanosecond ticks since 1601.
    constexpr std::int64_t kTicksTo1970 = 116444736000000000;
    return ObjectFingerprint{size, (static_cast<std::int64_t>(ticks) - kTicksTo1970) * 100};
}

bool KeepsObjectNumbers(std::u16string_view path)
{
    // FAT and exFAT number a file by where its entry sits in its folder.
    wchar_t volume[MAX_PATH + 1] = {};
    wchar_t system[MAX_PATH + 1] = {};
    if (!::GetVolumePathNameW(Extended(FullPath(path)).c_str(), volume, MAX_PATH)
        || !::GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH))
        return true;
    const std::wstring name(system);
    return name != L"FAT" && name != L"FAT32" && name != L"exFAT";
}

std::optional<std::uint64_t> MountSession(std::u16string_view)
{
    // A volume's serial number outlives its mounts: nothing here tells a
    // stick put back from one never taken out.
    return std::nullopt;
}

std::u16string AtAnyLength(std::u16string path)
{
    // A folder's moves are limited before a file's: room for a name inside.
    if (path.size() < windows::kMaxFolderPath)
        return path;
    return windows::ExtendedPath(FullPath(path));
}

FolderReuse::FolderReuse() = default;

FolderReuse::~FolderReuse() = default;

} // namespace velmora::platform
