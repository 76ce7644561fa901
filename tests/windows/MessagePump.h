#pragma once

// The window's messages run on the test's own thread, as the window's
// message loop would run them.

#include <windows.h>

namespace velmora::test {

// Runs what the window has been sent or posted so far.
inline void Pump()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Waits for the window's messages until `done` holds.
template <typename Condition>
void PumpUntil(Condition done)
{
    MSG message{};
    while (!done() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

} // namespace velmora::test
