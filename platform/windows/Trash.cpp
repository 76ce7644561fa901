// The Recycle Bin, through the shell's own file operation: the system
// chooses where a file lies in it, and says so when the file is there. A
// file the Recycle Bin cannot take (too large for it, on a network share)
// would be deleted instead: that is refused before it happens, and the file
// stays where it is.
#include "platform/Trash.h"

#include "platform/Exceptions.h"
#include "platform/FileOperations.h"
#include "platform/SystemErrorText.h"
#include "WidePath.h"
#include "WindowsPaths.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace velmora::platform {

namespace {

// COM on this thread for as long as the move lasts.
class ComApartment {
public:
    ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComApartment()
    {
        if (SUCCEEDED(result_))
            ::CoUninitialize();
    }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
    bool Usable() const noexcept { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT result_;
};

template <typename Interface>
class Held {
public:
    Held() = default;
    ~Held()
    {
        if (pointer_)
            pointer_->Release();
    }
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    Interface **Out() noexcept { return &pointer_; }
    Interface *operator->() const noexcept { return pointer_; }
    Interface *get() const noexcept { return pointer_; }

private:
    Interface *pointer_ = nullptr;
};

// Told of the one deletion: lets it go on only as a move to the Recycle
// Bin, and keeps where the file went. The shell's interfaces are released,
// never deleted through: their destructors need not be virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecycleOnly final : public IFileOperationProgressSink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (id == IID_IUnknown || id == IID_IFileOperationProgressSink) {
            *object = static_cast<IFileOperationProgressSink *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // on the stack

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem *) override
    {
        if (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE)
            return S_OK;
        refusedDelete = true;
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD, IShellItem *, HRESULT result, IShellItem *created) override
    {
        outcome = result;
        PWSTR path = nullptr;
        if (SUCCEEDED(result) && created && SUCCEEDED(created->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
            where = FromWide(path);
            ::CoTaskMemFree(path);
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE StartOperations() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem *, LPCWSTR) override { return E_ABORT; }
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem *, LPCWSTR, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem *, IShellItem *, LPCWSTR) override { return E_ABORT; }
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem *, IShellItem *, LPCWSTR, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem *, IShellItem *, LPCWSTR) override { return E_ABORT; }
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem *, IShellItem *, LPCWSTR, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem *, LPCWSTR) override { return E_ABORT; }
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem *, LPCWSTR, LPCWSTR, DWORD, HRESULT, IShellItem *) override
    {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResetTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PauseTimer() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResumeTimer() override { return S_OK; }

    bool refusedDelete = false;
    HRESULT outcome = E_FAIL;
    std::u16string where;

private:
    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

[[noreturn]] void Unavailable(HRESULT result)
{
    Message why = Said(MessageId::TrashUnavailable);
    if (FAILED(result) && HRESULT_FACILITY(result) == FACILITY_WIN32)
        why = FollowedBy(std::move(why), SystemErrorText(static_cast<int>(HRESULT_CODE(result))));
    throw EInOutError(std::move(why));
}

// The folder of the Recycle Bin on the volume of `path`.
std::u16string RecycleBinOf(std::u16string_view path)
{
    const std::wstring full = WidePath(windows::FullPath(path));
    std::array<wchar_t, MAX_PATH + 1> volume{};
    if (!::GetVolumePathNameW(full.c_str(), volume.data(), static_cast<DWORD>(volume.size())))
        return {};
    return FromWide(volume.data()) + u"$Recycle.Bin";
}

// "$I…": the Recycle Bin's note of the file it keeps as "$R…" beside it.
std::u16string NoteOf(std::u16string_view kept)
{
    const std::size_t name = kept.find_last_of(u"\\/") + 1;
    if (kept.size() < name + 2 || kept.substr(name, 2) != u"$R")
        return {};
    std::u16string note(kept);
    note[name + 1] = u'I';
    return note;
}

// Whether a "$I" note names `original`: after its version, the file's
// size and the time it was deleted, the path (in version 2, after its
// length in characters).
bool NoteNames(const std::u16string &note, std::u16string_view original)
{
    const HANDLE file = ::CreateFileW(WidePath(note).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> bytes(64 * 1024);
    DWORD read = 0;
    const bool ok = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    if (!ok || read < 28)
        return false;
    std::uint64_t version = 0;
    std::memcpy(&version, bytes.data(), sizeof version);
    const std::size_t start = version == 2 ? 28 : 24;
    std::u16string named;
    for (std::size_t at = start; at + 1 < read; at += 2) {
        char16_t unit = 0;
        std::memcpy(&unit, bytes.data() + at, 2);
        if (unit == 0)
            break;
        named += unit;
    }
    return !named.empty() && ::CompareStringOrdinal(reinterpret_cast<LPCWCH>(named.c_str()), -1,
                                                     WidePath(windows::FullPath(original)).c_str(), -1, TRUE)
                                 == CSTR_EQUAL;
}

} // namespace

std::optional<TrashSlot> ChooseTrashSlot(std::u16string_view path, const std::set<std::u16string> &)
{
    // The system names the file as it takes it: the slot is the bin itself.
    std::u16string bin = RecycleBinOf(path);
    if (bin.empty())
        return std::nullopt;
    return TrashSlot{std::move(bin), {}};
}

std::u16string MoveToTrash(std::u16string_view path, const TrashSlot &, const ListedIdentity &listed)
{
    // The shell acts on a path, not on an object: what the path names is
    // checked just before it is handed over.
    const std::optional<ListedIdentity> now = IdentityOf(path);
    if (!now)
        throw EFileNotFoundException(MessageId::FileNotFound);
    if (now->object != listed.object || now->folder != listed.folder)
        throw EInOutError(MessageId::ReplacedSinceListed);
    const ComApartment apartment;
    if (!apartment.Usable())
        Unavailable(E_FAIL);
    Held<IFileOperation> operation;
    HRESULT result = ::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(operation.Out()));
    if (FAILED(result))
        Unavailable(result);
    result = operation->SetOperationFlags(FOF_NO_UI | FOF_ALLOWUNDO | FOFX_RECYCLEONDELETE);
    Held<IShellItem> item;
    if (SUCCEEDED(result))
        result = ::SHCreateItemFromParsingName(WidePath(windows::FullPath(path)).c_str(), nullptr,
                                               IID_PPV_ARGS(item.Out()));
    RecycleOnly told;
    if (SUCCEEDED(result))
        result = operation->DeleteItem(item.get(), &told);
    if (SUCCEEDED(result))
        result = operation->PerformOperations();
    if (told.refusedDelete)
        throw EInOutError(MessageId::TrashUnavailable);
    if (FAILED(result))
        Unavailable(result);
    if (FAILED(told.outcome))
        Unavailable(told.outcome);
    if (told.where.empty()) {
        // Gone from its place, and the system did not say where: it is in
        // the Recycle Bin, and the user is told so, since an undo cannot
        // find it there.
        if (!IdentityOf(path))
            throw EInOutError(Said(MessageId::KeptUnder, {Verbatim(RecycleBinOf(path))}));
        Unavailable(E_FAIL);
    }
    return told.where;
}

void ReleaseTrashSlot(const TrashSlot &slot, std::u16string_view originalPath) noexcept
{
    try {
        const std::u16string note = NoteOf(slot.file);
        if (note.empty() || ::GetFileAttributesW(WidePath(slot.file).c_str()) != INVALID_FILE_ATTRIBUTES)
            return;
        if (NoteNames(note, originalPath))
            ::DeleteFileW(WidePath(note).c_str());
    } catch (...) {
        // A path with no wide form was never a slot of ours.
    }
}

} // namespace velmora::platform
