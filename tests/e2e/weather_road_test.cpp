// End to end: a weather update reaches the taskbar clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/inifile.h"
#include "base/text.h"
#include "resources/resource.h"
#include "support/desktop.h"
#include "support/loopback_server.h"
#include "support/real_program.h"
#include "support/test_support.h"

using namespace vt;
using namespace vt::test;

namespace {

std::string GoldenReply() {
    wchar_t buf[MAX_PATH * 4];
    DWORD n = GetEnvironmentVariableW(L"VT_SOURCE", buf, static_cast<DWORD>(std::size(buf)));
    std::wstring dir(buf, n);
    for (auto& c : dir) if (c == L'/') c = L'\\';
    return ReadFileBytes(L"Z:" + dir + L"\\tests\\weather\\data\\golden.xml");
}

}  // namespace

TEST(WeatherRoad, FetchedTemperatureReachesTheTaskbarClock) {
    std::string golden = GoldenReply();
    ASSERT_FALSE(golden.empty());
    LoopbackServer server([&](const std::string&) { return Reply(golden); });
    SetEnvironmentVariableW(L"VANTORIC_WEATHER_HOST", server.HostAndPort().c_str());

    TempDir dir;
    std::wstring settings = dir.path() + L"Wetter\\";
    RegKey key = FreshSettingsIn(settings);
    StoreWeatherPlace(key, L"Paris, France");

    Process p = LaunchProgram();
    ASSERT_TRUE(p.process);
    HWND clock = WaitForShownClock();
    ASSERT_NE(clock, nullptr);
    Sleep(1500);
    RECT before = WindowRectOf(clock);
    auto pixelsBefore = ScreenPixels(before);

    auto stored = [&](const wchar_t* k) { return IniFile(settings + L"Setting.ini").ReadString(L"Options", k, L""); };
    // The program rewrites the file while we read it: wait for all of the values together.
    EXPECT_TRUE(WaitUntil([&] {
        return stored(L"Temper") == L"72" && stored(L"weatherIcon") == L"29" && stored(L"TemperSymbol") == L"\u00B0F";
    }, 40000)) << Narrow(stored(L"Temper")) << " " << Narrow(stored(L"weatherIcon"));
    EXPECT_TRUE(server.Requested("city=Paris%2C+France"));

    // The clock is measured again for the two-digit temperature and painted with it.
    RECT after{};
    EXPECT_TRUE(WaitUntil([&] {
        after = WindowRectOf(clock);
        return after.right - after.left > before.right - before.left;
    }, 10000));
    Sleep(1500);
    EXPECT_NE(ScreenPixels(WindowRectOf(clock)), pixelsBefore);

    QuitProgram();
    EXPECT_EQ(ExitCodeAfter(p, 20000), 0u);
    SetEnvironmentVariableW(L"VANTORIC_WEATHER_HOST", nullptr);
    ForgetSettings();
}

// The program with its settings in a folder of their own, showing seconds, once its taskbar clock shows.
class ClockRoad : public testing::Test {
protected:
    void SetUp() override {
        FreshSettingsIn(settings);
        CreateDirectoryW(settings.c_str(), nullptr);
        IniFile(settings + L"Setting.ini").WriteString(L"Options", L"ShowSeconds", L"1");
        p = LaunchProgram();
        ASSERT_TRUE(p.process);
        clock = WaitForShownClock();
        ASSERT_NE(clock, nullptr);
        // The host shows its clock window before the program has made its own.
        ASSERT_TRUE(WaitUntil([] { return MainWindow() != nullptr; }, 10000));
    }
    // A case that stopped half-way leaves no program behind to hold the next one's desktop.
    void TearDown() override { EndStrayPrograms(); }

    // After a window of the program closed: the clock's digits on screen, not one blank colour, and the
    // seconds moving on, once what the close set off on the desktop has happened.
    void ExpectPaintingAfter(const char* road) {
        Sleep(1500);
        std::vector<COLORREF> first;
        EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(first = ScreenPixels(WindowRectOf(clock))); }, 3000)) << road;
        // The next seconds, drawn (a busy machine may skip one).
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<COLORREF> later = ScreenPixels(WindowRectOf(clock));
            return ShowsSomething(later) && later != first;
        }, 3000)) << road;
    }

    TempDir dir;
    std::wstring settings = dir.path() + L"Sekunden\\";
    Process p;
    HWND clock = nullptr;
};

TEST_F(ClockRoad, TaskbarClockChangesFromOneSecondToTheNext) {
    Sleep(1500);
    RECT r = WindowRectOf(clock);
    ASSERT_GT(r.right - r.left, 0);
    std::vector<COLORREF> first;   // a loaded machine may take a while over the program's first picture
    EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(first = ScreenPixels(r)); }, 10000))
        << "the skin's digits are not on screen";
    // The seconds move on: the picture changes within a few ticks, however busy the machine is.
    EXPECT_TRUE(WaitUntil([&] { return ScreenPixels(WindowRectOf(clock)) != first; }, 5000));

    QuitProgram();
    EXPECT_EQ(ExitCodeAfter(p, 20000), 0u);
    // The host ends with the program.
    EXPECT_TRUE(WaitUntil([] { return FindWindowW(L"TrayClockWClass", nullptr) == nullptr; }, 10000));
    ForgetSettings();
}

TEST_F(ClockRoad, ClockKeepsPaintingAfterTheDialogIsShownAndClosed) {
    HWND main = MainWindow();
    for (int round = 0; round < 3; ++round) {
        PostMessageW(main, kShowMain, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main) != FALSE; }, 10000)) << "round " << round;
        Sleep(500);
        PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }, 10000)) << "round " << round;
        ExpectPaintingAfter(("the dialog, round " + std::to_string(round)).c_str());
    }
    PostMessageW(main, kQuitProgram, 0, 0);
    EXPECT_EQ(ExitCodeAfter(p, 20000), 0u);
    ForgetSettings();
}

