// The tray-clock component driven as the host drives it: forwarded codes sent to its hidden window, with a
// window of this thread standing in for the host's clock window.
#include <gtest/gtest.h>

#include "support/mutation.h"
#include "support/test_support.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/handles.h"
#include "base/window.h"
#include "base/text.h"
#include "clock/tray_clock.h"

namespace vt {
namespace {

// The fixed point that CursorPos reports. The `at` helper in SetUp appends "@elsewhere" to an
// event whenever a callback's coordinates differ from this point, so an event string without that
// suffix shows the callback received exactly this position.
constexpr POINT kCursor{321, 254};

using vt::test::PumpUntil;
// The condition never becomes true, so the pump runs until ms has passed and dispatches this
// thread's messages meanwhile.
void Pump(DWORD ms) { PumpUntil([] { return false; }, ms); }

// A top-level window of this thread that records what it is sent.
class RecordingWindow : public Window<RecordingWindow> {
public:
    // One recorded message with its raw parameters, kept in arrival order.
    struct Message { UINT message; WPARAM wParam; LPARAM lParam; };
    // Every instance registers the same class. RegisterClassExW fails once the class exists, and
    // its result is ignored, so later windows are still created from the first registration.
    RecordingWindow(int width, int height, bool visible = true) {
        static const wchar_t kClass[] = L"VtRecordingWindow";
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassExW(&wc);
        // The window's size is what the size tests read back. The fixture's clock window is 150 x
        // 30. A horizontal taskbar answer takes the height 30, and a vertical one takes the width
        // 150.
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClass, L"", WS_POPUP | (visible ? WS_VISIBLE : 0), 500, 300,
                        width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        // Keeps only WM_USER and above, plus WM_COMMAND. Registered messages such as attach and
        // quit fall in the range above WM_USER. WM_COMMAND is kept for the menu's default item.
        // Ordinary window traffic never enters the list.
        if (message >= WM_USER || message == WM_COMMAND) received.push_back({message, wParam, lParam});
        // Validating stops the system from generating WM_PAINT again and again. Without it, every
        // pump loop in these tests would keep dispatching paints.
        if (message == WM_PAINT) {
            ValidateRect(hwnd_, nullptr);
            return 0;
        }
        return Default(message, wParam, lParam);
    }
    // Filters the recorded list by message and keeps the order in which the messages arrived, so
    // `[0]` is the earliest one.
    std::vector<Message> Received(UINT message) const {
        std::vector<Message> out;
        for (const auto& m : received)
            if (m.message == message) out.push_back(m);
        return out;
    }
    std::vector<Message> received;
};

// Names each event as it fires, so tests can check the order.
struct Fixture : testing::Test, ITrayClockSystem {
    // Stands in for the lookup of the host's clock window. Every call returns the recording
    // window, unless a test passes another window through WM_TRAYCLOCKINIT.
    HWND FindClockWindow() override { return clockWindow.hwnd(); }
    // Every request is recorded, refused or not. A refusal sets ERROR_ACCESS_DENIED as the last
    // error, so the component's error text can be compared with SystemErrorText of that code.
    bool TrackMouse(TRACKMOUSEEVENT& e) override {
        tracked.push_back(e);
        if (!trackingRefused) return true;
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Flipped by the size tests to choose which dimension the window supplies.
    bool IsTaskbarVertical() override { return vertical; }
    POINT CursorPos() override { return kCursor; }

    // Members are constructed before SetUp runs, so both windows exist when the component is
    // created and attaches. They are destroyed after TearDown has already reset the component.
    RecordingWindow clockWindow{150, 30};
    // Stays hidden. It owns the popup menu, receives the WM_COMMAND of a chosen default item, and
    // is expected to be in the foreground while the menu is up.
    RecordingWindow menuOwner{10, 10, false};
    std::vector<TRACKMOUSEEVENT> tracked;
    bool trackingRefused = false;
    bool vertical = false;
    // Each callback pushes one short string here. TakeEvents returns the list and clears it, so
    // each check sees only what happened since the previous one.
    std::vector<std::string> events;
    std::unique_ptr<TTrayClock> tray;

    void SetUp() override {
        // The constructor takes the system interface, and the fixture itself provides it. The
        // fixture therefore outlives the component, which TearDown resets first.
        ITrayClockSystem& system = *this;
        tray = std::make_unique<TTrayClock>(system);
        // Maps the button to one letter. Any button other than left or right is reported as "M".
        auto name = [](MouseButton b) { return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M"; };
        auto at = [](int x, int y) { return x == kCursor.x && y == kCursor.y ? "" : "@elsewhere"; };
        tray->OnMouseDown = [=, this](MouseButton b, ShiftState s, int x, int y) {
            // A double-click code arrives as a mouse-down with kDoubleClick in the shift state.
            // For example, a left double click appears as "down L double".
            events.push_back(std::string("down ") + name(b) + ((s & kDoubleClick) ? " double" : "") + at(x, y));
        };
        tray->OnMouseUp = [=, this](MouseButton b, ShiftState, int x, int y) {
            events.push_back(std::string("up ") + name(b) + at(x, y));
        };
        tray->OnClick = [=, this](MouseButton b, ShiftState, int x, int y) {
            events.push_back(std::string("click ") + name(b) + at(x, y));
        };
        tray->OnDblClick = [this] { events.push_back("dblclick"); };
        tray->OnMouseMove = [=, this](ShiftState, int x, int y) { events.push_back(std::string("move") + at(x, y)); };
        tray->OnMouseOver = [=, this](ShiftState, int x, int y) { events.push_back(std::string("over") + at(x, y)); };
        tray->OnMouseLeave = [=, this](ShiftState, int x, int y) { events.push_back(std::string("leave") + at(x, y)); };
        // Runs after all handlers are set. The attach message that the attach tests count (exactly
        // one) is sent here, to the window FindClockWindow returns.
        tray->Loaded();
    }
    void TearDown() override {
        // The component is destroyed before the final pump, so whatever it posted while being
        // destroyed is dispatched while the recording windows still exist.
        tray.reset();
        Pump(0);
    }

    // The host's send; then the component runs what it left for after the answer.
    LRESULT Forward(LPARAM code) {
        // SendMessageW to a window of the calling thread calls its procedure directly, so the
        // answer is ready when this returns. The peek loop then runs what the component posted to
        // its own hidden window: the work it defers until after answering. Only messages for that
        // window are taken.
        const LRESULT answer = SendMessageW(tray->hwnd(), WM_TRAYCLOCKFORWARD, 0, code);
        MSG msg;
        while (PeekMessageW(&msg, tray->hwnd(), 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        return answer;
    }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }
};

using Strings = std::vector<std::string>;

// --------------------------------------------------------------------------------------------------------------
// Attaching

using TrayClockAttach = Fixture;

// The attach message carries the hidden window in wParam. The hidden window has the class name
// "TTrayClock" and is never shown.
TEST_F(TrayClockAttach, LoadedSendsTheAttachMessageWithTheHiddenWindow) {
    auto attach = clockWindow.Received(WM_CLOCKATTACH);
    ASSERT_EQ(attach.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(attach[0].wParam), tray->hwnd());
    EXPECT_EQ(tray->ClockWindow(), clockWindow.hwnd());
    wchar_t cls[64] = {};
    GetClassNameW(tray->hwnd(), cls, 64);
    EXPECT_STREQ(cls, L"TTrayClock");
    EXPECT_FALSE(IsWindowVisible(tray->hwnd()));
}

// An init with wParam 0 keeps the located clock window. OnInit must see the component inactive.
// Afterwards it is active again and has sent a second attach, for two in total.
TEST_F(TrayClockAttach, HostAnnouncementReinitialisesAndAttachesAgain) {
    int inits = 0;
    tray->OnInit = [&] {
        ++inits;
        EXPECT_FALSE(tray->Active()) << "detached while the painter starts again";
    };
    EXPECT_EQ(SendMessageW(tray->hwnd(), WM_TRAYCLOCKINIT, 0, 0), 1);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(tray->Active());
    EXPECT_EQ(clockWindow.Received(WM_CLOCKATTACH).size(), 2u);
}

// A nonzero wParam replaces the clock window. Both the attach and, at destruction, the quit
// message go to the announced window. The first window keeps only the attach sent by Loaded.
TEST_F(TrayClockAttach, AttachesToTheWindowTheHostAnnounced) {
    RecordingWindow served(80, 30);
    EXPECT_EQ(SendMessageW(tray->hwnd(), WM_TRAYCLOCKINIT, reinterpret_cast<WPARAM>(served.hwnd()), 0), 1);
    EXPECT_EQ(tray->ClockWindow(), served.hwnd());
    ASSERT_EQ(served.Received(WM_CLOCKATTACH).size(), 1u);
    EXPECT_EQ(clockWindow.Received(WM_CLOCKATTACH).size(), 1u) << "only the first attach went to the located window";
    tray.reset();
    // RegisterWindowMessageW returns the same value for the same name within a session, so the
    // test can compute the quit message the component sends.
    EXPECT_EQ(served.Received(RegisterWindowMessageW(L"Quellix-quit")).size(), 1u);
}

// The component is already attached, so Show sends no second attach.
TEST_F(TrayClockAttach, ShowWhileActiveChangesNothing) {
    tray->Show();
    EXPECT_EQ(clockWindow.Received(WM_CLOCKATTACH).size(), 1u);
}

// The quit message carries the hidden window in wParam and 0 in lParam. By the time reset returns,
// the hidden window is destroyed.
TEST_F(TrayClockAttach, DestructionTellsTheHostToQuit) {
    const UINT quit = RegisterWindowMessageW(L"Quellix-quit");
    HWND hidden = tray->hwnd();
    tray.reset();
    auto sent = clockWindow.Received(quit);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(sent[0].wParam), hidden);
    EXPECT_EQ(sent[0].lParam, 0);
    EXPECT_FALSE(IsWindow(hidden));
}

// A clock window whose thread never answers, as a hung host's would be.
struct HungWindow {
    HWND window = nullptr;
    // Manual-reset events. `ready` tells the constructor the window exists, and `release` lets the
    // worker destroy it and end.
    UniqueHandle ready{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle release{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueHandle thread;
    static DWORD WINAPI Run(void* p) {
        auto* h = static_cast<HungWindow*>(p);
        h->window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        SetEvent(h->ready.get());
        WaitForSingleObject(h->release.get(), INFINITE);   // never pumps
        DestroyWindow(h->window);
        return 0;
    }
    HungWindow() {
        thread.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
        // Waits at most five seconds. If the window was never created, `window` stays null and the
        // test's assertion stops it.
        WaitForSingleObject(ready.get(), 5000);
    }
    // Releases the worker and waits for it, bounded, so the window is destroyed on its own thread
    // before the events are closed.
    ~HungWindow() {
        SetEvent(release.get());
        WaitForSingleObject(thread.get(), 5000);
    }
};

TEST_F(TrayClockAttach, ExitDoesNotWaitForAHungHost) {
    HungWindow hung;
    ASSERT_NE(hung.window, nullptr);
    // Only FindClockWindow is overridden, to return the hung window. Every other call goes to
    // SystemTrayCalls.
    struct HungClock final : SystemTrayCalls {
        HWND window = nullptr;
        HWND FindClockWindow() override { return window; }
    } system;
    system.window = hung.window;
    // The timing covers construction, Loaded, which attaches, and destruction, which sends the
    // quit message.
    const ULONGLONG start = GetTickCount64();
    {
        TTrayClock hanging(system);
        hanging.Loaded();
        EXPECT_EQ(hanging.ClockWindow(), hung.window);
    }
    // The budget is two host timeouts, one for the attach and one for the quit, plus 1500 ms of
    // slack for scheduling.
    EXPECT_LT(GetTickCount64() - start, 2ull * TTrayClock::kHostTimeoutMs + 1500) << "attach and quit each give up";
}

// A message the component does not handle gets default processing on its hidden window. The text
// lands on the hidden window, and the clock window's text stays empty.
TEST_F(TrayClockAttach, UnhandledMessagesActForTheHiddenWindow) {
    SendMessageW(tray->hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"hidden"));
    wchar_t text[32] = {};
    GetWindowTextW(tray->hwnd(), text, 32);
    EXPECT_STREQ(text, L"hidden");
    GetWindowTextW(clockWindow.hwnd(), text, 32);
    EXPECT_STREQ(text, L"");
}

// --------------------------------------------------------------------------------------------------------------
// Mouse

using TrayClockMouse = Fixture;

// A handled code is answered 7. A press followed by a release fires the click between down and up.
TEST_F(TrayClockMouse, LeftPressAndReleaseFireDownClickUpInOrder) {
    EXPECT_EQ(Forward(WM_LBUTTONDOWN), 7);
    EXPECT_EQ(Forward(WM_LBUTTONUP), 7);
    EXPECT_EQ(TakeEvents(), (Strings{"down L", "click L", "up L"}));
}

// A release with no recorded press fires only "up". After a full click, the press state is
// cleared, so a second release again fires only "up".
TEST_F(TrayClockMouse, ReleaseWithoutPressFiresOnlyUp) {
    EXPECT_EQ(Forward(WM_LBUTTONUP), 7);
    EXPECT_EQ(TakeEvents(), (Strings{"up L"}));
    Forward(WM_LBUTTONDOWN);
    Forward(WM_LBUTTONUP);
    Forward(WM_LBUTTONUP);
    EXPECT_EQ(TakeEvents(), (Strings{"down L", "click L", "up L", "up L"}));
}

// Every listed mouse code is expected to be answered 7. The cancel code and an unknown code are
// both answered 0.
TEST_F(TrayClockMouse, EveryMouseCodeIsAnsweredSeven) {
    for (LPARAM code : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK,
                        WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_MOUSEHOVER, WM_MOUSELEAVE})
        EXPECT_EQ(Forward(code), 7) << std::hex << code;
    EXPECT_EQ(Forward(CLOCKCODE_CANCELLEAVE), 0);
    EXPECT_EQ(Forward(0x1234), 0);
}

// A middle press and release fire no click, only down and up. Each double-click code fires a down
// of its own button with the double flag.
TEST_F(TrayClockMouse, MiddleAndDoubleClicksReportTheirButtons) {
    Forward(WM_MBUTTONDOWN);
    Forward(WM_MBUTTONUP);
    Forward(WM_MBUTTONDBLCLK);
    Forward(WM_RBUTTONDBLCLK);
    EXPECT_EQ(TakeEvents(), (Strings{"down M", "up M", "down M double", "down R double"}));
}

// A move requests hover and leave tracking on the clock window, not the hidden one, with a 1000 ms
// hover time. It also fires the move event.
TEST_F(TrayClockMouse, MoveRearmsHoverAndLeaveTrackingOfTheClockWindow) {
    Forward(WM_MOUSEMOVE);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].dwFlags, static_cast<DWORD>(TME_HOVER | TME_LEAVE));
    EXPECT_EQ(tracked[0].hwndTrack, clockWindow.hwnd());
    EXPECT_EQ(tracked[0].dwHoverTime, 1000u);
    EXPECT_EQ(TakeEvents(), (Strings{"move"}));
}

// Three refused requests produce a single error report. Each move is still answered 7 and fires
// its event.
TEST_F(TrayClockMouse, RefusedTrackingIsReportedOnceAndTheMoveStillCounts) {
    trackingRefused = true;
    std::vector<std::wstring> reports;
    tray->OnTrackMouseError = [&](const std::wstring& text) { reports.push_back(text); };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Forward(WM_MOUSEMOVE), 7);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].empty());
    EXPECT_EQ(TakeEvents(), (Strings{"move", "move", "move"}));
}

