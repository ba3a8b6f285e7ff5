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
    return FindWindowExW(nullptr, nullptr, kTrayClockClass, nullptr);
}

bool FullScreenWindowInFront(HWND taskbar) {
    const HWND front = GetForegroundWindow();
    RECT bar{};
    if (!front || !taskbar || !GetWindowRect(taskbar, &bar) || front == GetDesktopWindow() || front == GetShellWindow() ||
        GetWindowThreadProcessId(front, nullptr) == GetWindowThreadProcessId(taskbar, nullptr))
        return false;
    RECT window{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!IsWindowVisible(front) || !GetWindowRect(front, &window) || IsIconic(front) ||
        !GetMonitorInfoW(MonitorFromRect(&bar, MONITOR_DEFAULTTONEAREST), &monitor))
        return false;
    const RECT& m = monitor.rcMonitor;
    return window.left <= m.left && window.top <= m.top && window.right >= m.right && window.bottom >= m.bottom;
}

}  // namespace vt
