// End to end: the quit message ends the program within a second, whatever it is doing at that moment;
// the quit message and the end of the session inside each nested loop the program runs (message boxes,
// menus, modal dialogs) end it cleanly, with its files whole.
#include <gtest/gtest.h>

#include "support/loopback_sntp.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "base/text.h"
#include "resources/alarms_page_res.h"
#include "resources/resource.h"
#include "support/desktop.h"
#include "support/loopback_server.h"
#include "support/real_program.h"
#include "support/test_support.h"

using namespace vt;
using namespace vt::test;

namespace {

constexpr DWORD kQuitBudgetMs = 1000;

class QuitIn : public testing::Test {
protected:
    void SetUp() override { key_ = FreshSettingsIn(dir_.path()); }
    void TearDown() override {
        SetFileAttributesW(dir_.File(L"alarms.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(dir_.File(L"Setting.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        if (p_.process && WaitForSingleObject(p_.process.get(), 0) != WAIT_OBJECT_0) TerminateProcess(p_.process.get(), 9);
        EndStrayPrograms();
        SetEnvironmentVariableW(L"VANTORIC_WEATHER_HOST", nullptr);
        SetEnvironmentVariableW(L"VANTORIC_SNTP_PORT", nullptr);
        ForgetSettings();
    }
    void Start() {
        p_ = LaunchProgram();
        ASSERT_TRUE(p_.process);
        ASSERT_TRUE(WaitUntil([&] { return (main_ = MainWindow()) != nullptr; }, 30000));
        // Up and running: the taskbar clock shows, and the desktop has settled after the start.
        ASSERT_NE(WaitForShownClock(), nullptr);
        Sleep(1000);
    }
    // Posts the quit message; the exit code is checked, and how long the process took to end returned.
    DWORD QuitNow() {
        PostMessageW(main_, kQuitProgram, 0, 0);
        const DWORD start = GetTickCount();
        const DWORD code = ExitCodeAfter(p_, 15000);
        const DWORD took = GetTickCount() - start;
        std::printf("ended after %lu ms\n", static_cast<unsigned long>(took));
        EXPECT_EQ(code, 0u);
        return took;
    }
    // Starts the program, brings it into a state and quits it. Wine takes a while to tear down shown
    // windows when the machine is loaded: an attempt over the budget gets up to two more tries, and a program
    // that waits on something fails all three.
    // `prepare` runs before each start.
    void ExpectQuitInTime(const std::function<void()>& enter, const std::function<void()>& prepare = {}) {
        DWORD best = INFINITE;
        for (int attempt = 0; attempt < 3 && best > kQuitBudgetMs; ++attempt) {
            if (attempt) EndStrayPrograms();
            if (prepare) prepare();
            Start();
            if (HasFatalFailure()) return;
            enter();
            if (HasFatalFailure()) return;
            best = std::min(best, QuitNow());
        }
        EXPECT_LE(best, kQuitBudgetMs);
    }
    enum class Ending { Quit, EndSession };
    // Ends the program the way the user's quit or the end of the session does; it must exit by itself.
    void EndBy(Ending how) {
        if (how == Ending::Quit) {
            PostMessageW(main_, kQuitProgram, 0, 0);
        } else {
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(main_, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer);
            SendMessageTimeoutW(main_, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer);
        }
        EXPECT_EQ(ExitCodeAfter(p_, 15000), 0u);
    }
    // The files the program keeps are whole: each line a section, a value or a comment, no stray bytes.
    void ExpectFilesWhole() {
        for (const wchar_t* name : {L"alarms.ini", L"Setting.ini"}) {
            const std::string bytes = ReadFileBytes(dir_.File(name));
            if (bytes.empty()) continue;
            std::wstring text;
            if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
                text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
            else
                text.assign(bytes.begin(), bytes.end());
            size_t start = 0;
            while (start < text.size()) {
                size_t end = text.find(L'\n', start);
                if (end == std::wstring::npos) end = text.size();
                std::wstring line = text.substr(start, end - start);
                if (!line.empty() && line.back() == L'\r') line.pop_back();
                start = end + 1;
                if (line.empty() || line[0] == L';') continue;
                EXPECT_TRUE((line.front() == L'[' && line.back() == L']') || line.find(L'=') != std::wstring::npos)
                    << Narrow(name) << ": " << Narrow(line);
                EXPECT_EQ(line.find(L'\0'), std::wstring::npos) << Narrow(name);
            }
        }
        if (!alarms_.empty()) {
            EXPECT_NE(ReadFileBytes(dir_.File(L"alarms.ini")).find(Utf16Bytes(L"Message=Quit now")), std::string::npos)
                << "the alarm was lost";
        }
    }
    // Starts the program, brings it into a nested loop and ends it there: once by the end of the session,
    // once by the quit message. `prepare` runs before each start.
    void ExpectCleanEndInside(const std::function<void()>& enter, const std::function<void()>& prepare = {}) {
        for (Ending how : {Ending::EndSession, Ending::Quit}) {
            SCOPED_TRACE(how == Ending::Quit ? "the quit message" : "the end of the session");
            EndStrayPrograms();
            if (prepare) prepare();
            Start();
            if (HasFatalFailure()) return;
            enter();
            if (HasFatalFailure()) return;
            EndBy(how);
            ExpectFilesWhole();
        }
    }
    // One alarm due in `seconds`, with `keys` added to its section; the file as the program writes it.
    void WriteAlarm(int seconds, const std::wstring& keys, bool readOnly = false) {
        const std::wstring path = dir_.File(L"alarms.ini");
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        alarms_ = L"[Alarm1]\r\nid=1\r\nType=Once\r\nDateTime=" + LocalTimeIn(seconds) +
                  L"\r\nEnabled=1\r\nMessage=Quit now\r\n" + keys;
        WriteUtf16File(path, alarms_);
        if (readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    // The alarm window of the alarm above, once it rang.
    HWND WaitForAlarmWindow() {
        HWND w = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            return (w = ShownWindowOf(p_.id, L"#32770", [](HWND d) { return ChildById(d, IDC_BREMIND) != nullptr; })) != nullptr;
        }, 20000)) << "no alarm window";
        return w;
    }
    // With one alarm stored, the main dialog shown: `enter` brings a nested loop up from its alarm list.
    void ExpectCleanEndFromAlarmList(const std::function<void(HWND)>& enter) {
        WriteAlarm(3600, L"MessageEn=1\r\n");
        ExpectCleanEndInside([&] {
            PostMessageW(main_, kShowMain, 0, 0);
            HWND list = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                return IsWindowVisible(main_) && (list = ChildById(main_, IDC_AL_LVALARMS)) != nullptr;
            }, 10000));
            enter(list);
            if (!HasFatalFailure()) Sleep(300);
        });
    }
    void WaitForMenu() { ASSERT_TRUE(WaitUntil([&] { return ShownMenuOf(p_.id) != nullptr; }, 10000)) << "no menu"; }

    std::wstring alarms_;
    TempDir dir_;
    RegKey key_;
    Process p_;
    HWND main_ = nullptr;
};

}  // namespace