TEST_F(TrayClockMouse, HoverReportsTheCursorPosition) {
    Forward(WM_MOUSEHOVER);
    EXPECT_EQ(TakeEvents(), (Strings{"over"}));
}

// The leave is deferred. Nothing appears within 700 ms, and the event arrives no earlier than 900
// ms, which allows timer granularity below the nominal second. Tracking is then cancelled, and the
// following 1300 ms bring no second leave.
TEST_F(TrayClockMouse, LeaveIsReportedOneSecondAfterTheHostsNotice) {
    const ULONGLONG start = GetTickCount64();
    Forward(WM_MOUSELEAVE);
    Pump(700);
    EXPECT_TRUE(TakeEvents().empty()) << "not before a second has passed";
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }, 2000));
    EXPECT_GE(GetTickCount64() - start, 900u);
    EXPECT_EQ(TakeEvents(), (Strings{"leave"}));
    ASSERT_FALSE(tracked.empty());
    EXPECT_TRUE(tracked.back().dwFlags & TME_CANCEL);
    Pump(1300);
    EXPECT_TRUE(TakeEvents().empty()) << "reported once";
}

// "Replace Windows Clock" off takes the clock away from under the pointer: what the hover opened closes.
TEST_F(TrayClockMouse, ClockTakenOffTheTaskbarAfterAHoverReportsTheLeave) {
    // Hiding the clock after a hover fires the leave at once, during the call. A hide with no
    // hover since the last leave fires nothing.
    Forward(WM_MOUSEHOVER);
    TakeEvents();
    tray->SetClockShown(false);
    EXPECT_EQ(TakeEvents(), (Strings{"leave"}));
    tray->SetClockShown(true);
    tray->SetClockShown(false);
    EXPECT_TRUE(TakeEvents().empty()) << "no hover since the last leave";
}

