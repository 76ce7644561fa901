/*
 * Shows the common item dialog for one file, one folder or several archives and returns file
 * system paths. ChooseFile and ChooseFolder go through Show, while ChooseArchives runs the same
 * sequence itself because it needs a filter and a list of results. Cancelling gives an empty
 * optional; failures that reach Check leave as EInOutError. COM must already be initialized on the
 * calling thread.
 */
#include "FileDialogs.h"

#include "platform/Exceptions.h"
#include "platform/SystemErrorText.h"

#include <shlobj.h>
#include <shobjidl.h>

namespace velmora {

namespace {

// Releases a COM interface when it goes.
template <typename Interface>
struct Com {
    Interface *pointer = nullptr;
    ~Com()
    {
        if (pointer)
            pointer->Release();
    }
    Interface *operator->() const noexcept { return pointer; }
};

// HRESULT_CODE keeps the low 16 bits, so 0x80070005 is reported as system error 5. Success codes
// other than S_OK pass.
void Check(HRESULT result)
{
    if (FAILED(result))
        throw platform::EInOutError(platform::SystemErrorText(static_cast<int>(HRESULT_CODE(result))));
}

// The dialog opens in `folder`, when it is there.
void OpenAt(IFileOpenDialog &dialog, const std::u16string &folder)
{
    Com<IShellItem> item;
    // A failure here is ignored on purpose of the result: a folder that no longer exists just
    // leaves the dialog at its own starting place.
    if (SUCCEEDED(::SHCreateItemFromParsingName(reinterpret_cast<const wchar_t *>(folder.c_str()), nullptr,
                                                IID_PPV_ARGS(&item.pointer))))
        dialog.SetFolder(item.pointer);
}

// `lastFolder`: the folder to open at; `lastChosen`: a file to offer again,
// in the folder it is in.
std::optional<std::u16string> Show(HWND owner, FILEOPENDIALOGOPTIONS extra, const std::u16string &title,
                                   const std::u16string &lastChosen, const std::u16string &lastFolder = {})
{
    Com<IFileOpenDialog> dialog;
    Check(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.pointer)));
    FILEOPENDIALOGOPTIONS options = 0;
    Check(dialog->GetOptions(&options));
    // Added to the dialog's default options. FOS_FORCEFILESYSTEM limits the choice to items that
    // have the path read below, and FOS_NOCHANGEDIR keeps the process's current directory.
    Check(dialog->SetOptions(options | extra | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR));
    if (!title.empty())
        Check(dialog->SetTitle(reinterpret_cast<const wchar_t *>(title.c_str())));
    if (!lastChosen.empty()) {
        const std::size_t slash = lastChosen.find_last_of(u"\\/");
        if (slash != std::u16string::npos) {
            OpenAt(*dialog.pointer, lastChosen.substr(0, slash + 1));
            const std::u16string name = lastChosen.substr(slash + 1);
            dialog->SetFileName(reinterpret_cast<const wchar_t *>(name.c_str()));
        }
    }
    if (!lastFolder.empty())
        OpenAt(*dialog.pointer, lastFolder);
    const HRESULT shown = dialog->Show(owner);
    // Cancelling arrives as a failure code, so it must be tested before Check would throw.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    Check(shown);
    Com<IShellItem> result;
    Check(dialog->GetResult(&result.pointer));
    wchar_t *path = nullptr;
    Check(result->GetDisplayName(SIGDN_FILESYSPATH, &path));
    // Copied first, because the shell's buffer is freed on the next line.
    std::u16string chosen(reinterpret_cast<const char16_t *>(path));
    ::CoTaskMemFree(path);
    return chosen;
}

} // namespace

std::optional<std::u16string> ChooseFile(HWND owner, const std::u16string &lastChosen)
{
    return Show(owner, FOS_FILEMUSTEXIST, {}, lastChosen);
}

std::optional<std::vector<std::u16string>> ChooseArchives(HWND owner, const std::u16string &filter,
                                                          const std::u16string &lastChosen)
{
    Com<IFileOpenDialog> dialog;
    Check(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.pointer)));
    FILEOPENDIALOGOPTIONS options = 0;
    Check(dialog->GetOptions(&options));
    Check(dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_ALLOWMULTISELECT | FOS_FORCEFILESYSTEM
                             | FOS_NOCHANGEDIR));
    // Must outlive the SetFileTypes call, as the filter entry holds only a pointer to it.
    const std::wstring label(filter.begin(), filter.end());
    const COMDLG_FILTERSPEC types[] = {{label.c_str(), L"*.zip"}};
    Check(dialog->SetFileTypes(1, types));
    // Only the folder is reused here; an empty path has no separator and is skipped.
    if (const std::size_t slash = lastChosen.find_last_of(u"\\/"); slash != std::u16string::npos)
        OpenAt(*dialog.pointer, lastChosen.substr(0, slash + 1));
    const HRESULT shown = dialog->Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    Check(shown);
    Com<IShellItemArray> results;
    Check(dialog->GetResults(&results.pointer));
    DWORD count = 0;
    Check(results->GetCount(&count));
    std::vector<std::u16string> chosen;
    for (DWORD at = 0; at < count; ++at) {
        // Declared inside the loop so that each item is released before the next is fetched.
        Com<IShellItem> item;
        Check(results->GetItemAt(at, &item.pointer));
        wchar_t *path = nullptr;
        Check(item->GetDisplayName(SIGDN_FILESYSPATH, &path));
        chosen.emplace_back(reinterpret_cast<const char16_t *>(path));
        ::CoTaskMemFree(path);
    }
    return chosen;
}

std::optional<std::u16string> ChooseFolder(HWND owner, const std::u16string &title, const std::u16string &lastChosen)
{
    // Passed as the folder, not as the last file, which would open its parent instead.
    return Show(owner, FOS_PICKFOLDERS, title, {}, lastChosen);
}

} // namespace velmora
