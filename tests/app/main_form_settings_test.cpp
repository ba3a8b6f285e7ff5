// The main form's roads when Setting.ini is held by another program or its folder is not there: nothing of the user's is lost
// and no failure goes unreported.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/main_form.h"
#include "app/main_form_fixture.h"
#include "base/handles.h"
#include "base/inifile.h"
#include "base/locale_text.h"
#include "base/text.h"
#include "clock/command_messages.h"
#include "resources/resource.h"
#include "support/test_support.h"

using namespace vt;
using vt::test::MainFormTest;

namespace {

// A folder on a slow share: each answer waits until the test lets it go (on the test's own thread it
// answers at once, rather than stop the test).
struct SlowFolder : ISettingsFolderAccess {
    std::atomic<int> asked{0};
    std::atomic<DWORD> askedOn{0};
    const DWORD testThread = GetCurrentThreadId();
    UniqueHandle answer{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    bool Reachable(const std::wstring& dir) noexcept override {
        if ((askedOn = GetCurrentThreadId()) != testThread) WaitForSingleObject(answer.get(), 10000);
        ++asked;
        return SettingsFolderAccess().Reachable(dir);
    }
    bool MayAnswerSlowly(const std::wstring&) noexcept override { return true; }
};

void CALLBACK CancelFolderDialog(HWND, UINT, UINT_PTR, DWORD) {
    if (HWND dialog = FindWindowW(L"#32770", nullptr)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

TEST_F(MainFormTest, SettingsLockedAtStartAreReportedNeverWrittenOverAndReadOnceFree) {
    test::InstallExceptionRecorder();
    test::TakeShownExceptions();
    const std::wstring file = dir.path() + L"Setting.ini";
    IniFile(file).WriteString(L"Options", L"Prefix", L"Mine");
    IniFile(file).WriteString(L"Options", L"ShowSeconds", L"1");
    UniqueHandle holder(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
    TfrmClock& f = Start();
    // Said once the program runs: a box while it starts would hold up the clock and the alarms.
    EXPECT_TRUE(test::TakeShownExceptions().empty());
    test::Pump();
    auto shown = test::TakeShownExceptions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"Setting.ini"), std::wstring::npos) << shown[0];
    EXPECT_EQ(f.Options().prefix, L"unknown");   // the defaults meanwhile
    f.ChooseSkin(L"Azure");   // refused by the file: not shown as chosen either
    EXPECT_EQ(f.Options().skinName, L"Gold");
    test::TakeShownExceptions();
    Send(WM_SETSHOWDATE, 0);
    holder.reset();
    EXPECT_TRUE(TicksUntilRead());   // the file can be read again
    EXPECT_EQ(f.Options().prefix, L"Mine");
    Send(WM_SETSHOWDATE, 0);   // a change after the read is saved over the user's own values
    EXPECT_EQ(Stored(L"Prefix"), L"Mine");
    EXPECT_EQ(Stored(L"ShowSeconds"), L"1");
    EXPECT_EQ(Stored(L"ShowDate"), L"0");
    EXPECT_TRUE(test::TakeShownExceptions().empty());
}

TEST_F(MainFormTest, SettingsFolderNotThereAtStartIsNeverWrittenNorChangedAndReadOnceThereWithItsAlarms) {
    test::InstallExceptionRecorder();
    test::TakeShownExceptions();
    // A drive not yet connected: its place is taken by a file, so the folder can be neither made nor read.
    const std::wstring drive = dir.path() + L"drive", folder = drive + L"\\Vantoric\\";
    test::WriteFileBytes(drive, "");
    config.store.settingsDir = folder;
    TfrmClock& f = Start();
    test::Pump();
    auto shown = test::TakeShownExceptions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"could not be reached"), std::wstring::npos) << shown[0];
    EXPECT_EQ(f.Options().prefix, L"unknown");
    Send(WM_SETSHOWDATE, 0);   // nothing to write to, and no save is tried
    EXPECT_TRUE(test::TakeShownExceptions().empty());
    // Nor is it changed, with defaults for the user's settings (a folder dialog that came would be cancelled).
    const UINT_PTR cancel = SetTimer(nullptr, 0, 200, CancelFolderDialog);
    Send(WM_COMMAND, IDM_CHANGEFOLDER);
    KillTimer(nullptr, cancel);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(folder + L", cannot be reached"), std::wstring::npos) << Narrow(messages[0]);
    // The drive comes, with the user's options on it.
    ASSERT_TRUE(DeleteFileW(drive.c_str()));
    ASSERT_TRUE(CreateDirectoryW(drive.c_str(), nullptr) && CreateDirectoryW(folder.c_str(), nullptr));
    IniFile(folder + L"Setting.ini").WriteString(L"Options", L"Prefix", L"Mine");
    test::WriteFileBytes(folder + L"alarms.ini", "[Alarm1]\r\nType=Once\r\nEnabled=1\r\nMessageEn=1\r\nMessage=Stand up\r\n"
                         "DateTime=" + std::to_string(clock.now + kOneMinute) + "\r\n");   // due in a minute
    ASSERT_TRUE(TicksUntilRead());
    EXPECT_EQ(f.Options().prefix, L"Mine");
    clock.now += kOneMinute + kOneSecond;
    Send(WM_TIMER, kAlarmCheckTimer);
    ASSERT_EQ(f.AlarmWindows.Items().size(), 1u);
    EXPECT_EQ(f.AlarmWindows.Items()[0]->MessageText(), L"Stand up");
    Send(WM_SETSHOWDATE, 0);
    IniFile stored(folder + L"Setting.ini");
    EXPECT_EQ(stored.ReadString(L"Options", L"Prefix", L""), L"Mine");
    EXPECT_EQ(stored.ReadString(L"Options", L"ShowDate", L""), L"0");
    EXPECT_TRUE(test::TakeShownExceptions().empty());
}