// The cancel code, sent 300 ms into the pending second, is answered 0. No leave fires afterwards.
TEST_F(TrayClockMouse, CancelCodeSuppressesThePendingLeave) {
    Forward(WM_MOUSELEAVE);
    Pump(300);
    EXPECT_EQ(Forward(CLOCKCODE_CANCELLEAVE), 0);
    Pump(1500);
    EXPECT_TRUE(TakeEvents().empty());
}

// No move came before, so the only tracking request is the cancel sent by the right press. The
// pending leave is dropped, and only "down R" remains.
TEST_F(TrayClockMouse, RightPressSuppressesThePendingLeaveAndCancelsTracking) {
    Forward(WM_MOUSELEAVE);
    Forward(WM_RBUTTONDOWN);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_TRUE(tracked[0].dwFlags & TME_CANCEL);
    Pump(1500);
    EXPECT_EQ(TakeEvents(), (Strings{"down R"}));
}

// Two gates are checked. While inactive, a forward is answered 0. While the clock window is
// hidden, even the size code is answered 0. Showing the window again restores the normal answer 7
// and its event.
TEST_F(TrayClockMouse, ForwardsAreIgnoredWhileInactiveOrWithoutAVisibleClockWindow) {
    tray->SetActive(false);
    EXPECT_EQ(Forward(WM_LBUTTONDOWN), 0);
    tray->SetActive(true);
    ShowWindow(clockWindow.hwnd(), SW_HIDE);
    EXPECT_EQ(Forward(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(Forward(CLOCKCODE_SIZE), 0);
    EXPECT_TRUE(TakeEvents().empty());
    ShowWindow(clockWindow.hwnd(), SW_SHOWNOACTIVATE);
    EXPECT_EQ(Forward(WM_LBUTTONDOWN), 7);
    EXPECT_EQ(TakeEvents(), (Strings{"down L"}));
}

// The host sends from a thread of its own (on the hook road, the taskbar's own thread). What a click, a
// hover or a double click does may take long; each action here waits for the answer to its own forward
// (bounded, so that an action run inside the send cannot hang the test) and says which came first.
TEST_F(TrayClockMouse, EachForwardIsAnsweredBeforeItsClickHoverOrDoubleClickActionRuns) {
    const LPARAM codes[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEHOVER, WM_LBUTTONDBLCLK};
    // One manual-reset event per forward. The host thread sets it only after its SendMessageW has
    // returned.
    UniqueHandle answered[4];
    for (auto& e : answered) e.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Strings seen;
    // The action waits up to three seconds for its own forward's event. If the action ran inside
    // the send, the host thread would still be blocked and the event unset, so the wait would time
    // out and record "while the host waited".
    auto action = [&](const char* name, int forward) {
        const bool after = WaitForSingleObject(answered[forward].get(), 3000) == WAIT_OBJECT_0;
        seen.push_back(std::string(name) + (after ? " after its answer" : " while the host waited"));
    };
    tray->OnClick = [&](MouseButton, ShiftState, int, int) { action("click", 1); };
    tray->OnMouseOver = [&](ShiftState, int, int) { action("over", 2); };
    tray->OnDblClick = [&] { action("dblclick", 3); };
    HWND hidden = tray->hwnd();
    UniqueHandle sent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    // A send from another thread is delivered only while this thread pumps messages, so the
    // PumpUntil below is what lets each forward through.
    std::thread host([&] {
        for (int i = 0; i < 4; ++i) {
            SendMessageW(hidden, WM_TRAYCLOCKFORWARD, 0, codes[i]);
            SetEvent(answered[i].get());
        }
        SetEvent(sent.get());
    });
    // Stops once the host has sent all four and at least three actions ran. The forwarded
    // mouse-down has no action attached. The wait is capped at 20 seconds.
    PumpUntil([&] { return WaitForSingleObject(sent.get(), 0) == WAIT_OBJECT_0 && seen.size() >= 3; }, 20000);
    host.join();
    EXPECT_EQ(seen, (Strings{"click after its answer", "over after its answer", "dblclick after its answer"}));
}

// --------------------------------------------------------------------------------------------------------------
// Menu and double click

struct TrayClockMenu : Fixture {
    // Two plain items, 41 and 42. The double-click tests make 42 the default item.
    UniqueMenu menu{CreatePopupMenu()};
    void SetUp() override {
        Fixture::SetUp();
        AppendMenuW(menu.get(), MF_STRING, 41, L"Main Dialog...");
        AppendMenuW(menu.get(), MF_STRING, 42, L"Exit");
    }
};

// A timer callback cannot capture, so what it sees of the open menu is stored in this global.
struct SeenMenu {
    bool shown = false;
    RECT rect{};
    HWND foreground = nullptr;   // while the menu was up
};
SeenMenu g_seenMenu;

// "#32768" is the system class of popup menu windows. Once one is visible, the callback records
// its rectangle and the foreground window, stops its own timer, and calls EndMenu. That ends the
// menu's modal loop and lets the forward return.
void CALLBACK CloseMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND menu = FindWindowW(L"#32768", nullptr); menu && IsWindowVisible(menu)) {
        g_seenMenu.shown = true;
        GetWindowRect(menu, &g_seenMenu.rect);
        g_seenMenu.foreground = GetForegroundWindow();
        KillTimer(nullptr, id);
        EndMenu();
    }
}

