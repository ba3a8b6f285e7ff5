// Finds the taskbar's windows. The clock window is the shell's own "TrayClockWClass" inside
// "TrayNotifyWnd" where the shell has one; otherwise the taskbar host's top-level window of that class,
// since a window that our process paints into must be top-level.
#pragma once
#include <windows.h>

namespace vt {

inline constexpr wchar_t kTaskbarClass[] = L"Shell_TrayWnd";
inline constexpr wchar_t kTrayNotifyClass[] = L"TrayNotifyWnd";
inline constexpr wchar_t kTrayClockClass[] = L"TrayClockWClass";

HWND FindTaskbarWindow();
HWND FindTrayNotifyWindow();
HWND FindTaskbarClockWindow();

// The rectangle of the monitor `window` is on (the nearest one); empty without one.
RECT MonitorRectOf(HWND window);
// The window in front, `front`, covers the whole of `monitor`, the one `taskbar` is on (a video, a game, a
// presentation): the taskbar is covered, and so is a clock that belongs on it. The desktop and the
// taskbar's own windows do not count.
bool FullScreenWindowInFront(HWND front, HWND taskbar, const RECT& monitor);

}  // namespace vt
