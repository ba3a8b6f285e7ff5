/*
 * Tests drive a TAlarmsPage list view through a fixture that is also the page's host, so every
 * host callback (edit, test, switch, label choice, delete question, error report) lands in a
 * vector the test inspects. SetUp creates the page under a hidden parent window. It then builds a
 * TAlarms over a temporary alarms.ini with a fake clock, a firing callback and the page as both
 * its list and switches seams, and only afterwards gives the alarms to the page. Tests add alarms
 * through TAlarms and pump messages so list-view notifications reach the page. They then read back
 * rows, check boxes, button states, screen pixels and registry values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "alarms/alarm_fakes.h"
#include "alarms/alarms_page.h"
#include "base/text.h"
#include "resources/alarms_page_res.h"
#include "support/clock_skin_fixture.h"
#include "support/test_support.h"

using namespace vt;
using namespace vt::test;

namespace {


// The fixture is its own host: page{*this} is built from members declared above it, so the
// recording vectors and the parent window exist before the page does.
class Page : public testing::Test, public IAlarmsPageHost {
protected:
    TempDir dir;
    // Alarms later on 4 March lie ahead of now; one at 05:00 is an hour in the past.
    FakeNow now{At(2024, 3, 4, 6, 0)};   // a Monday
    std::vector<std::pair<bool, int>> edits;
    std::vector<int> tests;
    std::vector<bool> enabledChanges;
    std::vector<int> labelChanges;
    std::vector<std::wstring> questions, reports;
    bool answer = true;
    // ConfirmDelete runs this after recording the question and before returning the answer, so a
    // test can change the alarms while the question is up.
    std::function<void()> whileAsked = [] {};   // what happens while the question is up
    std::vector<TAlRecord> fired;
    FakeErrors errors;
    // Created hidden; only ShowNarrowPage shows it, and TearDown destroys it.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    TAlarmsPage page{*this};
    std::unique_ptr<TAlarms> alarms;

    void SetUp() override {
        // ASSERT here ends the test before any alarms exist if the page window cannot be made.
        ASSERT_NE(page.Create(parent), nullptr);
        // TAlarms needs the page as a seam to be constructed, so the page gets its alarm list only
        // after TAlarms exists.
        TAlarmsSeams seams;
        seams.list = &page;
        seams.switches = &page;
        alarms = std::make_unique<TAlarms>(dir.File(L"alarms.ini"), now,
                                           [this](const TAlRecord& a) { fired.push_back(a); }, errors,
                                           std::move(seams));
        page.SetAlarmList(alarms.get());
    }
    void TearDown() override { DestroyWindow(parent); }
    void EditAlarm(bool isNew, int id) override { edits.push_back({isNew, id}); }
    void TestAlarm(int id) override { tests.push_back(id); }
    void AlarmsSwitched(bool on) override { enabledChanges.push_back(on); }
    void LabelFilterChanged(int index) override { labelChanges.push_back(index); }
    bool ConfirmDelete(const std::wstring& text) override {
        questions.push_back(text);
        whileAsked();
        return answer;
    }
    void AlarmError(const std::wstring& text) override { reports.push_back(text); }

    // Builds a record enabled on all seven week days with its message shown, and returns the id
    // AddAlarm assigns.
    int Add(const wchar_t* message, TDateTime when, const wchar_t* type = L"Daily", int label = 0, bool enabled = true) {
        TAlRecord a;
        a.Type = type;
        a.Weeks = L"1111111";
        a.DateTime = when;
        a.Enabled = enabled;
        a.MessageEn = true;
        a.Message = message;
        a.AlLabel = label;
        return alarms->AddAlarm(a);
    }
    int Count() const { return ListView_GetItemCount(page.lvAlarms); }
    // Reads at most 255 characters; column 1, the default, is the message cell.
    std::wstring Text(int index, int column = 1) const {
        wchar_t buf[256] = {};
        ListView_GetItemText(page.lvAlarms, index, column, buf, 256);
        return buf;
    }
    // Column 1 of every row in display order, which is what the sort and filter tests compare.
    std::vector<std::wstring> Column1() const {
        std::vector<std::wstring> r;
        for (int i = 0; i < Count(); ++i) r.push_back(Text(i));
        return r;
    }
    // Sets selected and focused together, as a user click would, so the page's selection handling
    // enables its buttons.
    void Select(int index) {
        ListView_SetItemState(page.lvAlarms, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    bool Enabled(HWND h) const { return IsWindowEnabled(h) != FALSE; }
};

TEST_F(Page, ListsTheAlarmsWithTheirColumns) {
    Add(L"Tea\r\ntime", At(2024, 3, 4, 17, 0));
    ASSERT_EQ(Count(), 1);
    // The CR LF in the stored message shows as a single space in the row.
    EXPECT_EQ(Text(0, 1), L"Tea time");
    EXPECT_FALSE(Text(0, 2).empty());
    EXPECT_EQ(Text(0, 3), L"Daily");
    EXPECT_TRUE(ListView_GetCheckState(page.lvAlarms, 0));
    LVCOLUMNW c{};
    c.mask = LVCF_WIDTH;
    ListView_GetColumn(page.lvAlarms, 2, &c);
    EXPECT_EQ(c.cx, 135);
}

TEST_F(Page, UserCheckBoxWritesEnabledToTheFile) {
    int id = Add(L"a", At(2024, 3, 4, 17, 0));
    ListView_SetCheckState(page.lvAlarms, 0, FALSE);
    // The check-state change reaches the page only as a notification, so messages are pumped
    // before the file is read.
    Pump();
    EXPECT_FALSE(alarms->ReadAlarm(id).Enabled);
    ASSERT_EQ(Count(), 1);
    EXPECT_FALSE(ListView_GetCheckState(page.lvAlarms, 0));
    ListView_SetCheckState(page.lvAlarms, 0, TRUE);
    Pump();
    EXPECT_TRUE(alarms->ReadAlarm(id).Enabled);
}

TEST_F(Page, RefillWritesNothing) {
    // Enabling by the user would move a past daily alarm on; a refill must leave it as stored.
    TDateTime past = At(2024, 3, 4, 5, 0);
    // Stored disabled at 05:00 and then enabled through UpdateAlarm rather than the check box, so
    // only a refill touches the row.
    int id = Add(L"a", past, L"Daily", 0, false);
    TAlRecord a = alarms->ReadAlarm(id);
    a.Enabled = true;
    alarms->UpdateAlarm(a);
    alarms->Refresh();
    Pump();
    // Compared in milliseconds: the stored time must be exactly the past one, not moved to the
    // next day.
    EXPECT_EQ(Ms(alarms->ReadAlarm(id).DateTime), Ms(past));
    EXPECT_TRUE(ListView_GetCheckState(page.lvAlarms, 0));
}

TEST_F(Page, EnableSwitchDisablesTheListAndStopsFiring) {
    // Due at 06:00:03, so after the clock advances one minute the first Tick would fire it if
    // alarms were on.
    Add(L"a", At(2024, 3, 4, 6, 0, 3));
    SendMessageW(page.chbEnAlarms, BM_CLICK, 0, 0);
    EXPECT_FALSE(page.AlarmsEnabled());
    EXPECT_FALSE(Enabled(page.lvAlarms));
    EXPECT_FALSE(Enabled(page.bNew));
    EXPECT_EQ(enabledChanges, std::vector<bool>{false});
    now.Advance(kOneMinute);
    alarms->Tick();
    EXPECT_TRUE(fired.empty());
    // A press and release at x 40, y 3 on the title panel switches alarms back on, and the pending
    // alarm then fires on the next Tick.
    SendMessageW(page.grpnAlarms, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 3));
    SendMessageW(page.grpnAlarms, WM_LBUTTONUP, 0, MAKELPARAM(40, 3));
    EXPECT_TRUE(page.AlarmsEnabled());
    EXPECT_TRUE(Enabled(page.lvAlarms));
    alarms->Tick();
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(Page, LabelFilterListsOnlyThatLabel) {
    Add(L"birthday", At(2024, 3, 5, 7, 0), L"Daily", 1);
    Add(L"business", At(2024, 3, 5, 8, 0), L"Daily", 3);
    // CB_SETCURSEL raises no CBN_SELCHANGE, so the notification the page reacts to is sent by hand
    // below.
    SendMessageW(page.cbAlarmsCategory, CB_SETCURSEL, 1, 0);
    SendMessageW(page.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_CBALARMSCATEGORY, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(page.cbAlarmsCategory));
    EXPECT_EQ(page.LabelFilter(), 1);
    EXPECT_EQ(Column1(), std::vector<std::wstring>{L"birthday"});
    SendMessageW(page.cbAlarmsCategory, CB_SETCURSEL, 0, 0);
    SendMessageW(page.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_CBALARMSCATEGORY, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(page.cbAlarmsCategory));
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(labelChanges, (std::vector<int>{1, 0})) << "each choice reaches the form, which stores it";
    wchar_t first[64] = {};
    SendMessageW(page.cbAlarmsCategory, CB_GETLBTEXT, 10, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, L"Phone Call");
}

// Each click flips SortAscending whatever the column. Click 1 on column 1 gives descending c, b, A
// and click 2 gives ascending A, b, c. Column 2 then sorts times descending: b 9:00, c 8:00, A
// 7:00.
TEST_F(Page, EachColumnClickReversesTheOrder) {
    Add(L"b", At(2024, 3, 5, 9, 0));
    Add(L"A", At(2024, 3, 5, 7, 0), L"Weekly");
    Add(L"c", At(2024, 3, 5, 8, 0), L"Once");
    page.ColumnClick(1);   // SortAscending starts true: the first click sorts descending
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"c", L"b", L"A"}));
    page.ColumnClick(1);
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"A", L"b", L"c"}));
    page.ColumnClick(2);
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"b", L"c", L"A"}));
    page.ColumnClick(3);   // Once 0, Weekly 3, Daily 2
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"c", L"b", L"A"}));
    EXPECT_EQ(page.ColumnToSort, 3);
    // A refill from elsewhere keeps the chosen order.
    alarms->Refresh();
    Pump();
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"c", L"b", L"A"}));
}

TEST_F(Page, SortByCheckState) {
    Add(L"on", At(2024, 3, 5, 9, 0));
    Add(L"off", At(2024, 3, 5, 7, 0), L"Daily", 0, false);
    page.SortAscending = false;
    // SortAscending is set false so this click flips it to ascending, and unchecked rows sort
    // before checked ones.
    page.ColumnClick(0);   // ascending: unchecked first
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"off", L"on"}));
}

TEST_F(Page, ButtonsFollowTheSelection) {
    Add(L"a", At(2024, 3, 5, 9, 0));
    // With no row selected, Edit, Delete and Test are greyed.
    EXPECT_FALSE(Enabled(page.bEdit));
    EXPECT_FALSE(Enabled(page.bDelete));
    EXPECT_FALSE(Enabled(page.bTest));
    Select(0);
    EXPECT_TRUE(Enabled(page.bEdit));
    EXPECT_TRUE(Enabled(page.bDelete));
    EXPECT_TRUE(Enabled(page.bTest));
    // The popup menu's Delete item follows the selection too.
    EXPECT_EQ(GetMenuState(page.PopupMenu(), IDM_AL_DELETE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(Page, NewEditTestAndDoubleClickCallTheEditorWithIds) {
    int id = Add(L"a", At(2024, 3, 5, 9, 0));
    // With nothing selected, Edit and Test record nothing; only the double click's New reaches the
    // host.
    page.bEditClick();
    page.bTestClick();
    page.lvAlarmsDblClick();   // nothing selected: New, then Edit finds nothing
    EXPECT_EQ(edits, (std::vector<std::pair<bool, int>>{{true, 0}}));
    Select(0);
    // The menu command and the button id go through WM_COMMAND to the same handlers as the clicks
    // above.
    SendMessageW(page.hwnd(), WM_COMMAND, IDM_AL_EDIT, 0);
    SendMessageW(page.hwnd(), WM_COMMAND, IDC_AL_BTEST, 0);
    EXPECT_EQ(edits.back(), std::make_pair(false, id));
    EXPECT_EQ(tests, std::vector<int>{id});
}

TEST_F(Page, DeleteAsksAndSelectsThePreviousRow) {
    Add(L"one", At(2024, 3, 5, 7, 0));
    Add(L"two", At(2024, 3, 5, 8, 0));
    int three = Add(L"three", At(2024, 3, 5, 9, 0));
    Select(2);
    answer = false;
    // Refused: nothing is deleted.
    page.bDeleteClick();
    EXPECT_EQ(Count(), 3);
    answer = true;
    page.bDeleteClick();
    EXPECT_EQ(questions.back(), L"Delete Alarm \"three\" ?");
    // Reading a deleted id gives back a record with a different id.
    EXPECT_NE(alarms->ReadAlarm(three).id, three);
    EXPECT_EQ(Column1(), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(page.SelectedIndex(), 1);
    Select(0);
    // Unselects row 1 so only row 0 is selected; deleting the first row leaves no previous row to
    // select.
    ListView_SetItemState(page.lvAlarms, 1, 0, LVIS_SELECTED);
    page.bDeleteClick();
    EXPECT_EQ(Column1(), std::vector<std::wstring>{L"two"});
    EXPECT_EQ(page.SelectedIndex(), -1);
    page.bDeleteClick();   // nothing selected: nothing asked
    // Three questions: the refused one, the accepted one and the one for row 0.
    EXPECT_EQ(questions.size(), 3u);
}

// While the question is up its alarm goes (its own window's OK) and a new one takes its number: Yes
// deletes neither.
TEST_F(Page, DeleteActsOnlyOnTheAlarmItAskedAbout) {
    // A Once alarm, whose id the new alarm added during the question is expected to reuse.
    const int rung = Add(L"rung", At(2024, 3, 5, 7, 0), L"Once");
    Select(0);
    whileAsked = [&] {
        alarms->DeleteAlarm(rung);
        alarms->Refresh();
        EXPECT_EQ(Add(L"new", At(2024, 3, 6, 7, 0), L"Once"), rung);
    };
    // The answer is Yes, but the alarm asked about is already gone; the new alarm with the same id
    // stays and nothing is left selected.
    page.bDeleteClick();
    EXPECT_EQ(Column1(), std::vector<std::wstring>{L"new"});
    EXPECT_EQ(page.SelectedIndex(), -1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.hwnd(), IDC_AL_BDELETE))) << "a button for no alarm";
}

// alarms.ini read-only: the delete and the tick are said with the reason; the list shows the file, selection kept.
TEST_F(Page, RefusedWritesAreReportedAndTheListShowsTheFile) {
    Add(L"one", At(2024, 3, 5, 7, 0));
    Add(L"two", At(2024, 3, 5, 8, 0));
    Select(1);
    // Both the delete below and the unticking fail with access denied, and each is reported with
    // the path and system error text.
    ASSERT_TRUE(SetFileAttributesW(alarms->Path().c_str(), FILE_ATTRIBUTE_READONLY));
    page.bDeleteClick();
    ListView_SetCheckState(page.lvAlarms, 1, FALSE);
    Pump();
    // Made writable again before any expectation runs.
    SetFileAttributesW(alarms->Path().c_str(), FILE_ATTRIBUTE_NORMAL);
    const std::wstring why = L" " + alarms->Path() + L": " + SystemErrorText(ERROR_ACCESS_DENIED);
    EXPECT_EQ(reports, (std::vector<std::wstring>{L"The alarm could not be deleted from" + why,
                                                   L"The alarm could not be saved to" + why}));
    EXPECT_EQ(page.SelectedIndex(), 1);
    EXPECT_TRUE(Count() == 2 && ListView_GetCheckState(page.lvAlarms, 1)) << "the row and the tick the file holds";
}

}  // namespace

namespace {

// Gives ImageList_Destroy the noexcept void signature the Unique deleter takes.
void DestroyImageList(HIMAGELIST l) noexcept { ImageList_Destroy(l); }
using UniqueImageList = Unique<HIMAGELIST, DestroyImageList>;

// Rows of the "Alarm" cell of list row 0 that hold ink, against the height of one text line.
struct Ink {
    int rows = 0;
    int lineHeight = 0;
};
// Repaints the list at once, then scans the cell inset 1 pixel vertically and 2 horizontally. A
// pixel row counts as ink if any pixel's R+G+B is below 200, and CLR_INVALID pixels are ignored.
// The list's own font is selected so tmHeight is its line height. One line of text gives more than
// 3 and at most lineHeight inked rows; wrapped text gives over lineHeight + 2.
Ink InkOfAlarmCell(HWND lv) {
    RECT cell{};
    ListView_GetSubItemRect(lv, 0, 1, LVIR_BOUNDS, &cell);
    RedrawWindow(lv, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    WindowDC dc(lv);
    SelectGuard font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(lv, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    Ink ink;
    ink.lineHeight = tm.tmHeight;
    for (int y = cell.top + 1; y < cell.bottom - 1; ++y) {
        bool any = false;
        for (int x = cell.left + 2; x < cell.right - 2 && !any; ++x) {
            COLORREF c = GetPixel(dc.get(), x, y);
            any = c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
        }
        ink.rows += any ? 1 : 0;
    }
    return ink;
}

// The page on screen with 32-pixel rows and a narrow message column; the image list lives as long as the
// returned handle.
UniqueImageList ShowNarrowPage(TAlarmsPage& page, HWND parent, int parentShow) {
    // 32-pixel icons make rows tall enough for a second text line, and the 90-pixel message column
    // forces the long message to wrap.
    UniqueImageList icons(ImageList_Create(32, 32, ILC_COLOR32, 1, 1));
    page.SetImageList(icons.get());
    // The caller chooses how the parent is shown; the colour test uses SW_SHOW so the page's
    // controls can take focus.
    ShowWindow(parent, parentShow);
    ShowWindow(page.hwnd(), SW_SHOWNOACTIVATE);
    ListView_SetColumnWidth(page.lvAlarms, 1, 90);
    return icons;
}

TEST_F(Page, LongMessageWrapsOntoASecondLine) {
    const UniqueImageList icons = ShowNarrowPage(page, parent, SW_SHOWNOACTIVATE);
    int id = Add(L"short", At(2024, 3, 5, 9, 0));
    Ink one = InkOfAlarmCell(page.lvAlarms);
    EXPECT_GT(one.rows, 3);
    EXPECT_LE(one.rows, one.lineHeight);
    TAlRecord a = alarms->ReadAlarm(id);
    a.Message = L"Bring the long report with the figures of the whole quarter";
    alarms->UpdateAlarm(a);
    alarms->Refresh();
    Ink two = InkOfAlarmCell(page.lvAlarms);
    EXPECT_GT(two.rows, one.lineHeight + 2);
}

// The colour most pixels of a cell of list row 0 have, as the screen shows it.
COLORREF FillOfCell(HWND lv, int column) {
    RECT cell{};
    ListView_GetSubItemRect(lv, 0, column, LVIR_BOUNDS, &cell);
    WindowDC dc(lv);
    std::map<COLORREF, int> count;
    for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
        for (int x = cell.left + 2; x < cell.right - 2; ++x) ++count[GetPixel(dc.get(), x, y)];
    auto most = std::max_element(count.begin(), count.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return most == count.end() ? CLR_INVALID : most->first;
}

// A selected row has one colour across, the list focused or not: the long message's cell too.
TEST_F(Page, LongMessageCellHasTheColourOfItsSelectedRow) {
    const UniqueImageList icons = ShowNarrowPage(page, parent, SW_SHOW);
    Add(L"Bring the long report with the figures of the whole quarter", At(2024, 3, 5, 9, 0));
    Select(0);
    // Once with focus on the New button, so the list is unfocused, and once on the list itself.
    for (HWND focus : {page.bNew, page.lvAlarms}) {
        SetFocus(focus);
        ASSERT_EQ(GetFocus(), focus);
        RedrawWindow(page.lvAlarms, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        const COLORREF row = FillOfCell(page.lvAlarms, 2);
        // Column 2 is the list's own drawing: highlight colour when focused, button face when not.
        // The wrapped column 1 must match it.
        EXPECT_EQ(row, GetSysColor(focus == page.lvAlarms ? COLOR_HIGHLIGHT : COLOR_BTNFACE)) << "the list's own row";
        EXPECT_EQ(FillOfCell(page.lvAlarms, 1), row) << (focus == page.lvAlarms ? "focused" : "unfocused");
    }
}

}  // namespace

namespace {

TEST_F(Page, PlacementKeepsSortColumnAndLabelFilter) {
    // A key of this process's own: other test programs keep theirs beside it at the same time.
    const std::wstring path = L"Software\\Dorminax\\VantoricTests\\AlarmsPage" + std::to_wstring(GetCurrentProcessId());
    Add(L"birthday", At(2024, 3, 5, 7, 0), L"Daily", 1);
    Add(L"business", At(2024, 3, 5, 8, 0), L"Daily", 3);
    // Sort column 2 and label 3 are what SavePlacement must write.
    page.ColumnClick(2);
    page.SetLabelFilter(3);
    {
        RegKey key = RegKey::Create(HKEY_CURRENT_USER, path);
        page.SavePlacement(key);
    }
    page.ColumnToSort = 0;
    page.SetLabelFilter(0);
    alarms->Refresh();
    EXPECT_EQ(Count(), 2);
    {
        RegKey key = RegKey::Open(HKEY_CURRENT_USER, path);
        // Restoring brings back both values and filters the list to the label 3 alarm.
        page.RestorePlacement(key);
        EXPECT_EQ(page.ColumnToSort, 2);
        EXPECT_EQ(page.LabelFilter(), 3);
        EXPECT_EQ(Column1(), std::vector<std::wstring>{L"business"});
    }
    {
        RegKey key = RegKey::Create(HKEY_CURRENT_USER, path);
        // Out-of-range values are written on purpose; RestorePlacement falls back to no filter and
        // sort column 0.
        key.WriteDword(L"cbAlarmsCategory.ItemIndex", 99);
        key.WriteDword(L"ColumnToSort", 7);
        page.RestorePlacement(key);
    }
    EXPECT_EQ(page.LabelFilter(), 0);
    EXPECT_EQ(page.ColumnToSort, 0);
    EXPECT_EQ(Count(), 2);
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Dorminax\\VantoricTests");   // only when left empty
}

}  // namespace

namespace {

// The page's header reads like every other title: white letters on the grey.
TEST_F(Page, TitleCaptionIsWhite) {
    HWND title = GetDlgItem(page.hwnd(), IDC_GRPNALARMS);
    RECT r{};
    GetClientRect(title, &r);
    ASSERT_GT(r.right, 60);
    // WM_PRINTCLIENT paints the title into an off-screen DIB, so the check does not depend on the
    // window being visible.
    DibCanvas canvas(r.right, r.bottom);
    SendMessageW(title, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
    int white = 0, dark = 0;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 20; x < r.right; ++x) {   // right of the check box
            const COLORREF c = canvas.Pixel(x, y);
            if (c == RGB(255, 255, 255)) ++white;
            else if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100) ++dark;
        }
    EXPECT_GT(white, 20) << "the caption's letters";
    EXPECT_EQ(dark, 0) << "no dark letters on the panel";
}

}  // namespace