TEST_F(TrayClockMenu, RightClickPopsTheMenuUpAtTheCursorInsteadOfAClick) {
    tray->SetPopupMenu(menu.get(), menuOwner.hwnd());
    g_seenMenu = {};
    // A thread timer with no window keeps firing inside the menu's modal loop, which is what lets
    // the callback see the menu while it is open.
    UINT_PTR timer = SetTimer(nullptr, 0, 50, CloseMenuSoon);
    EXPECT_EQ(Forward(WM_RBUTTONDOWN), 7);
    EXPECT_EQ(Forward(WM_RBUTTONUP), 7);
    PumpUntil([] { return g_seenMenu.shown; }, 3000);
    // Killed here as well, in case the menu never appeared and the callback never stopped the
    // timer.
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_seenMenu.shown);
    // The menu's top-left corner is the CursorPos point.
    EXPECT_EQ(g_seenMenu.rect.left, kCursor.x);
    EXPECT_EQ(g_seenMenu.rect.top, kCursor.y);
    // The right release fires "up R" but no click: the menu replaces the click.
    EXPECT_EQ(TakeEvents(), (Strings{"down R", "up R"}));
    // The main window is in front for the menu; the component's hidden window once it has closed.
    EXPECT_EQ(g_seenMenu.foreground, menuOwner.hwnd());
    EXPECT_EQ(GetForegroundWindow(), tray->hwnd());
}

