/*
 * A COM data object made on the heap by Files or Text, which hand the caller its first reference;
 * the object deletes itself when Release drops the last one. A drop target asks QueryGetData
 * whether a format is offered, then GetData for the content, and GetData repeats the same check.
 * An object from Text goes through the same code but refuses each format, which lets a test drop
 * something that holds no files. Writing, enumerating and advising are declined.
 */
#pragma once

// What Explorer hands a drop target, for the tests that drop on the window
// (directly, or through DoDragDrop from another program).

#include <objidl.h>
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace velmora::test {

// A list of paths as CF_HDROP, or text alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DraggedData final : public IDataObject {
public:
    static DraggedData *Files(const std::vector<std::u16string> &paths) { return new DraggedData(paths, true); }
    static DraggedData *Text() { return new DraggedData({u"not a file"}, false); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) noexcept override
    {
        if (id == IID_IUnknown || id == IID_IDataObject) {
            *object = static_cast<IDataObject *>(this);
            // The pointer handed out counts as a reference of its own, which the receiver must
            // release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC *format, STGMEDIUM *medium) noexcept override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // DROPFILES, then each path with its U+0000, then one more U+0000.
        std::wstring list;
        for (const std::u16string &path : paths_) {
            list.append(path.begin(), path.end());
            list += L'\0';
        }
        list += L'\0';
        // For the single path "C:\a" the list is 4 + 1 + 1 = 6 units, so 12 bytes follow the 20 of
        // DROPFILES.
        const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
        const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        auto *drop = static_cast<DROPFILES *>(::GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char *>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
        ::GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        // With no release object named, ReleaseStgMedium frees the memory itself, so each call
        // must allocate a new block.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC *format) noexcept override
    {
        // tymed is a set of bits, so a caller that accepts several media still matches.
        return files_ && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC *, STGMEDIUM *) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC *, FORMATETC *out) noexcept override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC *, STGMEDIUM *, BOOL) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC **) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) noexcept override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA **) noexcept override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    DraggedData(std::vector<std::u16string> paths, bool files) : paths_(std::move(paths)), files_(files) {}
    // Private, so that only Release can end the object and none can live on the stack.
    ~DraggedData() = default;

    std::vector<std::u16string> paths_;
    bool files_;
    std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

} // namespace velmora::test