TEST_F(QuitIn, TheMainDialog) {
    ExpectQuitInTime([&] {
        PostMessageW(main_, kShowMain, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }, 10000));
        Sleep(300);
    });
}

TEST_F(QuitIn, AnSntpQueryToASilentServer) {
    LoopbackSntpServer server([](const Bytes&) { return std::optional<Bytes>{}; });   // never answers
    ASSERT_NE(server.port(), 0);
    SetEnvironmentVariableW(L"VANTORIC_SNTP_PORT", std::to_wstring(server.port()).c_str());
    StoreTimeServer(key_, L"127.0.0.1");
    ExpectQuitInTime([&] {
        const int asked = server.requests();
        PostMessageW(main_, WM_USER + 102, 0, 0);   // WM_SYNCTIME: the atomic clock page in front
        HWND get = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) && (get = ChildById(main_, IDC_BGET)) != nullptr; }, 10000));
        PostMessageW(GetParent(get), WM_COMMAND, MAKEWPARAM(IDC_BGET, BN_CLICKED), reinterpret_cast<LPARAM>(get));
        ASSERT_TRUE(WaitUntil([&] { return server.requests() > asked; }, 10000)) << "the query never left";
    });
}

TEST_F(QuitIn, AWeatherRequestToASilentServer) {
    LoopbackServer server([](const std::string&) {
        return With(Reply("<weather/>"), [](ServedReply& r) { r.delayMs = 60000; });
    });
    SetEnvironmentVariableW(L"VANTORIC_WEATHER_HOST", server.HostAndPort().c_str());
    StoreWeatherPlace(key_, L"Paris, France");
    ExpectQuitInTime([&] {
        const size_t asked = server.Requests().size();
        ASSERT_TRUE(WaitUntil([&] { return server.Requests().size() > asked; }, 30000)) << "the weather was never asked";
        Sleep(300);
    });
}