// The host keeps tracking hover on its window while the menu is up: a hover then opens nothing over it.
TEST_F(TrayClockMenu, HoverWhileTheMenuIsUpFiresNoMouseOver) {
    tray->SetPopupMenu(menu.get(), menuOwner.hwnd());
    // Static, so that the capture-less timer callback below can reach them.
    static HWND trayWindow;
    static bool hovered;
    trayWindow = tray->hwnd();
    hovered = false;
    struct Hover {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            HWND shown = FindWindowW(L"#32768", nullptr);
            if (!shown || !IsWindowVisible(shown)) return;
            KillTimer(nullptr, id);
            // The hover is sent while the menu is up. The event check below shows it fired no
            // "over".
            SendMessageW(trayWindow, WM_TRAYCLOCKFORWARD, 0, WM_MOUSEHOVER);
            hovered = true;
            EndMenu();
        }
    };
    UINT_PTR timer = SetTimer(nullptr, 0, 50, Hover::Tick);
    Forward(WM_RBUTTONDOWN);
    Forward(WM_RBUTTONUP);
    PumpUntil([] { return hovered; }, 3000);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(hovered);
    EXPECT_EQ(TakeEvents(), (Strings{"down R", "up R"}));
    Forward(WM_MOUSEHOVER);   // with the menu gone a hover counts again
    EXPECT_EQ(TakeEvents(), (Strings{"over"}));
}

