/*
 * Drives the real window-based alarm editor, TfrmAlarm, with the messages a user's clicks, choices
 * and keys would send. Each test then checks both what the controls show and what the TAlarms list
 * writes to its ini file. The Editor fixture builds a temporary program folder holding sounds and
 * the shipped icons, a temporary settings folder, and a fake clock at kNow. It also serves as the
 * editor's host and its dialog provider: it records every question asked and answers with
 * `answer`. The tests cover opening new and stored alarms, refusals, deleting, failed saves, sound
 * preview, the icon menu, returning focus to the owner, tearing the editor down inside its modal
 * loop, and layout.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "alarms/alarm_fakes.h"
#include "alarms/alarm_editor.h"
#include "base/handles.h"
#include "base/text.h"
#include "base/unwind.h"
#include "resources/alarm_editor_res.h"
#include "support/layout_check.h"
#include "support/test_support.h"

using namespace vt;
using vt::test::At;
using vt::test::FakeNow;
using vt::test::Ms;

namespace {
// Wednesday 10 June 2026, 10:20:30.
const TDateTime kNow = At(2026, 6, 10, 10, 20, 30);

// Records what the editor asks of the sound preview, so the tests can check the played paths, the
// volumes set, and how many times playing was stopped.
class FakeSound final : public ISoundPreview {
public:
    void SetVolumePercent(int percent) override { volumes.push_back(percent); }
    void Play(const std::wstring& path) override { played.push_back(path); }
    void Stop() override { ++stops; }
    std::vector<int> volumes;
    std::vector<std::wstring> played;
    int stops = 0;
};

// One call to Ask: its text, caption and message-box flags.
struct Shown {
    std::wstring text, caption;
    UINT flags;
};

// Reads at most 4095 characters of a window's text.
std::wstring Text(HWND h) {
    wchar_t buf[4096] = L"";
    GetWindowTextW(h, buf, 4096);
    return buf;
}
bool Checked(HWND h) { return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// Checks only the control's own WS_VISIBLE bit, so a control on a hidden page or form still counts
// as shown.
bool Shows(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }
int Selected(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

// What a mouse click on a button sends to its page: check boxes toggle first, radio buttons check.
void Click(HWND button) {
    // A BN_CLICKED sent directly does not make the control toggle itself, so an auto check box is
    // toggled here first. The notification goes to the button's parent page, not to the form.
    const LONG type = GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX) SendMessageW(button, BM_SETCHECK, Checked(button) ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}
// CB_SETCURSEL sends no notification, so the CBN_SELCHANGE the user's choice would cause is sent
// by hand.
void Choose(HWND combo, int index) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}
// Sets the picker's value. The tests then press OK, and the save picks up the new value.
void SetPicker(HWND picker, TDateTime value) {
    SYSTEMTIME st = DateTimeToSystemTime(value);
    SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}
TDateTime Picker(HWND picker) {
    SYSTEMTIME st{};
    SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return SystemTimeToDateTime(st);
}
// Name of the first selected sound, or empty when nothing is selected.
std::wstring SelectedSound(HWND list) {
    const int i = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (i < 0) return L"";
    wchar_t name[MAX_PATH] = L"";
    ListView_GetItemText(list, i, 0, name, MAX_PATH);
    return name;
}
// Selects the item with this name and deselects every other. An empty name, which matches no item,
// clears the selection.
void SelectSound(HWND list, const std::wstring& name) {
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = L"";
        ListView_GetItemText(list, i, 0, text, MAX_PATH);
        ListView_SetItemState(list, i, name == text ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

// Test fixture acting as both the editor's host and its dialog provider; members are destroyed in
// reverse order, so the form, declared last, goes before the list, clock and sound it was given.
struct Editor : IAlarmEditorHost, IEditorDialogs {
    // "read me.txt" is there to show that only .wav and .mp3 files get listed. The shipped icons
    // are copied in, and each of the iconCopies adds one more copy of the first icon, named
    // extra0.png and so on.
    explicit Editor(int iconCopies = 0) : clock(kNow) {
        CreateDirectoryW((program.path() + L"Sounds").c_str(), nullptr);
        CreateDirectoryW((program.path() + L"Icons").c_str(), nullptr);
        for (const wchar_t* name : {L"b.wav", L"a.wav", L"c.mp3", L"read me.txt"})
            test::WriteFileBytes(program.path() + L"Sounds\\" + name, "RIFF");
        const std::wstring shipped = test::DistDir() + L"Icons\\";
        std::vector<std::wstring> icons = ListIconFiles(shipped);
        for (const std::wstring& name : icons)
            CopyFileW((shipped + name).c_str(), (program.path() + L"Icons\\" + name).c_str(), FALSE);
        for (int i = 0; i < iconCopies; ++i)
            CopyFileW((shipped + icons.front()).c_str(),
                      (program.path() + L"Icons\\extra" + std::to_wstring(i) + L".png").c_str(), FALSE);
        // The alarm list reads and writes alarms.ini in the settings folder, which does not exist
        // until the first save. Its firing callback does nothing.
        list = std::make_unique<TAlarms>(settings.File(L"alarms.ini"), clock, [](const TAlRecord&) {}, errors);
        // A hidden popup window that serves as the editor's owner.
        owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // The form needs the clock, the program folder, this fixture twice (as host and as dialog
        // provider) and the sound fake, so it is built last.
        form = std::make_unique<TfrmAlarm>(clock, program.path(), *this, *this, sound);
        EXPECT_TRUE(form->Create());
    }
    ~Editor() {
        // The form is destroyed first, while the owner it belongs to still exists.
        form.reset();
        DestroyWindow(owner);
    }
    TAlarms* AlarmList() override { return list.get(); }
    int CategoryFilter() override { return filter; }
    int SelectedAlarmRow() override { return row; }
    void SelectAlarmRow(int r) override { selectedRows.push_back(r); }
    void AlarmSaved(int id) override { savedIds.push_back(id); }
    HWND EditorOwner() override { return owner; }
    // No folder or file dialog is ever shown; both report that the user cancelled.
    bool BrowseFolder(HWND, std::wstring&) override { return false; }
    bool OpenFile(HWND, std::wstring&, const std::wstring&) override { return false; }
    // Records the question and returns whatever answer the test has set.
    int Ask(HWND, const std::wstring& text, const std::wstring& caption, UINT flags) override {
        shown.push_back({text, caption, flags});
        return answer;
    }
    // lParam 0 marks the command as coming from the keyboard or the dialog manager rather than
    // from a button's window.
    void Ok() { SendMessageW(form->hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
    void Cancel() { SendMessageW(form->hwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
    std::wstring Sounds() const { return program.path() + L"Sounds\\"; }
    int AddStored(TAlRecord alarm) {
        list->AddAlarm(alarm);
        // Takes the new alarm's id from the last entry in the schedule.
        return list->AlarmSchedule().back().id;
    }

    test::TempDir program, settings;
    FakeNow clock;
    test::FakeErrors errors;
    std::unique_ptr<TAlarms> list;
    FakeSound sound;
    HWND owner{};
    int filter = 0, row = -1, answer = IDOK;
    std::vector<int> selectedRows, savedIds;
    std::vector<Shown> shown;
    std::unique_ptr<TfrmAlarm> form;
};

// A stored Daily alarm for Monday to Friday at 07:30. Its reminder, 17 minutes before, matches no
// band. It is stored disabled, with custom volume 40, 3 repeats and the standby shutdown action.
TAlRecord StoredDaily() {
    TAlRecord a;
    a.Type = L"Daily";
    a.Weeks = L"0111110";
    a.DateTime = At(2026, 6, 11, 7, 30);
    a.RDateTime = a.DateTime - 17 * kOneMinute;
    a.Message = L"Stand up";
    a.MessageEn = true;
    a.Enabled = false;
    a.SoundEn = true;
    a.SoundCustVol = true;
    a.SoundVolume = 40;
    a.SoundTimes = 3;
    a.SoundPause = 2;
    a.ShutdownEn = true;
    a.ShutDown = L"standby";
    a.Icon = 7;
    a.AlLabel = 2;
    a.AfterTime = kDefaultAfterTime;
    a.BeforeTime = kDefaultBeforeTime;
    return a;
}
}  // namespace

// Once created, the form stays hidden until it is opened. Its client area is 528 by 322, with
// three tabs. The combos are filled at creation: 11 categories, 7 reminder entries and 3 window
// styles.
TEST(TfrmAlarm, HiddenFormWithTabsButtonsAndClientSize) {
    Editor e;
    TfrmAlarm& f = *e.form;
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(Text(f.hwnd()), L"Alarm");
    RECT rc{};
    GetClientRect(f.hwnd(), &rc);
    EXPECT_EQ(rc.right, 528);
    EXPECT_EQ(rc.bottom, 322);
    EXPECT_EQ(SendMessageW(f.PageControl, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(f.bDelete), L"Delete");
    EXPECT_EQ(Text(f.bOK), L"OK");
    EXPECT_EQ(Text(f.bCancel), L"Cancel");
    EXPECT_EQ(f.grpnMessage.Caption, L"      Display the message");
    EXPECT_EQ(f.grpnAlarm.BeginColor, 10329505u);
    EXPECT_EQ(SendMessageW(f.cbAlarmsCategory, CB_GETCOUNT, 0, 0), 11);
    EXPECT_EQ(SendMessageW(f.cbReminder, CB_GETCOUNT, 0, 0), 7);
    EXPECT_EQ(SendMessageW(f.cbWinStyle, CB_GETCOUNT, 0, 0), 3);
    for (HWND h : {f.mmMessage, f.dtTime, f.dtOnceDate, f.chbSat, f.cbWeekly, f.sedMonthly, f.cbAnnualy, f.sedRegular,
                   f.dtRegular, f.sedHourly, f.dtAfter, f.dtBefore, f.lvSound, f.trbVolume, f.rbAcMonitor, f.chbForceClose,
                   f.bOpenVideoFile, f.bOpenMyMusicFile})
        EXPECT_TRUE(h);
    // The video-file button exists but is never made visible.
    EXPECT_FALSE(Shows(f.bOpenVideoFile));
}

// The weekday combo starts at Sunday, which the Windows locale calls LOCALE_SDAYNAME7, and the
// month combo runs from January to December. Both start with their first item selected.
TEST(TfrmAlarm, MonthAndDayNamesOfTheLocaleSundayFirst) {
    Editor e;
    TfrmAlarm& f = *e.form;
    f.FillMonthAndDayNames();
    ASSERT_EQ(SendMessageW(f.cbAnnualy, CB_GETCOUNT, 0, 0), 12);
    ASSERT_EQ(SendMessageW(f.cbWeekly, CB_GETCOUNT, 0, 0), 7);
    wchar_t first[64] = L"";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME7, first, 64);
    wchar_t item[64] = L"";
    SendMessageW(f.cbWeekly, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, first);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME12, first, 64);
    SendMessageW(f.cbAnnualy, CB_GETLBTEXT, 11, reinterpret_cast<LPARAM>(item));
    EXPECT_STREQ(item, first);
    EXPECT_EQ(Selected(f.cbWeekly), 0);
    EXPECT_EQ(Selected(f.cbAnnualy), 0);
}

// A new alarm proposes the next minute, 10:21. It lists the three sound files, with the text file
// left out, and puts it in the category the host is filtering on. After OK, the date comes from
// the date picker and the time from the time picker, and the host is told the new id, 1. The
// default action is stored as the word "shutdown".
TEST(TfrmAlarm, NewAlarmShowsTheDefaultsAndStoresAOnceAlarm) {
    Editor e;
    e.filter = 4;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    EXPECT_TRUE(f.Visible());
    EXPECT_FALSE(Shows(f.bDelete));
    EXPECT_TRUE(f.EditingNewAlarm());
    EXPECT_EQ(Text(f.mmMessage), L"Don't forget about ");
    EXPECT_EQ(Ms(FracOf(Picker(f.dtTime))), Ms(EncodeTime(10, 21, 0)));
    EXPECT_EQ(Text(f.edPathSound), e.Sounds());
    EXPECT_EQ(ListView_GetItemCount(f.lvSound), 3);   // wav and mp3 only
    HIMAGELIST sounds = ListView_GetImageList(f.lvSound, LVSIL_SMALL);   // ImageListSounds
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(sounds), 1);
    EXPECT_EQ(SelectedSound(f.lvSound), L"a.wav");     // first of the sorted list
    EXPECT_TRUE(Checked(f.rbOnce) && Checked(f.chbAlarm) && Checked(f.chbMessage));
    EXPECT_FALSE(Checked(f.chbSound));
    EXPECT_TRUE(Shows(f.pnOnce) && Shows(f.dtOnceDate) && Shows(f.chbAutoDelete));
    EXPECT_FALSE(Shows(f.cbWeekly) || Shows(f.chbActiveTime));
    EXPECT_EQ(Selected(f.cbAlarmsCategory), 4);   // the category being viewed
    EXPECT_EQ(f.SelectedAlarmIcon(), 5);
    EXPECT_FALSE(IsWindowEnabled(f.lvSound));

    SetWindowTextW(f.mmMessage, L"Dentist\r\nbring card");
    SetPicker(f.dtOnceDate, At(2026, 6, 11));
    Click(f.chbAutoDelete);
    e.Ok();
    EXPECT_TRUE(e.shown.empty());
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(e.savedIds, std::vector<int>{1}) << "the new alarm's row is selected";
    ASSERT_EQ(e.list->AlarmCount(), 1);
    TAlRecord r = e.list->ReadAlarm(1);
    EXPECT_EQ(r.Type, L"Once");
    EXPECT_EQ(Ms(r.DateTime), Ms(At(2026, 6, 11, 10, 21)));
    EXPECT_EQ(r.Message, L"Dentist\r\nbring card");
    EXPECT_EQ(r.SoundFile, e.Sounds() + L"a.wav");
    EXPECT_TRUE(r.Enabled && r.MessageEn && r.AutoDelete);
    EXPECT_FALSE(r.SoundEn);
    EXPECT_EQ(r.Icon, 5);
    EXPECT_EQ(r.AlLabel, 4);
    EXPECT_EQ(r.RDateTime, 0);
    EXPECT_EQ(r.ShutDown, L"shutdown");
}

// Cancel leaves the settings file uncreated. For a stored alarm, closing from the title bar also
// discards the changes, and the file stays byte for byte the same.
TEST(TfrmAlarm, CancelWritesNothing) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    SetWindowTextW(f.mmMessage, L"changed");
    e.Cancel();
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(e.list->AlarmCount(), 0);
    EXPECT_EQ(GetFileAttributesW(e.settings.File(L"alarms.ini").c_str()), INVALID_FILE_ATTRIBUTES);

    const int id = e.AddStored(StoredDaily());
    const std::string before = test::ReadFileBytes(e.settings.File(L"alarms.ini"));
    ASSERT_TRUE(f.Open(false, id));
    Click(f.rbWeekly);
    SetWindowTextW(f.mmMessage, L"changed");
    SendMessageW(f.hwnd(), WM_CLOSE, 0, 0);   // the title bar's close button
    EXPECT_FALSE(f.Visible());
    EXPECT_EQ(test::ReadFileBytes(e.settings.File(L"alarms.ini")), before);
}

// The reminder combo is set to 4 before opening. The stored 17-minute reminder matches no band, so
// the combo keeps that entry. Switching to Weekly on Friday (index 5, stored as 6) gives Friday 12
// June 07:30 as the next firing. Reminder entry 1 is 60 minutes, so the reminder falls at 06:30.
TEST(TfrmAlarm, ExistingAlarmIsShownChangedAndStoredEnabled) {
    Editor e;
    test::TempDir tunes;
    test::WriteFileBytes(tunes.File(L"ring.mp3"), "ID3");
    test::WriteFileBytes(tunes.File(L"other.wav"), "RIFF");
    TAlRecord stored = StoredDaily();
    stored.SoundFile = tunes.File(L"ring.mp3");
    const int id = e.AddStored(stored);
    TfrmAlarm& f = *e.form;
    SendMessageW(f.cbReminder, CB_SETCURSEL, 4, 0);   // what the list showed last time
    ASSERT_TRUE(f.Open(false, id));
    EXPECT_TRUE(Shows(f.bDelete));
    EXPECT_EQ(f.EditedAlarmId(), id);
    EXPECT_TRUE(Checked(f.rbDaily));
    EXPECT_TRUE(Shows(f.pnDaily) && Shows(f.chbSun));
    EXPECT_FALSE(Shows(f.pnOnce) || Shows(f.chbAutoDelete));
    EXPECT_FALSE(Checked(f.chbSun) || Checked(f.chbSat));
    EXPECT_TRUE(Checked(f.chbMon) && Checked(f.chbFri));
    EXPECT_EQ(Ms(FracOf(Picker(f.dtTime))), Ms(EncodeTime(7, 30, 0)));
    EXPECT_TRUE(Checked(f.chbAlarm));               // stored disabled, shown on
    EXPECT_TRUE(Checked(f.chbReminder));            // 17 minutes before: no band
    EXPECT_EQ(Selected(f.cbReminder), 4);           // ... so the previous entry stays
    EXPECT_EQ(Text(f.edPathSound), tunes.path());
    EXPECT_EQ(SelectedSound(f.lvSound), L"ring.mp3");
    EXPECT_TRUE(Checked(f.chbSound) && Checked(f.chbCustVol));
    EXPECT_TRUE(IsWindowEnabled(f.trbVolume));
    EXPECT_EQ(SendMessageW(f.trbVolume, TBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(Text(f.lbVolume), L"Volume: 40% ");
    EXPECT_EQ(Text(f.sedRepeat), L"3");
    EXPECT_TRUE(Checked(f.chbActions) && Checked(f.rbShutdown) && Checked(f.rbAcStandby));
    EXPECT_TRUE(Shows(f.rbAcStandby));
    EXPECT_FALSE(Shows(f.edFileName));
    EXPECT_EQ(f.grpnAppDoc.Caption, L"Shut down computer");
    EXPECT_EQ(Selected(f.cbAlarmsCategory), 2);
    EXPECT_EQ(f.SelectedAlarmIcon(), 7);

    Click(f.rbWeekly);
    EXPECT_TRUE(Checked(f.rbWeekly));
    EXPECT_FALSE(Checked(f.rbDaily));
    EXPECT_TRUE(Shows(f.cbWeekly));
    EXPECT_FALSE(Shows(f.chbMon));
    // The weekday combo counts from 0 with Sunday first, so index 5 is Friday.
    Choose(f.cbWeekly, 5);   // Friday
    Choose(f.cbReminder, 1);
    e.Ok();
    EXPECT_TRUE(e.shown.empty());
    EXPECT_FALSE(f.Visible());
    ASSERT_EQ(e.list->AlarmCount(), 1);
    TAlRecord r = e.list->ReadAlarm(id);
    EXPECT_EQ(r.Type, L"Weekly");
    EXPECT_EQ(r.Week, 6);
    EXPECT_TRUE(r.Enabled);
    EXPECT_EQ(Ms(r.DateTime), Ms(At(2026, 6, 12, 7, 30)));
    EXPECT_EQ(Ms(r.RDateTime), Ms(At(2026, 6, 12, 6, 30)));
    EXPECT_EQ(r.SoundFile, tunes.File(L"ring.mp3"));
    EXPECT_EQ(r.SoundVolume, 40);
    EXPECT_EQ(r.ShutDown, L"standby");
    EXPECT_TRUE(r.ShutdownEn);
    EXPECT_FALSE(r.OpenfileEn);
}

// A cancelled edit of a stored alarm must not leak into the next new alarm. Its kind, days,
// switches, icon and delete button all start over from the defaults.
TEST(TfrmAlarm, ReopeningResetsTheControlsOfTheLastEdit) {
    Editor e;
    TAlRecord stored = StoredDaily();
    stored.SoundFile = L"C:\\no such folder\\gone.wav";
    const int id = e.AddStored(stored);
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(false, id));
    // A sound file that is gone: the program's sounds with their first one.
    EXPECT_EQ(Text(f.edPathSound), e.Sounds());
    EXPECT_EQ(SelectedSound(f.lvSound), L"a.wav");
    e.Cancel();
    ASSERT_TRUE(f.Open(true, 0));
    EXPECT_TRUE(Checked(f.rbOnce));
    EXPECT_FALSE(Checked(f.rbDaily));
    EXPECT_TRUE(Checked(f.chbSun));
    EXPECT_FALSE(Checked(f.chbSound) || Checked(f.chbActions) || Checked(f.chbReminder));
    EXPECT_EQ(f.SelectedAlarmIcon(), 5);
    EXPECT_FALSE(Shows(f.bDelete));
    e.Cancel();
}

// Each refusal asks once with the given text, shows a stop icon and leaves the editor open, and
// nothing is written. The refusals come from the past time, from no weekday, from a 09:00 to 09:00
// activity window, and from 30 February.
TEST(TfrmAlarm, RefusalsKeepTheEditorOpenAndTheFileUnchanged) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    SetPicker(f.dtTime, At(2026, 6, 10, 10, 19));
    e.Ok();
    ASSERT_EQ(e.shown.size(), 1u);
    EXPECT_EQ(e.shown[0].text, L"The time you've set up for this alarm is in the past. Please check your settings.");
    EXPECT_EQ(e.shown[0].caption, L"Incorrect time");
    EXPECT_EQ(e.shown[0].flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_TRUE(f.Visible());

    Click(f.rbDaily);
    // Toggles each of the seven day boxes; the refusal that follows shows that none is left
    // checked.
    for (HWND box : {f.chbSun, f.chbMon, f.chbTue, f.chbWed, f.chbThu, f.chbFri, f.chbSat}) Click(box);
    e.Ok();
    ASSERT_EQ(e.shown.size(), 2u);
    EXPECT_EQ(e.shown[1].text, L"Please, select day of week");
    EXPECT_EQ(e.shown[1].caption, L"Vantoric");

    Click(f.rbHourly);
    EXPECT_TRUE(Shows(f.sedHourly) && Shows(f.chbActiveTime));
    EXPECT_FALSE(IsWindowEnabled(f.dtAfter));
    Click(f.chbActiveTime);
    EXPECT_TRUE(IsWindowEnabled(f.dtAfter));
    SetPicker(f.dtAfter, EncodeTime(9, 0, 0));
    SetPicker(f.dtBefore, EncodeTime(9, 0, 0));
    e.Ok();
    ASSERT_EQ(e.shown.size(), 3u);
    EXPECT_EQ(e.shown[2].text, L"The end of activity period is earlier than start. Please verify your settings.");

    Click(f.rbAnnualy);
    SetWindowTextW(f.sedAnnualy, L"30");
    Choose(f.cbAnnualy, 1);   // 30 February
    e.Ok();
    ASSERT_EQ(e.shown.size(), 4u);
    EXPECT_EQ(e.shown[3].text, kNoSuchDayError);

    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(e.list->AlarmCount(), 0);
    // The activity window is still on from the Hourly step, so Regular is refused too. Switching
    // the window off lets Regular save its default of 30 minutes, counted from now.
    Click(f.rbRegular);
    e.Ok();   // Regular with the window on 09:00-09:00 is refused too
    EXPECT_EQ(e.shown.size(), 5u);
    Click(f.chbActiveTime);
    e.Ok();
    EXPECT_EQ(e.shown.size(), 5u);
    EXPECT_FALSE(f.Visible());
    TAlRecord r = e.list->ReadAlarm(1);
    EXPECT_EQ(r.Type, L"Regular");
    EXPECT_EQ(r.Min, 30);
    EXPECT_EQ(Ms(r.DateTime), Ms(kNow + 30 * kOneMinute));
    EXPECT_FALSE(r.ActiveTime);
}

// Each group's switch enables or disables that group's controls. The volume slider also needs
// custom volume. Turning the alarm off disables the schedule controls and the reminder list, and
// checking the reminder enables the list again.
TEST(TfrmAlarm, GroupSwitchesAndTheirHeadersEnableTheirControls) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    Click(f.chbSound);
    EXPECT_TRUE(IsWindowEnabled(f.lvSound) && IsWindowEnabled(f.bPlay) && IsWindowEnabled(f.chbCustVol));
    EXPECT_FALSE(IsWindowEnabled(f.trbVolume));
    Click(f.chbCustVol);
    EXPECT_TRUE(IsWindowEnabled(f.trbVolume) && IsWindowEnabled(f.lbVolume));

    // A click on the header inverts its check box.
    SendMessageW(f.grpnSound.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 4));
    SendMessageW(f.grpnSound.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(40, 4));
    EXPECT_FALSE(Checked(f.chbSound));
    EXPECT_FALSE(IsWindowEnabled(f.lvSound) || IsWindowEnabled(f.trbVolume));

    Click(f.chbMessage);
    EXPECT_FALSE(IsWindowEnabled(f.mmMessage) || IsWindowEnabled(f.imgIcon));
    Click(f.chbAlarm);
    EXPECT_FALSE(IsWindowEnabled(f.rbDaily) || IsWindowEnabled(f.dtTime) || IsWindowEnabled(f.dtOnceDate));
    EXPECT_FALSE(IsWindowEnabled(f.cbReminder));
    Click(f.chbReminder);
    EXPECT_TRUE(IsWindowEnabled(f.cbReminder));

    EXPECT_FALSE(IsWindowEnabled(f.edFileName));
    Click(f.chbActions);
    EXPECT_TRUE(IsWindowEnabled(f.edFileName) && IsWindowEnabled(f.rbShutdown));
    Click(f.rbShutdown);
    EXPECT_EQ(f.grpnAppDoc.Caption, L"Shut down computer");
    EXPECT_TRUE(Shows(f.rbAcHibernate));
    EXPECT_FALSE(Shows(f.edFileName));
    Click(f.rbAcMonitor);
    EXPECT_TRUE(Checked(f.rbAcMonitor));
    EXPECT_FALSE(Checked(f.rbAcShutdown));

    // Choosing each kind shows only its own panel. The second hourly panel also shows for Regular
    // and Hourly, and auto-delete only for Once.
    for (HWND kind : {f.rbOnce, f.rbHourly, f.rbDaily, f.rbWeekly, f.rbMonthly, f.rbAnnualy, f.rbRegular}) {
        Click(kind);
        EXPECT_EQ(Shows(f.pnOnce), kind == f.rbOnce);
        EXPECT_EQ(Shows(f.pnHourly), kind == f.rbHourly);
        EXPECT_EQ(Shows(f.pnDaily), kind == f.rbDaily);
        EXPECT_EQ(Shows(f.pnWeekly), kind == f.rbWeekly);
        EXPECT_EQ(Shows(f.pnMonthly), kind == f.rbMonthly);
        EXPECT_EQ(Shows(f.pnAnnualy), kind == f.rbAnnualy);
        EXPECT_EQ(Shows(f.pnRegular), kind == f.rbRegular);
        EXPECT_EQ(Shows(f.pnHourly2), kind == f.rbRegular || kind == f.rbHourly);
        EXPECT_EQ(Shows(f.chbAutoDelete), kind == f.rbOnce);
    }
    e.Cancel();
}

// Answering No keeps the alarm and the editor open. Answering Yes deletes it, hides the editor,
// and asks the host to select the row above the one it reported, 1 giving 0.
TEST(TfrmAlarm, DeleteAsksWithTheWholeMessageAndSelectsTheRowBefore) {
    Editor e;
    TAlRecord first = StoredDaily();
    e.AddStored(first);
    TAlRecord second = StoredDaily();
    second.Message = L"two\r\nlines";
    const int id = e.AddStored(second);
    TfrmAlarm& f = *e.form;
    e.row = 1;
    e.answer = IDNO;
    ASSERT_TRUE(f.Open(false, id));
    SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_BDELETE, BN_CLICKED), 0);
    ASSERT_EQ(e.shown.size(), 1u);
    EXPECT_EQ(e.shown[0].text, L"Delete Alarm \"two\r\nlines\" ?");
    EXPECT_EQ(e.shown[0].caption, L"Delete");
    EXPECT_EQ(e.shown[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(e.list->AlarmCount(), 2);

    e.answer = IDYES;
    SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_BDELETE, BN_CLICKED), 0);
    EXPECT_FALSE(f.Visible());
    ASSERT_EQ(e.list->AlarmCount(), 1);
    EXPECT_NE(e.list->AlarmSchedule()[0].id, id);
    EXPECT_EQ(e.selectedRows, std::vector<int>{0});
}

// If the alarm is deleted from the list while the editor is open, OK stores the edit as an alarm
// again. The single remaining alarm then carries the edited message.
TEST(TfrmAlarm, AlarmDeletedWhileOpenIsStoredAgainNotLost) {
    Editor e;
    const int id = e.AddStored(StoredDaily());
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(false, id));
    e.list->DeleteAlarm(id);   // from its message window, say
    e.list->Refresh();
    SetWindowTextW(f.mmMessage, L"kept");
    e.Ok();
    EXPECT_FALSE(f.Visible());
    ASSERT_EQ(e.list->AlarmCount(), 1);
    EXPECT_EQ(e.list->ReadAlarm(e.list->AlarmSchedule()[0].id).Message, L"kept");
}

namespace {
// The file refuses the write once (a scanner holding it during the rename).
struct RefusedOnce : FileSaveSteps {
    // The first Replace sets ERROR_SHARING_VIOLATION and returns false without calling the base
    // class. std::exchange returns the old false and marks the refusal as done, so every later
    // call goes through.
    bool refused = false;
    bool Replace(const std::wstring& from, const std::wstring& to) override {
        if (!refused) SetLastError(ERROR_SHARING_VIOLATION);
        return std::exchange(refused, true) && FileSaveSteps::Replace(from, to);
    }
};
// Swaps in an alarm list on the same file whose file steps go through `saves`, and whose firing
// callback is null.
void SaveThrough(Editor& e, FileSaveSteps& saves) {
    TAlarmsSeams seams;
    seams.saves = &saves;
    e.list = std::make_unique<TAlarms>(e.settings.File(L"alarms.ini"), e.clock, nullptr, e.errors, std::move(seams));
}
}  // namespace

// The edit is reported, not stored as a new alarm beside the old one, and the editor keeps what the
// user typed.
TEST(TfrmAlarm, AFailedSaveOfAnEditedAlarmAddsNothing) {
    // The file stays byte for byte the same, and the report names the file's path and the system's
    // text for the sharing violation. The editor stays open with the user's changed text.
    Editor e;
    const int id = e.AddStored(StoredDaily());
    RefusedOnce saves;
    SaveThrough(e, saves);
    const std::string before = test::ReadFileBytes(e.settings.File(L"alarms.ini"));
    ASSERT_TRUE(e.form->Open(false, id));
    SetWindowTextW(e.form->mmMessage, L"changed");
    e.Ok();
    EXPECT_EQ(test::ReadFileBytes(e.settings.File(L"alarms.ini")), before);
    ASSERT_EQ(e.shown.size(), 1u) << "not reported";
    EXPECT_EQ(e.shown[0].text, L"The alarm could not be saved to " + e.list->Path() + L": " +
                                   SystemErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(e.form->Visible());
    EXPECT_EQ(Text(e.form->mmMessage), L"changed");
}

// The alarm stays in the file and in the list: the editor says why and stays open on it.
TEST(TfrmAlarm, AFailedDeleteIsReportedAndTheEditorStaysOpen) {
    // The list is rebuilt, so Refresh reloads the stored alarm. The first question asked is the
    // delete confirmation and the second is the failure report. The alarm still exists afterwards.
    Editor e;
    const int id = e.AddStored(StoredDaily());
    RefusedOnce saves;
    SaveThrough(e, saves);
    e.list->Refresh();
    e.row = 0;
    e.answer = IDYES;
    ASSERT_TRUE(e.form->Open(false, id));
    SendMessageW(e.form->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_BDELETE, BN_CLICKED), 0);
    ASSERT_EQ(e.shown.size(), 2u) << "not reported";
    EXPECT_EQ(e.shown[1].text, L"The alarm could not be deleted from " + e.list->Path() + L": " +
                                   SystemErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(e.form->Visible());
    EXPECT_TRUE(e.list->AlarmExists(id));
}

// The Play and Stop buttons, the slider and the sound list live on the second page, so their
// messages go to TabSheet2. Without custom volume, Play sets no volume. With custom volume, a
// double-click on the list sets 50 and then plays. With nothing selected, Play does nothing, and
// the saved SoundFile is empty.
TEST(TfrmAlarm, PlayUsesTheSelectedSoundAndCustomVolume) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    Click(f.chbSound);
    SelectSound(f.lvSound, L"c.mp3");
    SendMessageW(f.TabSheet2, WM_COMMAND, MAKEWPARAM(IDC_BPLAY, BN_CLICKED), 0);
    EXPECT_EQ(e.sound.played, std::vector<std::wstring>{e.Sounds() + L"c.mp3"});
    EXPECT_TRUE(e.sound.volumes.empty());
    Click(f.chbCustVol);
    SendMessageW(f.trbVolume, TBM_SETPOS, TRUE, 50);
    SendMessageW(f.TabSheet2, WM_HSCROLL, SB_THUMBPOSITION, reinterpret_cast<LPARAM>(f.trbVolume));
    EXPECT_EQ(Text(f.lbVolume), L"Volume: 50% ");
    NMITEMACTIVATE dbl{};
    dbl.hdr = {f.lvSound, IDC_LVSOUND, static_cast<UINT>(NM_DBLCLK)};
    SendMessageW(f.TabSheet2, WM_NOTIFY, IDC_LVSOUND, reinterpret_cast<LPARAM>(&dbl));
    EXPECT_EQ(e.sound.volumes, std::vector<int>{50});
    EXPECT_EQ(e.sound.played.size(), 2u);
    SendMessageW(f.TabSheet2, WM_COMMAND, MAKEWPARAM(IDC_BSTOP, BN_CLICKED), 0);
    EXPECT_EQ(e.sound.stops, 1);

    SelectSound(f.lvSound, L"");
    SendMessageW(f.TabSheet2, WM_COMMAND, MAKEWPARAM(IDC_BPLAY, BN_CLICKED), 0);
    EXPECT_EQ(e.sound.played.size(), 2u);   // nothing selected: nothing plays
    e.Ok();
    EXPECT_EQ(e.list->ReadAlarm(1).SoundFile, L"");
}

// One copy more than the shipped icons makes 34. Menu items 11, 22 and 33 start new columns. Each
// item carries its own index and a bitmap. The command IDM_ICON_FIRST + 33 picks icon 33, which
// the saved alarm keeps.
TEST(TfrmAlarm, IconMenuHasAnItemPerIconInColumnsOfEleven) {
    Editor e(/*iconCopies*/ 1);   // 34 icons
    TfrmAlarm& f = *e.form;
    ASSERT_EQ(f.Icons().Count(), 34);
    EXPECT_EQ(ImageList_GetImageCount(f.ImageList()), 34);
    HMENU menu = f.IconMenu();
    ASSERT_EQ(GetMenuItemCount(menu), 34);
    for (int i : {0, 10, 11, 12, 22, 33}) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_BITMAP;
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi));
        EXPECT_EQ((mi.fType & MFT_MENUBREAK) != 0, i == 11 || i == 22 || i == 33) << i;
        EXPECT_EQ(mi.dwItemData, static_cast<ULONG_PTR>(i));
        EXPECT_TRUE(mi.hbmpItem);
    }
    ASSERT_TRUE(f.Open(true, 0));
    SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(IDM_ICON_FIRST + 33, 0), 0);
    EXPECT_EQ(f.SelectedAlarmIcon(), 33);
    e.Ok();
    EXPECT_EQ(e.list->ReadAlarm(1).Icon, 33);
}

