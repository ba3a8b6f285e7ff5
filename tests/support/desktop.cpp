/*
 * Helpers that let UI tests find and drive real windows. They list top-level and child windows,
 * filter them by owning process, class, visibility or control text, and count windows. They also
 * synthesise mouse clicks and key chords through SendInput.
 */
#include "support/desktop.h"

#include <algorithm>

namespace vt::test {

namespace {

// The enumeration callback appends each window to the vector passed through the LPARAM and returns
// TRUE so enumeration goes on.
BOOL CALLBACK Collect(HWND w, LPARAM l) {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> all;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> all;
    // EnumChildWindows also walks children of children, so every descendant is listed.
    EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&all));
    return all;
}

std::wstring ClassOf(HWND w) {
    wchar_t name[256];
    const int n = GetClassNameW(w, name, 256);
    // GetClassNameW returns 0 on failure, which yields an empty name rather than reading the
    // buffer.
    return std::wstring(name, n > 0 ? static_cast<size_t>(n) : 0);
}

DWORD ProcessOf(HWND w) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    return owner;
}

HWND ShownWindow(const wchar_t* cls) {
    // Only the first window FindWindowW finds of that class is checked; if it is hidden, the
    // result is null even when another window of the class is visible.
    HWND w = FindWindowW(cls, nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
}

HWND ShownWindowOf(DWORD process, const wchar_t* cls, const std::function<bool(HWND)>& accept) {
    for (HWND w : TopLevelWindows())
        if (ProcessOf(w) == process && IsWindowVisible(w) && ClassOf(w) == cls && (!accept || accept(w))) return w;
    return nullptr;
}

// #32770 is the system class of dialog boxes, and #32768 below is the class of popup menus.
HWND ShownDialogOf(DWORD process) { return ShownWindowOf(process, L"#32770"); }

HWND ShownDialogSaying(DWORD process, const wchar_t* text) {
    return ShownWindowOf(process, L"#32770", [&](HWND dialog) {
        const std::vector<HWND> controls = ChildWindows(dialog);
        return std::any_of(controls.begin(), controls.end(), [&](HWND c) {
            wchar_t said[512];
            // A control with empty text or unreadable text returns 0 and is skipped; the match is
            // case-sensitive and anywhere in the first 511 characters.
            return GetWindowTextW(c, said, 512) && wcsstr(said, text);
        });
    });
}

HWND ShownMenuOf(DWORD process) { return ShownWindowOf(process, L"#32768"); }

HWND ChildById(HWND parent, int id) {
    for (HWND w : ChildWindows(parent))
        if (GetDlgCtrlID(w) == id) return w;
    return nullptr;
}

int CountTopLevel(const wchar_t* cls) {
    const std::vector<HWND> all = TopLevelWindows();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](HWND w) { return ClassOf(w) == cls; }));
}

// Counts the process's top-level windows plus every descendant it owns, including descendants of
// other processes' top-level windows.
DWORD WindowCountOf(DWORD process) {
    DWORD n = 0;
    for (HWND top : TopLevelWindows()) {
        if (ProcessOf(top) == process) ++n;
        for (HWND child : ChildWindows(top))
            if (ProcessOf(child) == process) ++n;
    }
    return n;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // Reports the focus of the window's GUI thread, which can be a window other than `window`, or
    // null.
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

bool ClickAt(POINT onScreen, DWORD down, DWORD up) {
    SetCursorPos(onScreen.x, onScreen.y);
    // Under a loaded X server the pointer may reach its place after the buttons: they then press where it
    // was. It is waited for, and moved again in the same stream of input as the buttons.
    for (int i = 0; i < 50; ++i) {
        POINT at{};
        if (GetCursorPos(&at) && at.x == onScreen.x && at.y == onScreen.y) break;
        Sleep(10);
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    INPUT click[3]{};
    click[0].type = click[1].type = click[2].type = INPUT_MOUSE;
    // Absolute virtual-desktop input spans 0 to 65535 across the virtual screen. With left 0 and
    // width 1920, x = 960 maps to MulDiv(960, 65535, 1919), about 32785.
    click[0].mi.dx = MulDiv(onScreen.x - left, 65535, width > 1 ? width - 1 : 1);
    click[0].mi.dy = MulDiv(onScreen.y - top, 65535, height > 1 ? height - 1 : 1);
    click[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    click[1].mi.dwFlags = down;
    click[2].mi.dwFlags = up;
    // True only if all three events were inserted.
    return SendInput(3, click, sizeof(INPUT)) == 3;
}

POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Presses the keys in the given order and releases them in reverse, in one SendInput call.
// {VK_CONTROL, 'S'} gives Ctrl down, S down, S up, Ctrl up.
void PressKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> input;
    for (WORD k : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        input.push_back(i);
    }
    for (auto it = keys.end(); it != keys.begin();) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *--it;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(i);
    }
    SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
}

}  // namespace vt::test
