/*
 * Program-wide window helpers: an exception display that tests can redirect, class registration,
 * DPI scaling, window text, and finding the popup that keeps a window disabled. Both ShowException
 * overloads go through the current sink, the error message box unless SetExceptionSink replaced
 * it.
 */
#include "base/window.h"

#include <commctrl.h>

#include "base/text.h"

namespace vt {

namespace {
void MessageBoxSink(const wchar_t* text) { MessageBoxW(nullptr, text, L"Vantoric", MB_OK | MB_ICONERROR | MB_TASKMODAL); }
ExceptionSink g_sink = MessageBoxSink;
}  // namespace

ExceptionSink SetExceptionSink(ExceptionSink sink) noexcept {
    ExceptionSink old = g_sink;
    // A null sink restores the message box, so g_sink is never null when ShowException calls it.
    g_sink = sink ? sink : MessageBoxSink;
    return old;
}

void ShowException(const wchar_t* text) noexcept { g_sink(text); }

void ShowException(const std::exception& e) noexcept {
    try {
        ShowException(Widen(e.what()).c_str());
    } catch (...) {
        // Widening the message can itself throw on allocation, and nothing may leave this noexcept
        // function.
        ShowException(L"Out of memory");
    }
}

bool RegisterWindowClass(const wchar_t* name, WNDPROC proc, UINT style, HBRUSH background, HICON icon,
                         const wchar_t* menu) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, name, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszMenuName = menu;
    wc.lpszClassName = name;
    // A registration that fails because the class already exists still counts as success.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

int ScaledToScreen(int pixels) {
    // The screen's vertical DPI is read once per process and cached, with 96 when it cannot be
    // read; at 144 dpi, 10 pixels become 15.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return MulDiv(pixels, dpi, 96);
}

std::wstring TextOf(HWND window) {
    const int n = GetWindowTextLengthW(window);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    // The buffer has room for the terminating null; it is then cut to the count GetWindowTextW
    // actually copied, which is shorter if the text shrank meanwhile.
    s.resize(static_cast<size_t>(GetWindowTextW(window, s.data(), n + 1)));
    return s;
}

namespace {
struct PopupSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindEnabledPopup(HWND w, LPARAM p) {
    auto& search = *reinterpret_cast<PopupSearch*>(p);
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) return TRUE;
    // Walks the whole owner chain, so a dialog owned by another popup of the window also counts.
    for (HWND o = GetWindow(w, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == search.owner) {
            search.found = w;   // the first met is the one in front
            return FALSE;
        }
    return TRUE;
}
}  // namespace

HWND ActivationTarget(HWND window) {
    if (!window || IsWindowEnabled(window)) return window;
    PopupSearch search{window, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), FindEnabledPopup, reinterpret_cast<LPARAM>(&search));
    return search.found ? search.found : window;
}

}  // namespace vt
