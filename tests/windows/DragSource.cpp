// A Windows drag source, for tests/windows/windows-drop-under-wine.sh: a
// small window that prints where to press ("ready X Y"); a press on it
// starts DoDragDrop with the paths it was given, as Explorer offers files
// (CF_HDROP, copy or move), and it prints what the drop said and exits.

#include "DraggedData.h"

#include <ole2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> gPaths;

// Drags until the left button is let go; Esc cancels.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class MouseDropSource final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) noexcept override
    {
        if (id == IID_IUnknown || id == IID_IDropSource) {
            *object = static_cast<IDropSource *>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 1; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) noexcept override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) noexcept override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};
#pragma GCC diagnostic pop

LRESULT CALLBACK SourceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        MouseDropSource source;
        velmora::test::DraggedData *data = velmora::test::DraggedData::Files(gPaths);
        DWORD effect = DROPEFFECT_NONE;
        const HRESULT result = ::DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
        data->Release();
        std::printf("drop %s effect %lu\n", result == DRAGDROP_S_DROP ? "done" : "not done", effect);
        std::fflush(stdout);
        ::DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    for (int i = 1; i < argc; ++i)
        gPaths.emplace_back(argv[i], argv[i] + std::wcslen(argv[i]));
    if (gPaths.empty() || FAILED(::OleInitialize(nullptr)))
        return 2;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = SourceProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"VelmoraTestDragSource";
    ::RegisterClassW(&windowClass);
    const HWND window = ::CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"drag source",
                                          WS_POPUP | WS_BORDER | WS_VISIBLE, 900, 700, 160, 120, nullptr, nullptr,
                                          windowClass.hInstance, nullptr);
    ::UpdateWindow(window);
    std::printf("ready %d %d\n", 900 + 80, 700 + 60);
    std::fflush(stdout);

    // Ends by itself should no press ever come.
    ::SetTimer(window, 1, 60000, [](HWND w, UINT, UINT_PTR, DWORD) { ::DestroyWindow(w); });
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    ::OleUninitialize();
    return 0;
}