// With an empty program folder no icon files load, yet the icon menu still offers its 33 items.
TEST(TfrmAlarm, FewerIconsStillOfferTheDefinedItems) {
    Editor e;
    test::TempDir empty;
    TfrmAlarm bare(e.clock, empty.path(), e, e, e.sound);
    ASSERT_TRUE(bare.Create());
    EXPECT_EQ(bare.Icons().Count(), 0);
    EXPECT_EQ(GetMenuItemCount(bare.IconMenu()), 33);
}

// Icon 0 is drawn as the owner-drawn picture through its page, TabSheet1. The corner pixel must be
// white, and more than 60 pixels must be inked.
TEST(TfrmAlarm, IconIsDrawnOnWhite) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    f.SelectIcon(0);   // the bell
    AlphaBitmap canvas = CreateAlphaBitmap(32, 32);
    ASSERT_TRUE(canvas);
    UniqueMemDC dc(CreateCompatibleDC(nullptr));
    {
        // The bitmap is deselected when this scope ends, before GdiFlush and reading the pixels.
        SelectGuard keep(dc.get(), canvas.bitmap.get());
        DRAWITEMSTRUCT d{};
        d.CtlType = ODT_STATIC;
        d.CtlID = IDC_IMGICON;
        d.hwndItem = f.imgIcon;
        d.hDC = dc.get();
        d.rcItem = {0, 0, 32, 32};
        SendMessageW(f.TabSheet1, WM_DRAWITEM, IDC_IMGICON, reinterpret_cast<LPARAM>(&d));
    }
    GdiFlush();
    PixelView px = PixelsOf(canvas);
    auto white = [&](int x, int y) {
        const Bgra p = px.at(x, y);
        return p.r == 255 && p.g == 255 && p.b == 255;
    };
    EXPECT_TRUE(white(0, 0));   // the white behind the icon
    int inked = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) inked += !white(x, y);
    EXPECT_GT(inked, 60);   // the bell itself
    e.Cancel();
}