TEST_F(QuitIn, TheAlarmWindowWithItsSound) {
    ExpectQuitInTime([&] {
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogOf(p_.id) != nullptr; }, 20000)) << "no alarm window";
        Sleep(300);
    }, [&] {
        WriteUtf16File(dir_.File(L"alarms.ini"),
                       L"[Alarm1]\r\nid=1\r\nType=Once\r\nDateTime=" + LocalTimeIn(6) +
                           L"\r\nEnabled=1\r\nMessageEn=1\r\nMessage=Quit now\r\nSoundEn=1\r\nSoundLoop=1\r\n"
                           L"SoundFile=" + DistDir() + L"Sounds\\Chime.wav\r\n");
    });
}

TEST_F(QuitIn, TheAlarmEditor) {
    ExpectQuitInTime([&] {
        Sleep(1000);
        PostMessageW(main_, WM_USER + 113, 0, 0);   // WM_NEWALARM
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogOf(p_.id) != nullptr; }, 10000)) << "no editor";
        Sleep(300);
    });
}

// Nested loops: a quit or the end of the session inside each must wait for the code that runs the
// loop to return before anything it uses is destroyed.

TEST_F(QuitIn, TheAlarmChecksErrorBox) {
    // The alarm rings but its next state cannot be written: the check reports it from inside itself.
    ExpectCleanEndInside([&] {
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogSaying(p_.id, L"could not be saved to") != nullptr; }, 20000))
            << "no error box";
        Sleep(300);
    }, [&] { WriteAlarm(5, L"MessageEn=0\r\n", true); });
}

TEST_F(QuitIn, TheOneReportOfManyBrokenAlarms) {
    // 300 broken sections, one box for all; the quit sent while it is up opens no box for the others.
    std::wstring text;
    for (int i = 1; i <= 300; ++i) text += L"[Alarm" + std::to_wstring(i) + L"]\r\nDateTime=broken\r\n";
    WriteUtf16File(dir_.File(L"alarms.ini"), text);
    p_ = LaunchProgram();
    ASSERT_TRUE(WaitUntil([&] { return ShownDialogSaying(p_.id, L"and 297 more") != nullptr; }, 30000)) << "no report";
    ASSERT_TRUE(main_ = MainWindow());
    QuitNow();
}

TEST_F(QuitIn, TheExceptionDisplay) {
    // A switch saves the options, and the settings file refuses the save.
    ExpectCleanEndInside([&] {
        PostMessageW(main_, kSetShowDate, 1, 0);
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogSaying(p_.id, L"could not be saved") != nullptr; }, 10000))
            << "no error box";
        Sleep(300);
    }, [&] {
        const std::wstring settings = dir_.File(L"Setting.ini");
        SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteFileBytes(settings, "[Options]\r\n");
        SetFileAttributesW(settings.c_str(), FILE_ATTRIBUTE_READONLY);
    });
}