// With no menu set, a right click shows no menu window and still fires no click event.
TEST_F(TrayClockMenu, RightClickWithoutMenuDoesNothing) {
    Forward(WM_RBUTTONDOWN);
    Forward(WM_RBUTTONUP);
    Pump(200);
    HWND shownMenu = FindWindowW(L"#32768", nullptr);
    EXPECT_TRUE(!shownMenu || !IsWindowVisible(shownMenu));
    EXPECT_EQ(TakeEvents(), (Strings{"down R", "up R"}));
}

// The default item, 42, is sent to the owner as WM_COMMAND instead of the double-click event. The
// pump lets a posted command arrive. The mouse-down with the double flag still fires.
TEST_F(TrayClockMenu, DoubleClickChoosesTheDefaultItemInsteadOfTheEvent) {
    SetMenuDefaultItem(menu.get(), 42, FALSE);
    tray->SetPopupMenu(menu.get(), menuOwner.hwnd());
    EXPECT_EQ(Forward(WM_LBUTTONDBLCLK), 7);
    Pump(100);
    auto commands = menuOwner.Received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), 42);
    EXPECT_EQ(TakeEvents(), (Strings{"down L double"}));
}

// A grayed default item is not chosen. The double-click event fires instead, ahead of the
// mouse-down.
TEST_F(TrayClockMenu, DoubleClickFiresTheEventWhenTheDefaultItemIsDisabled) {
    SetMenuDefaultItem(menu.get(), 42, FALSE);
    EnableMenuItem(menu.get(), 42, MF_BYCOMMAND | MF_GRAYED);
    tray->SetPopupMenu(menu.get(), menuOwner.hwnd());
    Forward(WM_LBUTTONDBLCLK);
    Pump(100);
    EXPECT_TRUE(menuOwner.Received(WM_COMMAND).empty());
    EXPECT_EQ(TakeEvents(), (Strings{"dblclick", "down L double"}));
}

TEST_F(TrayClockMenu, DoubleClickWithoutMenuFiresTheEvent) {
    Forward(WM_LBUTTONDBLCLK);
    EXPECT_EQ(TakeEvents(), (Strings{"dblclick", "down L double"}));
}

// --------------------------------------------------------------------------------------------------------------
// Size, background and paint

using TrayClockSize = Fixture;

// The handler's height of 77 is replaced by the clock window's 30. The answer packs the width into
// the low 16 bits and the height into the high 16 bits: 120 | (30 << 16).
TEST_F(TrayClockSize, HorizontalTaskbarTakesTheWindowsHeight) {
    tray->OnCalcClockSize = [this] {
        tray->SetClockWidth(120);
        tray->SetClockHeight(77);
    };
    const LRESULT answer = Forward(CLOCKCODE_SIZE);
    EXPECT_EQ(answer & 0xFFFF, 120);
    EXPECT_EQ((answer >> 16) & 0xFFFF, 30);
    EXPECT_EQ(tray->ClockHeight(), 30);
}

// On a vertical taskbar the handler's width of 120 is replaced by the clock window's 150, and the
// height of 44 is kept.
TEST_F(TrayClockSize, VerticalTaskbarTakesTheWindowsWidth) {
    vertical = true;
    tray->OnCalcClockSize = [this] {
        tray->SetClockWidth(120);
        tray->SetClockHeight(44);
    };
    const LRESULT answer = Forward(CLOCKCODE_SIZE);
    EXPECT_EQ(answer, PackClockSize(150, 44));
    EXPECT_EQ(tray->ClockWidth(), 150);
}

// A width of 0 gives an answer of 0 rather than a packed size.
TEST_F(TrayClockSize, NoWidthAnswersZero) {
    tray->OnCalcClockSize = [this] { tray->SetClockWidth(0); };
    EXPECT_EQ(Forward(CLOCKCODE_SIZE), 0);
}

// The host's side of the background: a named mapping of the given byte size filled with one colour.
UniqueHandle PublishBackground(size_t bytes, DWORD pixel) {
    // A named mapping backed by the paging file. The returned handle keeps the name alive until
    // the caller closes it.
    UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes),
                                            L"Quellix-SharedData"));
    UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, bytes));
    auto* p = static_cast<DWORD*>(view.get());
    // Fills every whole 4-byte slot. Any trailing bytes past the last multiple of 4 are left as
    // they are.
    for (size_t i = 0; i < bytes / 4; ++i) p[i] = pixel;
    return mapping;
}