// Each window that opens over the clock, closed the way a user closes it.
TEST_F(ClockRoad, ClockKeepsPaintingAfterTheCalendarTheForecastAndTheEditorClose) {
    HWND main = MainWindow();
    // The pointer rests on the clock: the default hover shows the calendar and the forecast, and both go
    // when it leaves.
    HWND calendar = nullptr;
    for (int attempt = 0; attempt < 6 && !calendar; ++attempt) {
        const POINT c = CentreOf(WindowRectOf(clock));
        SetCursorPos(c.x + attempt % 2, c.y);
        WaitUntil([&] { return (calendar = ShownWindow(L"TfrmCalendar2")) != nullptr; }, 2500);
    }
    ASSERT_NE(calendar, nullptr) << "no calendar on hover";
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(L"TfrmNimbrel") != nullptr; }, 5000)) << "no forecast on hover";
    SetCursorPos(300, 300);
    ASSERT_TRUE(WaitUntil([] { return !ShownWindow(L"TfrmCalendar2") && !ShownWindow(L"TfrmNimbrel"); }, 10000));
    ExpectPaintingAfter("the hover");

    PostMessageW(main, WM_USER + 111, 0, 0);   // WM_CALENDAR: show, then 1: close
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(L"TfrmCalendar2") != nullptr; }, 10000));
    PostMessageW(main, WM_USER + 111, 1, 0);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(L"TfrmCalendar2") == nullptr; }, 10000));
    ExpectPaintingAfter("the calendar's close");

    PostMessageW(main, WM_COMMAND, IDM_FORECAST, 0);
    HWND widget = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (widget = ShownWindow(L"TfrmNimbrel")) != nullptr; }, 10000));
    PostMessageW(widget, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(L"TfrmNimbrel") == nullptr; }, 10000));
    ExpectPaintingAfter("the forecast's close");

    PostMessageW(main, WM_COMMAND, IDM_NEWALARM, 0);
    HWND editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (editor = ShownDialogOf(p.id)) != nullptr && GetForegroundWindow() == editor; }, 10000))
        << "no editor in front";
    PressKeys({VK_ESCAPE});
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(editor); }, 10000)) << "Esc left the editor open";
    PostMessageW(main, WM_CLOSE, 0, 0);   // the main dialog the editor came with
    ExpectPaintingAfter("the editor's Esc");

    // Not a window of ours: the taskbar's own menu, opened and closed, raises the taskbar all the same.
    RECT taskbar{};
    GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &taskbar);
    ClickAt({taskbar.left + 20, (taskbar.top + taskbar.bottom) / 2});
    ExpectPaintingAfter("the Start menu");
    PressKeys({VK_ESCAPE});
    ExpectPaintingAfter("the Start menu's Esc");

    PostMessageW(main, kQuitProgram, 0, 0);
    EXPECT_EQ(ExitCodeAfter(p, 20000), 0u);
    ForgetSettings();
}

// "Replace Windows Clock" off: the host's clock window goes from the taskbar (not left there frozen) and
// the tray icon shows where it was; on again, the skinned clock paints. (Other test programs may show
// clock windows of the same class on this desktop: only the host's own is looked at.)
TEST_F(ClockRoad, ReplaceWindowsClockOffGivesTheTaskbarBackAndOnBringsTheClock) {
    HWND main = MainWindow();
    RECT taskbar{};
    GetWindowRect(FindWindowW(L"Shell_TrayWnd", nullptr), &taskbar);
    // The notification icons sit at the taskbar's end, under where the clock was.
    const RECT icons{taskbar.right - 24, taskbar.top, taskbar.right, taskbar.bottom};
    const HWND before = clock;
    const DWORD host = ProcessOf(clock);
    PostMessageW(main, WM_COMMAND, IDM_REPLACECLOCK, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(before) || !IsWindowVisible(before); }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return ShowsSomething(ScreenPixels(icons)); }, 5000)) << "no tray icon";

    PostMessageW(main, WM_COMMAND, IDM_REPLACECLOCK, 0);
    ASSERT_TRUE(WaitUntil([&] {
        clock = ShownWindowOf(host, L"TrayClockWClass");
        return clock != nullptr;
    }, 10000)) << "the clock did not come back";
    ExpectPaintingAfter("ticked again");

    PostMessageW(main, kQuitProgram, 0, 0);
    EXPECT_EQ(ExitCodeAfter(p, 20000), 0u);
    ForgetSettings();
}

TEST(WeatherRoad, QuitEndsTheProgramWhileTheServerTricklesItsStatusLine) {
    LoopbackServer server([](const std::string&) {
        return With(Reply("<weather/>"), [](ServedReply& r) {
            r.trickleMs = 1000;
            r.trickleHead = true;
        });
    });
    SetEnvironmentVariableW(L"VANTORIC_WEATHER_HOST", server.HostAndPort().c_str());
    TempDir dir;
    RegKey key = FreshSettingsIn(dir.path());
    StoreWeatherPlace(key, L"Paris, France");

    Process p = LaunchProgram();
    ASSERT_TRUE(p.process);
    const bool asked = WaitUntil([&] { return !server.Requests().empty(); }, 30000);
    if (!asked) QuitProgram();
    ASSERT_TRUE(asked) << "the weather was never asked";
    Sleep(500);   // the program now waits for the status line
    QuitProgram();
    EXPECT_EQ(ExitCodeAfter(p, 2000), 0u);
    SetEnvironmentVariableW(L"VANTORIC_WEATHER_HOST", nullptr);
    ForgetSettings();
}
