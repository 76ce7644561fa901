#pragma once

#include <ole2.h>
#include <shellapi.h>

#include <atomic>
#include <string>
#include <vector>

namespace velmora {

class TFormMain;

// The paths a drop of files and folders (CF_HDROP) carries, in its order.
std::vector<std::u16string> DroppedPaths(HDROP drop);

// The window as a target of the system's drag-and-drop. A drag that carries
// files and folders (CF_HDROP) is taken anywhere on the window, as a copy:
// the source must never delete what it dragged. Any other drag, and every
// drag during a run, is refused. The dropped paths reach the window after
// the drop has returned, so that an error box never holds up the source.
// COM interfaces have no virtual destructor: the object deletes itself in
// Release, as the final class it is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DropTarget final : public IDropTarget {
public:
    // The message that carries a drop's paths to the window.
    static constexpr UINT kDroppedMessage = WM_APP + 2;

    explicit DropTarget(TFormMain &form) noexcept : form_(form) {}
    ~DropTarget() = default;
    DropTarget(const DropTarget &) = delete;
    DropTarget &operator=(const DropTarget &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) noexcept override;
    ULONG STDMETHODCALLTYPE AddRef() noexcept override;
    ULONG STDMETHODCALLTYPE Release() noexcept override;

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject *data, DWORD keys, POINTL at, DWORD *effect) noexcept override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD *effect) noexcept override;
    HRESULT STDMETHODCALLTYPE DragLeave() noexcept override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject *data, DWORD keys, POINTL at, DWORD *effect) noexcept override;

    // The paths a drop carried, taken back from the message.
    static std::vector<std::u16string> TakeDropped(LPARAM lParam) noexcept;

private:
    DWORD Effect(DWORD allowed) const noexcept;

    TFormMain &form_;
    std::atomic<ULONG> references_{1};
    bool carriesFiles_ = false;
};
#pragma GCC diagnostic pop

} // namespace velmora
