/*
 * Locates the shell taskbar, its notification area and its clock window by window class, and tests
 * whether the foreground window covers the taskbar's monitor. The clock search prefers the clock
 * child of the notification area and falls back to any top-level window of the clock class.
 */
#include "base/taskbar_locator.h"

namespace vt {

HWND FindTaskbarWindow() { return FindWindowW(kTaskbarClass, nullptr); }

HWND FindTrayNotifyWindow() {
    HWND taskbar = FindTaskbarWindow();
    return taskbar ? FindWindowExW(taskbar, nullptr, kTrayNotifyClass, nullptr) : nullptr;
}

HWND FindTaskbarClockWindow() {
    if (HWND notify = FindTrayNotifyWindow())
        if (HWND clock = FindWindowExW(notify, nullptr, kTrayClockClass, nullptr)) return clock;
    // Reached when the shell has no notification area or no clock inside it; null when no
    // top-level clock window exists either.
    return FindWindowExW(nullptr, nullptr, kTrayClockClass, nullptr);
}

RECT MonitorRectOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!window || !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return RECT{};
    return monitor.rcMonitor;
}

// Runs every second: the window's place is asked first, and the rest only of a window that covers the monitor.
bool FullScreenWindowInFront(HWND front, HWND taskbar, const RECT& monitor) {
    RECT window{};
    if (!front || !taskbar || IsRectEmpty(&monitor) || !GetWindowRect(front, &window) || window.left > monitor.left ||
        window.top > monitor.top || window.right < monitor.right || window.bottom < monitor.bottom)
        return false;
    return front != GetDesktopWindow() && front != GetShellWindow() && IsWindowVisible(front) && !IsIconic(front) &&
           GetWindowThreadProcessId(front, nullptr) != GetWindowThreadProcessId(taskbar, nullptr);
}

}  // namespace vt
