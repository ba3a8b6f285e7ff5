// End to end: the main dialog's keys, typed into the real program.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "base/text.h"
#include "base/window.h"
#include "resources/alarms_page_res.h"
#include "resources/resource.h"
#include "support/desktop.h"
#include "support/loopback_sntp.h"
#include "support/real_program.h"
#include "support/test_support.h"

using namespace vt;
using namespace vt::test;

namespace {

class DialogKeys : public testing::Test {
protected:
    void SetUp() override {
        // The program asks this loopback server, whatever host it is given.
        SetEnvironmentVariableW(L"VANTORIC_SNTP_PORT", std::to_wstring(timeServer.port()).c_str());
        EndStrayPrograms();
        SettingsIn(dir.path());
        // Two alarms, a month ahead, for the Alarms page's keys.
        WriteUtf16File(dir.File(L"alarms.ini"), L"[Alarm1]\r\nid=1\r\nType=Once\r\nEnabled=1\r\nMessageEn=1\r\n"
                                                L"Message=Far ahead\r\nDateTime=" + LocalTimeIn(30 * 86400) + L"\r\n"
                                                L"[Alarm2]\r\nType=Once\r\nMessage=Later\r\nDateTime=" + LocalTimeIn(31 * 86400));
        program = LaunchProgram();
        ASSERT_TRUE(program.process);
        ASSERT_TRUE(WaitUntil([&] { return Main() != nullptr; }, 30000));
    }
    void TearDown() override {
        QuitProgram();
        ExitCodeAfter(program, 10000);
        EndStrayPrograms();
        SetEnvironmentVariableW(L"VANTORIC_SNTP_PORT", nullptr);
    }
    static HWND Main() { return MainWindow(); }
    bool ShowDialog(UINT command = kShowMain) {
        PostMessageW(Main(), command, 0, 0);
        return WaitUntil([] { return IsWindowVisible(Main()) && GetForegroundWindow() == Main(); }, 10000);
    }

    // The Alarms page in front, its first row clicked: the list has the focus and the row is selected.
    static HWND AlarmListWithFocus() {
        HWND list = ChildById(Main(), IDC_AL_LVALARMS), tabs = nullptr;
        for (HWND c : ChildWindows(Main()))
            if (ClassOf(c) == L"SysTabControl32") tabs = c;
        if (!list || !tabs) return nullptr;
        // Along the tab strip until the "Alarms" tab is hit.
        const RECT strip = WindowRectOf(tabs);
        for (LONG x = strip.left + 8; x < strip.right && !IsWindowVisible(list); x += 12) {
            ClickAt({x, strip.top + 10});
            WaitUntil([&] { return IsWindowVisible(list) != FALSE; }, 300);
        }
        const RECT header = WindowRectOf(FindWindowExW(list, nullptr, L"SysHeader32", nullptr));
        // The "Alarm" column, past the check box; again until the settling page takes the click.
        const bool ready = WaitUntil([&] {
            ClickAt({WindowRectOf(list).left + 100, header.bottom + 8});
            return WaitUntil([&] { return FocusOf(list) == list && SelectedRow(list) == 0; }, 1000);
        }, 10000);
        return ready ? list : nullptr;
    }
    static LRESULT SelectedRow(HWND list) { return SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); }
    // F2 opened the editor on the selected alarm, and `key` closed it.
    static bool EditorClosedBy(WORD key) {
        HWND editor = nullptr;
        PressKeys({VK_F2});
        if (!WaitUntil([&] { return (editor = FindWindowW(L"#32770", L"Alarm")) && IsWindowVisible(editor); }, 10000)) return false;
        PressKeys({key});
        return WaitUntil([&] { return !IsWindowVisible(editor); }, 5000);
    }
    // Delete asked its question about `alarm`, answered No.
    bool DeleteAsksAbout(const std::wstring& alarm) {
        PressKeys({VK_DELETE});
        HWND question = nullptr;
        const std::wstring text = L"Delete Alarm \"" + alarm + L"\" ?";
        if (!WaitUntil([&] { return (question = ShownDialogSaying(program.id, text.c_str())) != nullptr; }, 5000)) return false;
        PressKeys({'N'});
        return WaitUntil([&] { return !IsWindow(question); }, 5000);
    }

    LoopbackSntpServer timeServer{[](const Bytes& r) { return std::optional<Bytes>(ServerReply(r, 30)); }};
    TempDir dir;
    Process program;
};

}  // namespace