// The folder comes while the program starts: the clock and the alarms, which started without it, read it too.
TEST_F(MainFormTest, SettingsFolderThatComesDuringTheStartIsReadByTheClockAndTheAlarms) {
    test::InstallExceptionRecorder();
    const std::wstring drive = dir.path() + L"drive", folder = drive + L"\\Vantoric\\";
    test::WriteFileBytes(drive, "");
    config.store.settingsDir = folder;
    form = std::make_unique<TfrmClock>(config, system);
    ASSERT_TRUE(form->Create() && form->InitClock());
    ASSERT_TRUE(DeleteFileW(drive.c_str()) && CreateDirectoryW(drive.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    test::WriteFileBytes(folder + L"alarms.ini", "[Alarm1]\r\nType=Once\r\nEnabled=1\r\nDateTime=99999\r\n");
    const int loads = painter.loads;
    form->LoadOptions();
    EXPECT_GT(painter.loads, loads);
    EXPECT_EQ(form->AlarmList()->AlarmCount(), 1);
    test::Pump();
    test::TakeShownExceptions();
}

// A share may take seconds to answer: its check runs off the form's thread, one at a time and further
// apart each time, while the clock ticks and the dialog answers.
TEST_F(MainFormTest, ASlowSettingsFolderIsCheckedOffTheFormsThreadOneAtATime) {
    test::InstallExceptionRecorder();
    auto slow = std::make_shared<SlowFolder>();
    config.folderAccess = slow;
    const std::wstring file = dir.path() + L"Setting.ini";
    IniFile(file).WriteString(L"Options", L"Prefix", L"Mine");
    // The start does not wait on a folder that does not answer: the defaults meanwhile, and no read.
    TfrmClock& f = Start();
    EXPECT_EQ(f.Options().prefix, L"unknown");
    UniqueHandle holder(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    for (int tick = 0; tick < 5; ++tick) {
        Send(WM_TIMER, kAlarmCheckTimer);
        f.TimerTimer();
    }
    Send(WM_SETSHOWDATE, 0);
    EXPECT_NE(slow->askedOn, GetCurrentThreadId());
    SetEvent(slow->answer.get());   // still held: the next check comes two ticks later
    ASSERT_TRUE(test::PumpUntil([&] { return slow->asked == 1 && !f.CheckingSettingsFolder(); }, 10000));
    Send(WM_TIMER, kAlarmCheckTimer);
    EXPECT_FALSE(f.CheckingSettingsFolder());
    holder.reset();
    SetEvent(slow->answer.get());
    EXPECT_TRUE(TicksUntilRead());
    EXPECT_EQ(slow->asked, 2);
    EXPECT_EQ(f.Options().prefix, L"Mine");
    test::TakeShownExceptions();
}

TEST_F(MainFormTest, SettingsReadOnceFreeKeepTheStoredZoneAndNextSync) {
    test::InstallExceptionRecorder();
    const std::wstring file = dir.path() + L"Setting.ini", tomorrow = DateTimeToText(clock.now + 1);
    // A zone beyond the list, a synchronisation every hour, the next one due tomorrow.
    test::WriteFileBytes(file, "[Options]\r\nItemZone=9999\r\nEvery=1\r\nNextSync=" + Narrow(tomorrow) + "\r\n");
    UniqueHandle holder(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    TfrmClock& f = Start();
    holder.reset();
    ASSERT_TRUE(TicksUntilRead());
    SendMessageW(f.Page(5), WM_TIMER, 4, 0);   // the synchronisation's tick: not due before tomorrow
    Send(WM_SETSHOWDATE, 0);
    EXPECT_EQ(Stored(L"NextSync"), tomorrow);
    EXPECT_EQ(Stored(L"ItemZone"), L"9999");
    test::TakeShownExceptions();
}

TEST_F(MainFormTest, SettingsLockedUntilTheEndAreNotWrittenOverByTheLastSave) {
    test::InstallExceptionRecorder();
    const std::wstring file = dir.path() + L"Setting.ini";
    IniFile(file).WriteString(L"Options", L"Prefix", L"Mine");
    UniqueHandle holder(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
    Start();
    holder.reset();   // let go just before the program ends: its last save must not write the defaults
    form.reset();
    test::TakeShownExceptions();
    EXPECT_EQ(Stored(L"Prefix"), L"Mine");
}

TEST_F(MainFormTest, RandomSkinThatCannotBeSavedIsReported) {
    test::InstallExceptionRecorder();
    const std::wstring file = dir.path() + L"Setting.ini";
    IniFile(file).WriteString(L"Options", L"SkinName", L"Gold");
    Start();
    test::TakeShownExceptions();
    // Another program reads the file and lets nobody write it.
    UniqueHandle holder(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
    Send(WM_RANDOMSKIN);
    auto shown = test::TakeShownExceptions();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(L"Setting.ini"), std::wstring::npos) << shown[0];
}

TEST_F(MainFormTest, ASaveThatFailsOnceTheEndHasBegunOpensNoBox) {
    test::InstallExceptionRecorder();   // a box then would hold the end up until someone answered it
    const std::wstring file = dir.path() + L"Setting.ini";
    IniFile(file).WriteString(L"Options", L"Prefix", L"Mine");
    for (UINT ending : {UINT{WM_QUERYENDSESSION}, WM_QUITPROGRAM}) {
        Start();
        test::TakeShownExceptions();
        UniqueHandle holder(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
        Send(ending);   // each saves the options, which the file refuses
        form.reset();
        EXPECT_TRUE(test::TakeShownExceptions().empty()) << ending;
    }
}