TEST_F(QuitIn, TheSnoozeMenu) {
    ExpectCleanEndInside([&] {
        HWND alarm = WaitForAlarmWindow();
        ASSERT_TRUE(alarm);
        HWND snooze = ChildById(alarm, IDC_BREMIND);
        PostMessageW(snooze, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        WaitForMenu();
        Sleep(300);
    }, [&] { WriteAlarm(5, L"MessageEn=1\r\n"); });
}

TEST_F(QuitIn, TheEditorOpenedFromAnAlarmWindow) {
    ExpectCleanEndInside([&] {
        HWND alarm = WaitForAlarmWindow();
        ASSERT_TRUE(alarm);
        PostMessageW(alarm, WM_COMMAND, MAKEWPARAM(IDC_IMGEDIT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(ChildById(alarm, IDC_IMGEDIT)));
        ASSERT_TRUE(WaitUntil([&] {
            return !IsWindowVisible(alarm) && ShownWindowOf(p_.id, L"#32770") != nullptr;
        }, 10000)) << "no editor";
        Sleep(300);
    }, [&] { WriteAlarm(5, L"MessageEn=1\r\n"); });
}

TEST_F(QuitIn, TheAlarmWindowsBoxInsideTheEditor) {
    // The editor runs its own loop; the alarm rings inside it, and its window's edit button answers with
    // a box of its own: two loops deep.
    ExpectCleanEndInside([&] {
        PostMessageW(main_, WM_USER + 113, 0, 0);   // WM_NEWALARM
        HWND alarm = WaitForAlarmWindow();
        ASSERT_TRUE(alarm);
        PostMessageW(alarm, WM_COMMAND, MAKEWPARAM(IDC_IMGEDIT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(ChildById(alarm, IDC_IMGEDIT)));
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogSaying(p_.id, L"close alarm dialog") != nullptr; }, 10000))
            << "no box";
        Sleep(300);
    }, [&] { WriteAlarm(6, L"MessageEn=1\r\n"); });
}

TEST_F(QuitIn, TheCalendarsDayMenu) {
    WriteAlarm(3600, L"MessageEn=1\r\n");   // a marked day
    ExpectCleanEndInside([&] {
        PostMessageW(main_, WM_USER + 111, 0, 0);   // WM_CALENDAR: shows it
        HWND calendar = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (calendar = ShownWindowOf(p_.id, L"TfrmCalendar2")) != nullptr; }, 10000))
            << "no calendar";
        PostMessageW(calendar, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(calendar), MAKELPARAM(-1, -1));
        WaitForMenu();
        Sleep(300);
    });
}

TEST_F(QuitIn, TheTrayMenu) {
    ExpectCleanEndInside([&] {
        PostMessageW(main_, WM_APP + 1, 1, WM_RBUTTONUP);   // the tray icon's right click
        WaitForMenu();
        Sleep(300);
    });
}

TEST_F(QuitIn, TheQuickMenu) {
    ExpectCleanEndInside([&] {
        PostMessageW(main_, WM_USER + 112, 0, 0);   // WM_FASTMENU, as the taskbar clock asks for it
        WaitForMenu();
        Sleep(300);
    });
}

TEST_F(QuitIn, TheAlarmEditorAtEitherEnd) {
    ExpectCleanEndInside([&] {
        PostMessageW(main_, WM_USER + 113, 0, 0);   // WM_NEWALARM
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogOf(p_.id) != nullptr; }, 10000)) << "no editor";
        Sleep(300);
    });
}

TEST_F(QuitIn, TheAlarmsPagesMenu) {
    ExpectCleanEndFromAlarmList([&](HWND list) {
        PostMessageW(GetParent(list), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
        WaitForMenu();
    });
}

TEST_F(QuitIn, TheAlarmsPagesDeleteQuestion) {
    ExpectCleanEndFromAlarmList([&](HWND list) {
        // The first row by the keyboard, then the Delete key asks first.
        PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_TRUE(WaitUntil([&] { return ShownDialogSaying(p_.id, L"Delete Alarm") != nullptr; }, 10000)) << "no question";
    });
}

TEST_F(QuitIn, TheForecastWidgetsMenu) {
    ExpectCleanEndInside([&] {
        PostMessageW(main_, WM_COMMAND, IDM_FORECAST, 0);
        HWND widget = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (widget = ShownWindowOf(p_.id, L"TfrmNimbrel")) != nullptr; }, 10000))
            << "no forecast widget";
        PostMessageW(widget, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(widget), -1);
        WaitForMenu();
        Sleep(300);
    });
}
