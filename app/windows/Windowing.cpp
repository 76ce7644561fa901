/*
 * Prepares a thread for its window and undoes it, with OLE coming first.
 */
#include "Windowing.h"

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

namespace velmora {

bool StartWindowing() noexcept
{
    // S_FALSE, for a thread already initialized, counts as success and still needs its
    // OleUninitialize.
    if (FAILED(::OleInitialize(nullptr)))
        return false;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    return true;
}

void EndWindowing() noexcept
{
    ::OleUninitialize();
}

} // namespace velmora
