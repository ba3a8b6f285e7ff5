// End to end: damaged and absurd settings and alarm files never keep the program from ending at quit.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/desktop.h"
#include "support/real_program.h"
#include "support/test_support.h"

using namespace vt;
using namespace vt::test;

namespace {

// Builds one alarms.ini section with the given type and DateTime written verbatim, always enabled
// with a message; `extra` is appended as is, so it must end in \r\n itself or the next section's
// header would join its last line.
std::wstring AbsurdAlarm(int id, const std::wstring& type, const std::wstring& dateTime, const std::wstring& extra) {
    return L"[Alarm" + std::to_wstring(id) + L"]\r\nid=" + std::to_wstring(id) + L"\r\nType=" + type +
           L"\r\nDateTime=" + dateTime + L"\r\nEnabled=1\r\nMessageEn=1\r\nMessage=x\r\n" + extra;
}

struct Case {
    const char* name;
    // In QuitEndsTheProgram `junk` is written after `settings`, so when both are set only the junk
    // reaches Setting.ini.
    std::wstring settings;   // Setting.ini, empty: none
    std::wstring alarms;     // alarms.ini, empty: none
    std::string junk;        // raw bytes for Setting.ini instead
};

// The parameter is an index into Cases(), so the range given at instantiation must match its size.
class HostileFiles : public testing::TestWithParam<int> {};

std::vector<Case> Cases() {
    // Eight alarms whose values lie outside any usable range: NaN, infinite and huge DateTime,
    // zero intervals, day 99, month 13, type names as written here, and a sound file the test
    // never creates.
    std::wstring alarms = AbsurdAlarm(1, L"Daily", L"nan", L"") + AbsurdAlarm(2, L"Once", L"inf", L"") +
                          AbsurdAlarm(3, L"Weekly", L"-1e308", L"Weeks=0000000\r\n") +
                          AbsurdAlarm(4, L"Regular", L"45000", L"Min=0\r\nAfterTime=0\r\nBeforeTime=0\r\n") +
                          AbsurdAlarm(5, L"Monthly", L"1e308", L"DayOfMonth=99\r\n") +
                          AbsurdAlarm(6, L"Annualy", L"45000", L"Day=40\r\nMonth=13\r\n") +
                          AbsurdAlarm(7, L"Hourly", L"45000", L"Min=-5\r\nSoundPause=2000000000\r\n") +
                          AbsurdAlarm(8, L"Sometimes", L"1", L"ActiveTime=1\r\nSoundEn=1\r\nSoundFile=Q:\\none.wav\r\n");
    // Options with out-of-range numbers, NaN and infinite sync times, a skin name that climbs out
    // of its folder, a number beyond 64 bits and a 100000-character Prefix.
    std::wstring settings =
        L"[Options]\r\nItemZone=99999\r\nActivePage=99\r\nClick=77\r\nEvery=99\r\nNextSync=nan\r\nLastSync=inf\r\n"
        L"Color1=-5\r\nSkinName=..\\..\\..\\Windows\r\nShowSeconds=1\r\nUpTime=1\r\nTemper=99999999999999999999\r\n"
        L"Prefix=" + std::wstring(100000, L'x') + L"\r\n";
    std::string junk;
    // Byte i is (i * 131) & 0xFF; 131 is odd, so each run of 256 bytes holds every byte value
    // once, e.g. i = 1 gives 131 and i = 2 gives 262 & 255 = 6.
    for (int i = 0; i < 20000; ++i) junk += static_cast<char>((i * 131) & 0xFF);
    return {{"absurd alarms", L"", alarms, ""}, {"absurd options", settings, L"", ""}, {"binary options", L"", L"", junk}};
}

}  // namespace

TEST_P(HostileFiles, QuitEndsTheProgram) {
    const Case c = Cases()[static_cast<size_t>(GetParam())];
    EndStrayPrograms();
    TempDir dir;
    if (!c.settings.empty()) WriteUtf16File(dir.File(L"Setting.ini"), c.settings);
    if (!c.junk.empty()) WriteFileBytes(dir.File(L"Setting.ini"), c.junk);
    if (!c.alarms.empty()) WriteUtf16File(dir.File(L"alarms.ini"), c.alarms);
    // The files are written before the program is pointed at the folder and started, so its first
    // read already sees them.
    SettingsIn(dir.path());
    Process p = LaunchProgram();
    ASSERT_TRUE(p.process);
    ASSERT_TRUE(WaitUntil([] { return MainWindow() != nullptr; }, 30000)) << c.name;
    Sleep(1500);   // the first ticks of the clock and the alarm check run
    QuitProgram();
    // The process must end with exit code 0 within two seconds of the quit message.
    EXPECT_EQ(ExitCodeAfter(p, 2000), 0u) << c.name;
    EndStrayPrograms();
}

// Range(0, 3) yields 0, 1 and 2, one per entry of Cases().
INSTANTIATE_TEST_SUITE_P(Files, HostileFiles, testing::Range(0, 3));

// The stored skin's folder is gone: the clock paints with "Gold", and the user is told so.
TEST(HostileFiles, AStoredSkinThatDoesNotLoadGivesWayToGold) {
    TempDir dir;
    FreshSettingsIn(dir.path());
    // Overwrites the fresh settings with a skin whose folder never exists in `dir`.
    WriteUtf16File(dir.File(L"Setting.ini"), L"[Options]\r\nSkinName=Gone\r\n");
    Process p = LaunchProgram();
    HWND box = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (box = ShownDialogSaying(p.id, L"skin \"Gone\" could not be loaded")); }, 30000));
    EXPECT_NE(ShownDialogSaying(p.id, L"shows the skin \"Gold\" instead"), nullptr);
    EXPECT_TRUE(WaitUntil([] { return PaintedClock() != nullptr; }, 10000)) << "no clock painted";
    // The box is dismissed before the quit so the program does not end inside its loop.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    QuitProgram();
    EXPECT_EQ(ExitCodeAfter(p, 5000), 0u);
    EndStrayPrograms();
    ForgetSettings();
}
