// The alarm window from the keyboard: keys go through the program's message loop road (the dialog
// manager of the alarm windows), as a person presses them.
#include <gtest/gtest.h>

#include "alarms/alarm_fakes.h"
#include "alarms/alarm_window.h"
#include "base/text.h"
#include "fakes.h"
#include "resources/alarms_page_res.h"
#include "support/test_support.h"

using namespace vt;
using namespace vt::test;

namespace {

// The snooze menu: counts its openings and answers with one row.
class CountingMenus final : public IPopupMenus {
public:
    int opened = 0;
    UINT answer = 0;
    UINT Popup(HMENU, HWND, POINT, bool) override {
        ++opened;
        return answer;
    }
};

class AlarmWindowKeys : public testing::Test, protected StoredAlarmsAndSound {
protected:
    FakeWindowHost host;
    TAlarmWindows list;
    AlarmWindowDeps deps{&alarms, &sound, nullptr, nullptr};
    CountingMenus menus;
    TfrmOnAlarm* window = nullptr;
    HWND form = nullptr;
    TTmqCustomButton* snooze = nullptr;

    virtual int RungAlarm() { return 0; }   // the test window
    void SetUp() override {
        window = TfrmOnAlarm::Open(deps, host, host, list, AlarmWindowRequest{RungAlarm(), 0, L"Call home"});
        ASSERT_NE(window, nullptr);
        form = window->hwnd();
        HWND button = GetDlgItem(form, IDC_BREMIND);
        snooze = reinterpret_cast<TTmqCustomButton*>(GetWindowLongPtrW(button, GWLP_USERDATA));
        ASSERT_NE(snooze, nullptr);
        snooze->Menus = &menus;
        SetForegroundWindow(form);
    }
    void TearDown() override {
        if (IsWindow(form)) snooze->Menus = &TrackedPopupMenus();
    }
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (list.PreTranslate(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void Post(UINT message, UINT key, LPARAM flags = 0) {
        const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(GetFocus() ? GetFocus() : form, message, key, scan | 1 | flags);
    }
    void Key(UINT key) {
        Post(WM_KEYDOWN, key);
        Post(WM_KEYUP, key, LPARAM{3} << 30);
        Pump();
    }
    // Tab until the control (the snooze button if none) has the focus.
    void TabToSnooze(HWND control = nullptr) {
        if (!control) control = snooze->hwnd();
        for (int i = 0; i < 6 && GetFocus() != control; ++i) Key(VK_TAB);
        ASSERT_EQ(GetFocus(), control);
    }
    size_t Row(const wchar_t* caption) const {
        for (size_t i = 0; i < kReminderIntervals.size(); ++i)
            if (kReminderIntervals[i].caption == caption) return i;
        return 0;
    }
};

// The window of an auto-delete Once alarm that rang.
class RungAlarmKeys : public AlarmWindowKeys {
protected:
    int id = 0;
    int AddOnce(const wchar_t* message) {
        TAlRecord a;
        a.Type = L"Once";
        a.Message = message;
        a.AutoDelete = true;
        return alarms.AddAlarm(a);
    }
    int RungAlarm() override { return id = AddOnce(L"Call home"); }
    void Snooze() {
        TabToSnooze();
        menus.answer = static_cast<UINT>(IDM_REMIND_FIRST + Row(L"5 min"));
        Key(VK_RETURN);
        EXPECT_EQ(window->RemindCaption(), L"Remind again in none") << "shown as stored";
    }
    void Ok() {
        TabToSnooze(GetDlgItem(form, IDOK));
        Key(VK_RETURN);
        EXPECT_FALSE(IsWindow(form));
    }
};

}  // namespace

TEST_F(AlarmWindowKeys, EnterOnTheSnoozeButtonOpensTheSnoozeMenu) {
    TabToSnooze();
    menus.answer = static_cast<UINT>(IDM_REMIND_FIRST + Row(L"10 min"));
    Key(VK_RETURN);
    EXPECT_EQ(menus.opened, 1);
    ASSERT_TRUE(IsWindow(form)) << "Enter on the snooze button is not OK";
    EXPECT_EQ(window->RemindCaption(), L"Remind again in 10 min");
    EXPECT_EQ(window->OkCaption(), L"Postpone");
}

TEST_F(AlarmWindowKeys, SpaceOnTheSnoozeButtonOpensTheSnoozeMenu) {
    TabToSnooze();
    menus.answer = static_cast<UINT>(IDM_REMIND_FIRST + Row(L"1 hour"));
    Key(VK_SPACE);
    EXPECT_EQ(menus.opened, 1);
    EXPECT_EQ(window->RemindCaption(), L"Remind again in 1 hour");
}

TEST_F(AlarmWindowKeys, EnterOnTheOkButtonStillClosesTheWindow) {
    TabToSnooze();
    Key(VK_TAB);   // on to the edit picture, then OK
    Key(VK_TAB);
    ASSERT_EQ(GetFocus(), GetDlgItem(form, IDOK));
    EXPECT_FALSE(snooze->DefaultNow()) << "the focus on another button takes Enter from it";
    Key(VK_RETURN);
    EXPECT_EQ(menus.opened, 0);
    EXPECT_FALSE(IsWindow(form));
    EXPECT_EQ(sound.stops, 1);
}

// A button set to cancel the form takes Esc before the window's own Esc (which closes like OK).
// Esc does what OK does also while the message has the focus (an edit of many lines would close the
// window as the close box does, the sound still playing).
TEST_F(AlarmWindowKeys, EscInTheMessageClosesLikeOk) {
    SetFocus(GetDlgItem(form, IDC_MMMESSAGE));
    ASSERT_EQ(GetFocus(), GetDlgItem(form, IDC_MMMESSAGE));
    Key(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(form));
    EXPECT_EQ(sound.stops, 1);
}

TEST_F(AlarmWindowKeys, EscReachesAButtonThatCancels) {
    TabToSnooze();
    snooze->Cancel = true;
    Key(VK_ESCAPE);
    EXPECT_EQ(menus.opened, 1);
    EXPECT_TRUE(IsWindow(form));
    snooze->Cancel = false;
    Key(VK_ESCAPE);
    EXPECT_EQ(menus.opened, 1);
    EXPECT_FALSE(IsWindow(form));
}

TEST_F(AlarmWindowKeys, TheCaptionsAcceleratorOpensTheSnoozeMenu) {
    SetWindowTextW(snooze->hwnd(), L"&Remind again in none");
    Post(WM_SYSCHAR, L'r', LPARAM{1} << 29);   // Alt+R
    Pump();
    EXPECT_EQ(menus.opened, 1);
}

// Deleted on the alarms page, and a new alarm took its number: the old window leaves that one alone.
TEST_F(RungAlarmKeys, OldWindowLeavesTheAlarmThatTookItsNumber) {
    alarms.DeleteAlarm(id);
    ASSERT_EQ(AddOnce(L"Dentist"), id);
    Snooze();
    Ok();
    EXPECT_EQ(alarms.ReadAlarm(id).Message, L"Dentist");
    EXPECT_EQ(alarms.ReadAlarm(id).RDateTime, 0.0);
}

// Moved to tomorrow in the editor while its window was up (the save enables it again): the window leaves it.
TEST_F(RungAlarmKeys, OldWindowLeavesTheAlarmTheUserRescheduled) {
    TAlRecord moved = alarms.ReadAlarm(id);
    moved.DateTime = now.Now() + 1;
    moved.Enabled = true;
    ASSERT_TRUE(alarms.UpdateAlarm(moved));
    Ok();
    EXPECT_EQ(Ms(alarms.ReadAlarm(id).DateTime), Ms(moved.DateTime));
}

// alarms.ini read-only: the snooze is reported, and OK keeps the alarm once the file can be written.
TEST_F(RungAlarmKeys, RefusedSnoozeIsReportedAndKeepsTheAlarm) {
    const std::wstring file = alarms.Path();
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    Snooze();
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    Ok();
    EXPECT_EQ(host.boxes, std::vector<std::wstring>{L"The reminder could not be saved to " + file + L": " +
                                                    SystemErrorText(ERROR_ACCESS_DENIED)});
    EXPECT_EQ(alarms.ReadAlarm(id).id, id) << "deleted though its reminder was never stored";
}