// SetUp gives the clock a size of 150 x 30, so a full background is 150 * 30 * 4 = 18000 bytes.
struct TrayClockPaint : Fixture {
    int paints = 0;
    COLORREF backgroundSeen = CLR_INVALID;
    void SetUp() override {
        Fixture::SetUp();
        tray->OnCalcClockSize = [this] {
            tray->SetClockWidth(150);
            tray->SetClockHeight(30);
        };
        tray->OnPaint = [this](HDC dc, const RECT& client) {
            ++paints;
            // The point (3, 3) lies outside the red rectangle drawn below, so the colour there is
            // the background as the handler received it.
            backgroundSeen = GetPixel(dc, 3, 3);
            EXPECT_EQ(client.right, 150);
            EXPECT_EQ(client.bottom, 30);
            UniqueBrush brush(CreateSolidBrush(RGB(200, 10, 10)));
            RECT r{10, 5, 60, 25};
            FillRect(dc, &r, brush.get());
        };
        Forward(CLOCKCODE_SIZE);
    }
};

// The DWORD 0x0020B0F0 is stored little-endian as the bytes F0 B0 20 00. Read as blue, green, red,
// that is RGB(0x20, 0xB0, 0xF0).
TEST_F(TrayClockPaint, PaintsOverThePublishedBackgroundIntoTheClockWindow) {
    UniqueHandle mapping = PublishBackground(150 * 30 * 4, 0x0020B0F0);   // B0F0 green-blue, as BGRA in memory
    EXPECT_EQ(Forward(CLOCKCODE_BACKGROUND), 0);
    ASSERT_TRUE(tray->HasBackground());
    EXPECT_EQ(Forward(WM_PAINT), 0);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(backgroundSeen, RGB(0x20, 0xB0, 0xF0));
    WindowDC dc(clockWindow.hwnd());
    // Point (20, 10) is inside the painted rectangle and point (100, 10) is outside it. The test
    // expects both colours in the clock window itself.
    EXPECT_EQ(GetPixel(dc.get(), 20, 10), RGB(200, 10, 10));
    EXPECT_EQ(GetPixel(dc.get(), 100, 10), RGB(0x20, 0xB0, 0xF0));
}

TEST_F(TrayClockPaint, TooSmallMappingIsNotRead) {
    // 100 * 30 * 4 = 12000 bytes, which rounds up to 12288 on pages. That is still below the 18000
    // needed, so nothing is accepted.
    UniqueHandle mapping = PublishBackground(100 * 30 * 4, 0x00FF0000);
    Forward(CLOCKCODE_BACKGROUND);
    EXPECT_FALSE(tray->HasBackground());
    Forward(WM_PAINT);
    // Without a background, the paint handler is not called.
    EXPECT_EQ(paints, 0) << "no paint without a background";
}

TEST_F(TrayClockPaint, NewSizeAndTooSmallMappingDropThePreviousBackground) {
    {
        // This handle closes at the end of the block, before the smaller mapping is created under
        // the same name.
        UniqueHandle mapping = PublishBackground(150 * 30 * 4, 0x00FF0000);
        Forward(CLOCKCODE_BACKGROUND);
        ASSERT_TRUE(tray->HasBackground());
    }
    // 16 bytes cannot hold 18000, and the background accepted earlier is dropped as well.
    UniqueHandle small = PublishBackground(16, 0x00FF0000);
    Forward(CLOCKCODE_BACKGROUND);
    EXPECT_FALSE(tray->HasBackground());
}

// No mapping of the name exists at this point, so there is nothing to read.
TEST_F(TrayClockPaint, MissingMappingLeavesNothingToPaint) {
    Forward(CLOCKCODE_BACKGROUND);
    EXPECT_FALSE(tray->HasBackground());
    Forward(WM_PAINT);
    EXPECT_EQ(paints, 0);
}

// Hiding the clock window stops the pending leave. Showing it again does not bring the leave back:
// 3000 ms in total pass with no event.
TEST_F(TrayClockMouse, LeaveTimerStopsWhileTheClockWindowIsHidden) {
    Forward(WM_MOUSELEAVE);
    ShowWindow(clockWindow.hwnd(), SW_HIDE);
    Pump(1500);
    ShowWindow(clockWindow.hwnd(), SW_SHOWNA);
    Pump(1500);
    EXPECT_TRUE(TakeEvents().empty()) << "a leave from before the clock was hidden is not reported later";
}

namespace {
struct ShownBox {
    HWND window = nullptr;
    std::wstring caption, text;
};
// "#32770" is the system dialog class. Enumeration stops at the first such window of this thread
// and stores it. Returning TRUE for any other window continues the search.
BOOL CALLBACK FindErrorBox(HWND w, LPARAM l) {
    wchar_t cls[16] = L"";
    GetClassNameW(w, cls, 16);
    if (wcscmp(cls, L"#32770") != 0 || GetWindowThreadProcessId(w, nullptr) != GetCurrentThreadId()) return TRUE;
    auto* box = reinterpret_cast<ShownBox*>(l);
    box->window = w;
    return FALSE;
}
}  // namespace