// State for the timer callback, which receives no context of its own.
RECT g_arrowInMenu{};
bool g_menuSeen = false;
HWND g_arrow = nullptr;
// "#32768" is the system class of popup menu windows. While the menu is open, this records where
// the arrow sits and then ends the menu, so the click handler returns.
void CALLBACK NoteArrowAndCloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND menu = FindWindowW(L"#32768", nullptr); menu && IsWindowVisible(menu)) {
        g_menuSeen = true;
        GetWindowRect(g_arrow, &g_arrowInMenu);
        KillTimer(nullptr, id);
        EndMenu();
    }
}

// The arrow sits right under the icon. While its menu is open it moves down and right by one
// pixel, then goes back. The thread timer fires inside the menu's own message loop.
TEST(TfrmAlarm, DropDownArrowLooksPressedWhileItsMenuIsOpen) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    g_arrow = f.imgDropDown;
    RECT before{}, icon{};
    GetWindowRect(f.imgDropDown, &before);
    GetWindowRect(f.imgIcon, &icon);
    EXPECT_EQ(before.left, icon.left);
    EXPECT_EQ(before.top, icon.bottom);
    g_menuSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, NoteArrowAndCloseMenu);
    SendMessageW(f.TabSheet1, WM_COMMAND, MAKEWPARAM(IDC_IMGDROPDOWN, STN_CLICKED),
                 reinterpret_cast<LPARAM>(f.imgDropDown));
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_menuSeen);
    EXPECT_EQ(g_arrowInMenu.left, before.left + 1);
    EXPECT_EQ(g_arrowInMenu.top, before.top + 1);
    RECT after{};
    GetWindowRect(f.imgDropDown, &after);
    EXPECT_EQ(after.left, icon.left);
    EXPECT_EQ(after.top, icon.bottom);
    e.Cancel();
}