TEST_F(DialogKeys, EscapeHidesTheDialog) {
    ASSERT_TRUE(ShowDialog());
    PressKeys({VK_ESCAPE});
    EXPECT_TRUE(WaitUntil([] { return !IsWindowVisible(Main()); }, 5000));
    EXPECT_EQ(ExitCodeAfter(program, 500), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(DialogKeys, CtrlHHidesTheDialog) {
    ASSERT_TRUE(ShowDialog());
    PressKeys({VK_CONTROL, 'H'});
    EXPECT_TRUE(WaitUntil([] { return !IsWindowVisible(Main()); }, 5000));
    EXPECT_EQ(ExitCodeAfter(program, 500), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(DialogKeys, AltF4ExitsAsTheMenuSays) {
    ASSERT_TRUE(ShowDialog());
    PressKeys({VK_MENU, VK_F4});
    EXPECT_EQ(ExitCodeAfter(program, 10000), 0u);
}

TEST_F(DialogKeys, F1OpensTheHelpFileBesideTheProgram) {
    ASSERT_TRUE(ShowDialog());
    PressKeys({VK_F1});
    // Wine's HTML Help viewer: its frame window, titled by the help file.
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(L"HH Parent", nullptr) != nullptr; }, 15000));
    HWND viewer = FindWindowW(L"HH Parent", nullptr);
    wchar_t title[128] = L"";
    GetWindowTextW(viewer, title, 128);
    EXPECT_STREQ(title, L"Vantoric Help");
    PostMessageW(viewer, WM_CLOSE, 0, 0);
}

TEST_F(DialogKeys, EnterInTheServerBoxGetsTheTimeOfThatServer) {
    ASSERT_TRUE(ShowDialog(WM_USER + 102));   // "Atomic Clock...": the dialog on that page
    HWND page = nullptr;
    while ((page = FindWindowExW(Main(), page, L"#32770", nullptr)) && !GetDlgItem(page, IDC_CBSERVER)) {}
    HWND edit = FindWindowExW(GetDlgItem(page, IDC_CBSERVER), nullptr, L"Edit", nullptr);
    // Keys go where the focus is: the click is repeated until the box has it.
    ASSERT_TRUE(WaitUntil([&] {
        ClickAt(CentreOf(WindowRectOf(edit)));
        return WaitUntil([&] { return FocusOf(edit) == edit; }, 500);
    }, 10000));
    PressKeys({VK_END});
    PressKeys({VK_SHIFT, VK_HOME});
    for (const wchar_t* c = L"127.0.0.1"; *c; ++c) PressKeys({static_cast<WORD>(LOBYTE(VkKeyScanW(*c)))});
    // Another process's edit tells its text only when asked (its window text is the one it was made with).
    auto typed = [&] {
        wchar_t text[32] = L"";
        SendMessageW(edit, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    ASSERT_TRUE(WaitUntil([&] { return typed() == L"127.0.0.1"; }, 5000)) << Narrow(typed());
    PressKeys({VK_RETURN});
    // Get Time asked the server typed, 30 seconds ahead of this machine.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(GetDlgItem(page, IDC_LBDIFF)).rfind(L"- 00:00:", 0) == 0; }, 10000));
    EXPECT_EQ(timeServer.requests(), 1);
}

// Closing the alarm editor gives the main dialog its activation back, and the delete question gives the list
// its focus back: the list's keys work at once. The editor's OK keeps the saved alarm selected.
TEST_F(DialogKeys, F2EscDeleteNoDownDeleteNoF2EnterDelete) {
    ASSERT_TRUE(ShowDialog());
    HWND list = AlarmListWithFocus();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(EditorClosedBy(VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == Main() && FocusOf(list) == list; }, 5000))
        << "in front: " << Narrow(ClassOf(GetForegroundWindow())) << ", focus: " << Narrow(ClassOf(FocusOf(list)));
    EXPECT_EQ(SelectedRow(list), 0);
    ASSERT_TRUE(DeleteAsksAbout(L"Far ahead"));
    PressKeys({VK_DOWN});
    ASSERT_TRUE(DeleteAsksAbout(L"Later"));
    ASSERT_TRUE(EditorClosedBy(VK_RETURN));
    EXPECT_TRUE(DeleteAsksAbout(L"Later"));
}