TEST_F(TrayClockMouse, RefusedTrackingShowsErrorAsTextAndTheSystemsWordsAsCaptionOverTheClock) {
    trackingRefused = true;
    ShownBox box;
    HWND owner = nullptr;
    // The box is modal: look at it from a timer of this thread while it runs, then close it.
    static ShownBox* seen;
    static HWND* seenOwner;
    seen = &box;
    seenOwner = &owner;
    struct Look {
        static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
            EnumThreadWindows(GetCurrentThreadId(), FindErrorBox, reinterpret_cast<LPARAM>(seen));
            if (!seen->window) return;
            KillTimer(nullptr, id);
            wchar_t text[256] = L"";
            GetWindowTextW(seen->window, text, 256);
            seen->caption = text;
            GetDlgItemTextW(seen->window, 0xFFFF, text, 256);
            seen->text = text;
            *seenOwner = GetWindow(seen->window, GW_OWNER);
            // Posting IDOK closes the modal box, so the forward blocked under it can return.
            PostMessageW(seen->window, WM_COMMAND, IDOK, 0);
        }
    };
    // A 100 ms thread timer keeps firing inside the box's modal loop.
    SetTimer(nullptr, 0, 100, Look::Tick);
    Forward(WM_MOUSEMOVE);
    Pump(1500);
    ASSERT_NE(box.window, nullptr);
    // The body text is "Error", and the caption is the system's text for the refused call's error
    // code.
    EXPECT_EQ(box.text, L"Error");
    EXPECT_EQ(box.caption, SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(owner, clockWindow.hwnd());
}


// Mappings of every wrong size, for every clock size the component may have answered: the background is
// read, and the drawn clock written, only when the whole picture fits.
TEST_F(TrayClockSize, MappingsOfEveryWrongSizeAreNeverReadOrWrittenPastTheirEnd) {
    // The lengths include negative, zero, small, page-sized and large values, so the answered size
    // may be empty, tiny or bigger than any mapping.
    static const int kLengths[] = {-5, 0, 1, 29, 30, 150, 151, 4096, 40000, 65535};
    int width = 0, height = 0;
    tray->OnCalcClockSize = [&] {
        tray->SetClockWidth(width);
        tray->SetClockHeight(height);
    };
    tray->OnPaint = [](HDC, const RECT&) {};
    test::RunMutations({"background and clock pixel mappings", 0xB6D, 300}, [&](test::Mutator& m, int) {
        vertical = m.Chance(30);
        width = kLengths[m.Below(std::size(kLengths))];
        height = kLengths[m.Below(std::size(kLengths))];
        Forward(CLOCKCODE_SIZE);
        const int w = tray->ClockWidth(), h = tray->ClockHeight();
        // The bytes a full background of the answered size needs, or 0 if either side is not
        // positive. For example, a horizontal width of 150 gives 150 x 30, which needs 18000
        // bytes.
        const size_t needed = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) * 4 : 0;
        // The candidate sizes are tiny, one byte short of the need, far above it, or random. If
        // nothing is needed, 2 replaces the "short" size.
        const size_t sizes[] = {1, 16, needed ? needed - 1 : 2, needed + 4096, static_cast<size_t>(1 + m.Below(1 << 20))};
        const size_t bytes = std::max<size_t>(1, sizes[m.Below(std::size(sizes))]);
        UniqueHandle mapping = PublishBackground(bytes, 0x00123456);
        Forward(CLOCKCODE_BACKGROUND);
        // Pages round a mapping up: what is read must lie inside the pages it has.
        const size_t pages = (bytes + 4095) / 4096 * 4096;
        EXPECT_EQ(tray->HasBackground(), needed > 0 && pages >= needed) << w << " x " << h << " from " << bytes;
        Forward(WM_PAINT);

        // A pixel mapping of random size, created under the name the render code uses. The render
        // forward passes the clock window in wParam.
        const size_t pixelBytes = static_cast<size_t>(1 + m.Below(40000));
        UniqueHandle pixels(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                               static_cast<DWORD>(pixelBytes), kClockPixelsName));
        const LRESULT rendered = SendMessageW(tray->hwnd(), WM_TRAYCLOCKFORWARD,
                                              reinterpret_cast<WPARAM>(clockWindow.hwnd()), CLOCKCODE_RENDER);
        const size_t clientBytes = 150 * 30 * 4;
        // Only a mapping whose pages cannot hold the 150 x 30 client area (18000 bytes) must be
        // refused. For example, 12000 bytes rounds up to 12288 and must give 0. Larger mappings
        // may be answered either way.
        if ((pixelBytes + 4095) / 4096 * 4096 < clientBytes) {
            EXPECT_EQ(rendered, 0);
        }
        // Every case ends without a background, so the GDI count compares like with like.
        mapping.reset();
        vertical = false;
        // A horizontal taskbar with width 0 answers no size, so the 16-byte mapping that follows
        // cannot hold a background. The assertion confirms this.
        width = 0;
        Forward(CLOCKCODE_SIZE);
        UniqueHandle none = PublishBackground(16, 0);
        Forward(CLOCKCODE_BACKGROUND);
        ASSERT_FALSE(tray->HasBackground());
    });
}

}  // namespace
}  // namespace vt