// The posted OK is handled inside EditAlarm's modal loop, which saves a new alarm and gives the
// owner back its enabled state. A second Open while the editor is open is refused and keeps the
// new alarm being edited.
TEST(TfrmAlarm, EditAlarmIsModalAndReturnsWhenClosed) {
    Editor e;
    TfrmAlarm& f = *e.form;
    PostMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    f.EditAlarm(true, 0);
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(IsWindowEnabled(e.owner));
    EXPECT_EQ(e.list->AlarmCount(), 1);

    // While it is open a second request is refused.
    ASSERT_TRUE(f.Open(true, 0));
    EXPECT_FALSE(f.Open(false, 1));
    EXPECT_TRUE(f.EditingNewAlarm());
    e.Cancel();
}

// However the editor closes, its owner is enabled before it hides, so the activation goes back to the
// owner rather than to another window (the main dialog's keys then work without a click).
TEST(TfrmAlarm, EveryWayOutGivesTheActivationBackToTheOwner) {
    // The owner is made a visible, active window with a focused child, so the test can see where
    // activation and focus go back to.
    Editor e;
    TfrmAlarm& f = *e.form;
    const int id = e.AddStored(StoredDaily());
    SetWindowLongW(e.owner, GWL_STYLE, WS_POPUP | WS_CAPTION);
    ShowWindow(e.owner, SW_SHOW);
    SetForegroundWindow(e.owner);
    // The owner's control the user left for the editor: the main dialog's alarm list.
    HWND control = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, e.owner, nullptr, nullptr, nullptr);
    e.answer = IDYES;
    // Six ways to close the editor: the OK and Cancel commands, the Escape key, the title bar's
    // close, a quit message, and a confirmed delete.
    struct Road { const char* name; UINT message; WPARAM w; } roads[] = {
        {"OK", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED)}, {"Cancel", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
        {"Esc", WM_KEYDOWN, VK_ESCAPE},   {"close box", WM_SYSCOMMAND, SC_CLOSE},
        {"quit", WM_QUIT, 0},             {"Delete", WM_COMMAND, MAKEWPARAM(IDC_BDELETE, BN_CLICKED)}};
    for (const Road& road : roads) {
        SetFocus(control);
        ASSERT_TRUE(f.Open(false, id)) << road.name;
        HWND focus = GetFocus();
        // Enter presses OK at each opening, whichever button the user left focused the time before.
        EXPECT_EQ(focus, f.PageControl) << road.name;
        SetFocus(f.bCancel);
        if (road.message == WM_QUIT) PostQuitMessage(0);
        else PostMessageW(road.message == WM_KEYDOWN && focus ? focus : f.hwnd(), road.message, road.w, 0);
        // The quit message ends the modal loop, and the loop posts it again afterwards. It is
        // removed here so it cannot end a later loop.
        f.RunModal();
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);   // handed on by the editor's loop
        EXPECT_FALSE(f.Visible()) << road.name;
        EXPECT_EQ(GetActiveWindow(), e.owner) << road.name;
        EXPECT_EQ(GetFocus(), control) << road.name;
    }
    ASSERT_TRUE(f.Open(true, 0));   // a new alarm opens in its message, ready to be typed
    // The message box on the first page gets focus when a new alarm opens.
    EXPECT_EQ(GetFocus(), GetDlgItem(f.TabSheet1, IDC_MMMESSAGE));
    f.Close();
}

