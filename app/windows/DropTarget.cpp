/*
 * Accepts files dragged onto the form's window and passes their paths on as a posted message.
 * DragEnter records whether the drag carries a file list; Effect combines that with the form's
 * running state and the effects the source allows. Drop reads the paths into a heap vector whose
 * address travels in the message's lParam. TakeDropped must run exactly once for that value, since
 * it takes ownership.
 */
#include "DropTarget.h"

#include "UnitFormMain.h"

#include <shellapi.h>

#include <memory>

namespace velmora {

namespace {

FORMATETC FileListFormat() noexcept
{
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

} // namespace

std::vector<std::u16string> DroppedPaths(HDROP drop)
{
    std::vector<std::u16string> paths;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length excludes the terminating null, so C:\a.txt gives 8, needs a buffer of 9, and
        // is cut back to 8.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring path(length + 1, L'\0');
        ::DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(length);
        paths.emplace_back(path.begin(), path.end());
    }
    return paths;
}

HRESULT DropTarget::QueryInterface(REFIID id, void **object) noexcept
{
    if (!object)
        return E_POINTER;
    if (id == IID_IUnknown || id == IID_IDropTarget) {
        *object = static_cast<IDropTarget *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DropTarget::AddRef() noexcept
{
    return ++references_;
}

ULONG DropTarget::Release() noexcept
{
    // Kept in a local because no member may be read after the delete.
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

// Copy wins over link: allowed 5 (copy and link) gives copy, while 2 (move alone) gives none.
DWORD DropTarget::Effect(DWORD allowed) const noexcept
{
    if (!carriesFiles_ || form_.IsRunning())
        return DROPEFFECT_NONE;
    if (allowed & DROPEFFECT_COPY)
        return DROPEFFECT_COPY;
    return (allowed & DROPEFFECT_LINK) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
}

HRESULT DropTarget::DragEnter(IDataObject *data, DWORD, POINTL, DWORD *effect) noexcept
{
    FORMATETC format = FileListFormat();
    carriesFiles_ = data && data->QueryGetData(&format) == S_OK;
    *effect = Effect(*effect);
    return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL, DWORD *effect) noexcept
{
    *effect = Effect(*effect);
    return S_OK;
}

HRESULT DropTarget::DragLeave() noexcept
{
    carriesFiles_ = false;
    return S_OK;
}

HRESULT DropTarget::Drop(IDataObject *data, DWORD, POINTL, DWORD *effect) noexcept
{
    FORMATETC format = FileListFormat();
    carriesFiles_ = data && data->QueryGetData(&format) == S_OK;
    *effect = Effect(*effect);
    // Cleared only after Effect has read it.
    carriesFiles_ = false;
    if (*effect == DROPEFFECT_NONE)
        return S_OK;
    STGMEDIUM medium{};
    if (data->GetData(&format, &medium) != S_OK) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    try {
        auto paths = std::make_unique<std::vector<std::u16string>>(DroppedPaths(static_cast<HDROP>(medium.hGlobal)));
        // Ownership passes to the message only once it is posted; otherwise the unique_ptr frees
        // the vector.
        if (::PostMessageW(form_.Handle(), kDroppedMessage, 0, reinterpret_cast<LPARAM>(paths.get())))
            paths.release();
        else
            *effect = DROPEFFECT_NONE;
    } catch (...) {
        *effect = DROPEFFECT_NONE;
    }
    ::ReleaseStgMedium(&medium);
    return S_OK;
}

std::vector<std::u16string> DropTarget::TakeDropped(LPARAM lParam) noexcept
{
    const std::unique_ptr<std::vector<std::u16string>> paths(reinterpret_cast<std::vector<std::u16string> *>(lParam));
    return std::move(*paths);
}

} // namespace velmora