namespace {
// The owner frees the editor from inside its modal loop, as the main form does when it goes then.
Editor* g_owner = nullptr;
bool g_aliveInLoop = false;
// Inside the modal loop, the form is closed and its ownership handed to DeleteWhenUnwound. The
// window must still exist at that point.
void CALLBACK FreeEditorInItsLoop(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const HWND window = g_owner->form->hwnd();
    g_owner->form->Close();
    DeleteWhenUnwound(std::move(g_owner->form));
    g_aliveInLoop = IsWindow(window) != FALSE;
}
}  // namespace

// Only after RunModal returns is the form pointer empty and the window destroyed, and the owner is
// enabled again.
TEST(TfrmAlarm, FreedInsideItsModalLoopGoesOnlyOnceTheLoopHasReturned) {
    Editor e;
    ASSERT_TRUE(e.form->Open(true, 0));
    const HWND window = e.form->hwnd();
    g_owner = &e;
    g_aliveInLoop = false;
    SetTimer(nullptr, 0, 10, FreeEditorInItsLoop);
    e.form->RunModal();
    EXPECT_TRUE(g_aliveInLoop) << "freed under its own loop";
    EXPECT_FALSE(e.form);
    EXPECT_FALSE(IsWindow(window)) << "not freed once the loop had returned";
    EXPECT_TRUE(IsWindowEnabled(e.owner));
}

// Each tab is selected through the TCN_SELCHANGE notification a user's click would send. On the
// first tab, each schedule kind's panel is shown and checked in turn, and LayoutProblems lists
// anything wrong with the layout.
TEST(TfrmAlarm, EveryTabLaysItsControlsOutWhole) {
    Editor e;
    TfrmAlarm& f = *e.form;
    ASSERT_TRUE(f.Open(true, 0));
    for (int tab = 0; tab < 3; ++tab) {
        TabCtrl_SetCurSel(f.PageControl, tab);
        NMHDR change{f.PageControl, static_cast<UINT_PTR>(GetDlgCtrlID(f.PageControl)), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(f.hwnd(), WM_NOTIFY, change.idFrom, reinterpret_cast<LPARAM>(&change));
        // Every schedule kind shows its own panel; each is looked at.
        for (int kind = 1; kind <= (tab == 0 ? kEditorKindCount : 1); ++kind) {
            if (tab == 0) f.ShowSchedulePanel(kind);
            std::string problems;
            for (const std::string& p : test::LayoutProblems(f.hwnd())) problems += "\n  " + p;
            EXPECT_TRUE(problems.empty()) << "tab " << tab << ", schedule " << kind << ":" << problems;
        }
    }

}
