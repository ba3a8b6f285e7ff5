/*
 * Runs the alarms page: a modeless child dialog whose list view shows the rows the alarm model
 * pushes through Clear and Add. Its buttons, popup menu and keys turn into host calls, and a
 * user's click on a check box writes the alarm back through a posted message. Changes the program
 * makes to the list run inside a Filling scope, so LVN_ITEMCHANGED can tell them from the user's
 * clicks. Sorting first copies each row into SortKeys, then lets the list view order the rows
 * through CompareRows. Until OnInitDialog fetches the controls, the enable switch and the label
 * filter live in their default fields.
 */
#include "alarms/alarms_page.h"

#include <windowsx.h>

#include <map>

#include "base/locale_text.h"
#include "base/window.h"
#include "resources/alarms_page_res.h"

namespace vt {

namespace {

constexpr UINT kApplyCheck = WM_APP + 0x41;   // wParam id, lParam new check state
constexpr UINT kResort = WM_APP + 0x42;       // a refill from outside the page: sort it again

bool IsChecked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Each column's subitem index equals its position, so the sort's column numbers 0 to 3 name both.
void AddColumn(HWND lv, int index, const wchar_t* caption, int width) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.pszText = const_cast<wchar_t*>(caption);
    c.cx = width;
    c.iSubItem = index;
    ListView_InsertColumn(lv, index, &c);
}

// Counts a scope in which list changes are the program's own, not the user's.
class Filling {
public:
    // Scopes may nest (Clear, Add and Sort each open one); the count stays above zero while any of
    // them is alive.
    explicit Filling(int& n) : n_(n) { ++n_; }
    ~Filling() { --n_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    int& n_;
};

// What the order reads of one row. Taken before the sort: the list view must not be asked about its
// items while it sorts them.
struct SortKey {
    bool checked = false;
    std::wstring text;                           // the "Alarm" column
    const AlarmScheduleEntry* entry = nullptr;   // none only when the table is empty
};

struct SortKeys {
    std::map<LPARAM, SortKey> rows;   // by the row's data, the alarm's id
    int column = 0;
    bool ascending = true;
};

// Returns negative, zero or positive for a before b. Column 0 puts unchecked rows before checked
// ones, column 3 orders by the Kind difference, and a missing entry makes two rows equal.
int CompareKeys(const SortKey& a, const SortKey& b, int column) {
    switch (column) {
    case 0: return (a.checked ? 1 : 0) - (b.checked ? 1 : 0);
    // CompareStringW returns 1, 2 or 3 for less, equal or greater, so subtracting two gives -1, 0
    // or 1.
    case 1: return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.text.c_str(), -1, b.text.c_str(), -1) - 2;
    case 2:
        if (!a.entry || !b.entry) return 0;
        return a.entry->DateTime < b.entry->DateTime ? -1 : (a.entry->DateTime > b.entry->DateTime ? 1 : 0);
    case 3: return a.entry && b.entry ? a.entry->Kind - b.entry->Kind : 0;
    default: return 0;
    }
}

// ListView_SortItems calls this with two rows' lParams (the alarm ids) and the address of the
// SortKeys, so it reads only the map and never the list view. A row missing from the map compares
// equal, and descending order negates the result, so 1 becomes -1.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM keys) noexcept {
    const auto& k = *reinterpret_cast<const SortKeys*>(keys);
    auto ka = k.rows.find(a), kb = k.rows.find(b);
    if (ka == k.rows.end() || kb == k.rows.end()) return 0;
    const int r = CompareKeys(ka->second, kb->second, k.column);
    return k.ascending ? r : -r;
}

}  // namespace

TAlarmsPage::TAlarmsPage(IAlarmsPageHost& host) : host_(host) {}

TAlarmsPage::~TAlarmsPage() {
    // The page's child controls are destroyed along with its window.
    if (hwnd_) DestroyWindow(hwnd_);
}

HWND TAlarmsPage::Create(HWND parent) {
    return CreateModeless(parent, IDD_ALARMS_PAGE, ICC_LISTVIEW_CLASSES);
}

INT_PTR TAlarmsPage::OnMessage(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_CONTEXTMENU:
        // Only a right click or the menu key on the list opens the popup; anything else is left to
        // default handling.
        if (reinterpret_cast<HWND>(w) != lvAlarms) return FALSE;
        ShowPopup(GET_X_LPARAM(l), GET_Y_LPARAM(l));
        return TRUE;
    case kApplyCheck:
        // Posted from the list's own notification: the refresh that follows rebuilds the list, which then
        // shows what the file holds.
        if (alarms_) {
            std::wstring failure;
            // w carries the alarm id from the row's lParam and l the new check state; the model
            // reports a refused write through failure.
            alarms_->SetAlarmEnabled(static_cast<int>(w), l != 0, &failure);
            // When column 0 is the sort key, the changed check can move the row.
            if (sorted_) Sort();
            lvAlarmsChange();
            if (!failure.empty()) {
                host_.AlarmError(failure);
                FocusList();
            }
        }
        return TRUE;
    case kResort:
        if (sorted_) Sort();
        return TRUE;
    default:
        return FALSE;
    }
}

void TAlarmsPage::OnInitDialog() {
    auto item = [this](int id) { return GetDlgItem(hwnd_, id); };
    chbEnAlarms = item(IDC_AL_CHBENALARMS);
    lvAlarms = item(IDC_AL_LVALARMS);
    cbAlarmsCategory = item(IDC_CBALARMSCATEGORY);
    bNew = item(IDC_AL_BNEW);
    bEdit = item(IDC_AL_BEDIT);
    bTest = item(IDC_AL_BTEST);
    bDelete = item(IDC_AL_BDELETE);

    // The header panel behind the check box; a click on it works the check box.
    panel_ = std::make_unique<TgradientPanel>();
    // If the panel is not created, the check box stands alone and grpnAlarms stays null.
    if (panel_->CreateTitle(item(IDC_GRPNALARMS))) {
        grpnAlarms = panel_->hwnd();
        panel_->OnClick = [this] {
            SendMessageW(chbEnAlarms, BM_SETCHECK, IsChecked(chbEnAlarms) ? BST_UNCHECKED : BST_CHECKED, 0);
            chbEnAlarmsClick();
        };
        // Raises the check box above the panel so the panel does not cover it.
        SetWindowPos(chbEnAlarms, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }

    ListView_SetExtendedListViewStyle(lvAlarms, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT client;
    GetClientRect(lvAlarms, &client);
    // What is left for the text column, at least 80: a 600-pixel client with a 17-pixel scroll bar
    // gives 600 - 64 - 135 - 120 - 17 = 264.
    const int alarmWidth = std::max(80, static_cast<int>(client.right) - 64 - 135 - 120 - GetSystemMetrics(SM_CXVSCROLL));
    AddColumn(lvAlarms, 0, L"", 64);
    AddColumn(lvAlarms, 1, L"Alarm", alarmWidth);
    AddColumn(lvAlarms, 2, L"Date / Time", 135);
    AddColumn(lvAlarms, 3, L"Frequency", 120);

    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    // A bold copy of the dialog's font for the label combo; boldFont_ holds it for as long as the
    // page lives.
    boldFont_.reset(CreateFontIndirectW(&lf));
    SendMessageW(cbAlarmsCategory, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.get()), FALSE);
    for (auto name : AlarmLabelNames) {
        std::wstring text(name);
        SendMessageW(cbAlarmsCategory, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Applies the values given through SetLabelFilter and SetAlarmsEnabled before the window
    // existed.
    SendMessageW(cbAlarmsCategory, CB_SETCURSEL, static_cast<WPARAM>(labelDefault_), 0);
    SendMessageW(chbEnAlarms, BM_SETCHECK, enabledDefault_ ? BST_CHECKED : BST_UNCHECKED, 0);

    pmAlarms_.reset(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDM_PMALARMS)));
    // Makes Edit the popup's default item, shown in bold.
    SetMenuDefaultItem(PopupMenu(), IDM_AL_EDIT, FALSE);
    // Brings the list, New and the selection-bound buttons into line with the switch.
    ApplyEnabled();
}

void TAlarmsPage::SetImageList(HIMAGELIST icons) {
    // Does nothing until OnInitDialog has found the list.
    if (lvAlarms) ListView_SetImageList(lvAlarms, icons, LVSIL_SMALL);
}

HMENU TAlarmsPage::PopupMenu() const { return GetSubMenu(pmAlarms_.get(), 0); }

void TAlarmsPage::OnCommand(int id, int code, HWND) {
    switch (id) {
    case IDC_AL_CHBENALARMS:
        if (code == BN_CLICKED) chbEnAlarmsClick();
        return;
    case IDC_CBALARMSCATEGORY:
        // Only a real change of selection refilters, and the host stores the new index before the
        // list is refilled with it.
        if (code != CBN_SELCHANGE) return;
        host_.LabelFilterChanged(LabelFilter());
        RefreshList();
        lvAlarmsChange();
        return;
    // Each button shares its handler with the matching popup item.
    case IDC_AL_BNEW: case IDM_AL_NEW: bNewClick(); return;
    case IDC_AL_BEDIT: case IDM_AL_EDIT: bEditClick(); return;
    case IDC_AL_BTEST: case IDM_AL_TEST: bTestClick(); return;
    case IDC_AL_BDELETE: case IDM_AL_DELETE: bDeleteClick(); return;
    default: return;
    }
}

LRESULT TAlarmsPage::OnNotify(const NMHDR& nm) {
    // Notifications from other controls are not handled here.
    if (nm.hwndFrom != lvAlarms) return 0;
    switch (nm.code) {
    case LVN_ITEMCHANGED: {
        const auto& v = reinterpret_cast<const NMLISTVIEW&>(nm);
        if (!(v.uChanged & LVIF_STATE)) return 0;
        // Only the user's own click on a check box writes the alarm; a refill writes nothing.
        if (!filling_ && ((v.uNewState ^ v.uOldState) & LVIS_STATEIMAGEMASK) && (v.uOldState & LVIS_STATEIMAGEMASK)) {
            // The state image index sits in bits 12 to 15, where 1 means unchecked and 2 checked.
            // A click that checks a box moves it from 1 to 2, so 1 is posted. An old index of 0
            // belongs to a row just inserted, not to a click.
            bool checked = ((v.uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
            // Posted rather than applied here, because the write refreshes the list and the list
            // must not be rebuilt inside its own notification.
            PostMessageW(hwnd_, kApplyCheck, static_cast<WPARAM>(v.lParam), checked ? 1 : 0);
        }
        // Any change of selection, whoever made it, updates the buttons and the menu.
        if ((v.uNewState ^ v.uOldState) & LVIS_SELECTED) lvAlarmsChange();
        return 0;
    }
    case NM_CUSTOMDRAW:
        return CustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&nm)));
    case LVN_COLUMNCLICK:
        ColumnClick(reinterpret_cast<const NMLISTVIEW&>(nm).iSubItem);
        return 0;
    case NM_DBLCLK:
        lvAlarmsDblClick();
        return 0;
    case LVN_KEYDOWN:
        // Keys on the list mirror the popup's commands; each handler except New checks the
        // selection itself.
        switch (reinterpret_cast<const NMLVKEYDOWN&>(nm).wVKey) {
        case VK_F2: bEditClick(); break;
        case VK_INSERT: bNewClick(); break;
        case VK_DELETE: bDeleteClick(); break;
        case 'T': bTestClick(); break;
        default: break;
        }
        return 0;
    default:
        return 0;
    }
}

LRESULT TAlarmsPage::CustomDraw(NMLVCUSTOMDRAW& cd) {
    switch (cd.nmcd.dwDrawStage) {
    // Asks for a notification per item and then for a post-paint one per item, so the text is
    // drawn over the finished row.
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: break;
    default: return CDRF_DODEFAULT;
    }
    // A message wider than its column is drawn again over two lines, ending in an ellipsis; the rows
    // are as tall as the alarm icons, so two lines fit.
    const int index = static_cast<int>(cd.nmcd.dwItemSpec);
    HDC dc = cd.nmcd.hdc;
    RECT cell{};
    // Column 1 holds the alarm text; if its rectangle can't be had, the default drawing stands.
    if (!ListView_GetSubItemRect(lvAlarms, index, 1, LVIR_BOUNDS, &cell)) return CDRF_DODEFAULT;
    std::wstring text = ItemText(index, 1);
    SelectGuard font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(lvAlarms, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // Text that fits is left as the list view drew it.
    if (extent.cx <= cell.right - cell.left) return CDRF_DODEFAULT;
    cell.left += 1;
    cell.top += 1;
    cell.bottom -= 1;
    const bool highlight = ListView_GetItemState(lvAlarms, index, LVIS_SELECTED) != 0 && GetFocus() == lvAlarms;
    // The cell is filled as the list view filled the rest of the row: the highlight while the list has
    // the focus, its paler shade of a selection kept while unfocused, the window's colour otherwise.
    // The pixel inside the cell's bottom-right corner lies beyond the text and the grid lines.
    COLORREF row = GetPixel(dc, cell.right - 2, cell.bottom - 1);
    // GetPixel returns CLR_INVALID for a point outside the clipping region; the system colour is
    // used instead.
    if (row == CLR_INVALID) row = GetSysColor(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    UniqueBrush fill(CreateSolidBrush(row));
    FillRect(dc, &cell, fill.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // Limits the box to two measured lines: with a 13-pixel line the text gets at most 26 pixels,
    // and the ellipsis ends the second line.
    cell.bottom = std::min(cell.bottom, cell.top + 2 * extent.cy);
    // DT_NOPREFIX shows an ampersand as itself instead of as an underline marker.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    return CDRF_DODEFAULT;
}

void TAlarmsPage::Clear() {
    Filling f(filling_);
    if (!lvAlarms) return;
    // Keeps the selected id so that Add can select the same alarm again; 0 when nothing was
    // selected.
    keptId_ = SelectedIndex() >= 0 ? SelectedId() : 0;
    ListView_DeleteAllItems(lvAlarms);
    // Posted so the sort runs after the caller's Add calls have filled the list, not on the empty
    // list.
    if (sorted_ && hwnd_) PostMessageW(hwnd_, kResort, 0, 0);
}

void TAlarmsPage::Add(const AlarmListItem& a) {
    if (!lvAlarms) return;
    Filling f(filling_);
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    // Rows are appended at the end; column 0 has no text, only the check box and the icon.
    it.iItem = ListView_GetItemCount(lvAlarms);
    it.pszText = const_cast<wchar_t*>(L"");
    it.lParam = a.id;
    it.iImage = a.Icon;
    int index = ListView_InsertItem(lvAlarms, &it);
    if (index < 0) return;
    std::wstring when = a.DateTime ? DateTimeToText(*a.DateTime) : std::wstring();
    ListView_SetItemText(lvAlarms, index, 1, const_cast<wchar_t*>(a.Message.c_str()));
    ListView_SetItemText(lvAlarms, index, 2, when.data());
    ListView_SetItemText(lvAlarms, index, 3, const_cast<wchar_t*>(a.Type.c_str()));
    // Set inside the Filling scope, so the LVN_ITEMCHANGED it causes posts no write.
    ListView_SetCheckState(lvAlarms, index, a.Checked ? TRUE : FALSE);
    // Selects the row whose alarm was selected before Clear; a kept id of 0 means nothing was
    // selected.
    if (keptId_ > 0 && a.id == keptId_) SelectRow(index);
}

bool TAlarmsPage::AlarmsEnabled() const { return chbEnAlarms ? IsChecked(chbEnAlarms) : enabledDefault_; }

int TAlarmsPage::LabelFilter() const {
    if (!cbAlarmsCategory) return labelDefault_;
    auto v = static_cast<int>(SendMessageW(cbAlarmsCategory, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL returns CB_ERR (-1) when nothing is selected, which is read as label 0.
    return v < 0 ? 0 : v;
}

void TAlarmsPage::SetAlarmsEnabled(bool on) {
    enabledDefault_ = on;
    if (!chbEnAlarms) return;
    SendMessageW(chbEnAlarms, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    ApplyEnabled();
}

void TAlarmsPage::SetLabelFilter(int index) {
    // An out-of-range index falls back to 0: with four names, 9 becomes 0.
    if (index < 0 || index >= static_cast<int>(AlarmLabelNames.size())) index = 0;
    labelDefault_ = index;
    if (cbAlarmsCategory) SendMessageW(cbAlarmsCategory, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TAlarmsPage::SavePlacement(RegKey& key) const {
    key.WriteDword(L"ColumnToSort", static_cast<std::uint32_t>(ColumnToSort));
    key.WriteDword(L"cbAlarmsCategory.ItemIndex", static_cast<std::uint32_t>(LabelFilter()));
}

void TAlarmsPage::RestorePlacement(const RegKey& key) {
    auto column = key.ReadDword(L"ColumnToSort").value_or(0);
    // Columns outside 0 to 3 reset to 0; the sort direction is not stored, and no sort runs here.
    ColumnToSort = column <= 3 ? static_cast<int>(column) : 0;
    // Read before the restore so that the list is refilled only when the filter actually changes.
    const int before = LabelFilter();
    // A stored index outside the list (a hand-edited value) means no filter.
    auto label = key.ReadDword(L"cbAlarmsCategory.ItemIndex").value_or(0);
    SetLabelFilter(label < AlarmLabelNames.size() ? static_cast<int>(label) : 0);
    if (LabelFilter() != before) RefreshList();
}

void TAlarmsPage::ApplyEnabled() {
    bool on = AlarmsEnabled();
    // The list and New follow the switch alone; Edit, Test and Delete also need a selection, which
    // lvAlarmsChange checks.
    EnableWindow(lvAlarms, on);
    EnableWindow(bNew, on);
    lvAlarmsChange();
}

void TAlarmsPage::chbEnAlarmsClick() {
    ApplyEnabled();
    // The host learns the new state only after the controls have followed it.
    host_.AlarmsSwitched(AlarmsEnabled());
}

void TAlarmsPage::lvAlarmsChange() {
    if (!hwnd_) return;
    // Edit, Delete and Test need both the switch on and a selected row, and the popup items take
    // the same value.
    bool on = AlarmsEnabled() && SelectedIndex() >= 0;
    for (HWND b : {bEdit, bDelete, bTest}) EnableWindow(b, on);
    for (UINT id : {IDM_AL_EDIT, IDM_AL_DELETE, IDM_AL_TEST})
        EnableMenuItem(PopupMenu(), id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

int TAlarmsPage::SelectedIndex() const {
    // A start of -1 searches from the first row; if several rows are selected, the first one is
    // used.
    return lvAlarms ? ListView_GetNextItem(lvAlarms, -1, LVNI_SELECTED) : -1;
}

int TAlarmsPage::SelectedId() const {
    int index = SelectedIndex();
    if (index < 0) return 0;
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = index;
    // The row's lParam holds the alarm id that Add gave it.
    ListView_GetItem(lvAlarms, &it);
    return static_cast<int>(it.lParam);
}

std::wstring TAlarmsPage::ItemText(int index, int column) const {
    // Text longer than 1023 characters comes back cut to the buffer.
    wchar_t buf[1024] = {};
    ListView_GetItemText(lvAlarms, index, column, buf, static_cast<int>(std::size(buf)));
    return buf;
}

void TAlarmsPage::RefreshList() {
    if (!alarms_) return;
    alarms_->Refresh();
    // A clicked order is applied again once the model has refreshed.
    if (sorted_) Sort();
}

void TAlarmsPage::bNewClick() {
    host_.EditAlarm(true, 0);
}

void TAlarmsPage::bEditClick() {
    int id = SelectedId();
    if (SelectedIndex() < 0) return;
    host_.EditAlarm(false, id);
}

void TAlarmsPage::lvAlarmsDblClick() {
    if (SelectedIndex() < 0) bNewClick();
    bEditClick();
}

void TAlarmsPage::bTestClick() {
    if (SelectedIndex() < 0) return;
    host_.TestAlarm(SelectedId());
}

void TAlarmsPage::bDeleteClick() {
    int index = SelectedIndex();
    if (index < 0 || !alarms_) return;
    // The text is read now, before the modal question gives the list a chance to change.
    std::wstring text = L"Delete Alarm \"" + ItemText(index, 1) + L"\" ?";
    // The question's box lets the alarm go meanwhile (its window, the editor), and another take its number.
    const int id = SelectedId();
    // Identity is taken before the question and compared after it. A different value means the
    // alarm is gone or its id now names another alarm, and then nothing is deleted.
    const std::uint64_t identity = alarms_->Identity(id);
    if (host_.ConfirmDelete(text) && alarms_ && alarms_->Identity(id) == identity) {
        std::wstring failure;
        alarms_->DeleteAlarm(id, &failure);
        // A refused delete leaves the row and its selection as the file still holds them.
        RefreshList();
        if (!failure.empty()) host_.AlarmError(failure);
        else if (index > 0) SelectRow(index - 1);
    }
    lvAlarmsChange();   // the buttons follow what is selected now, whatever went while the question was up
    FocusList();
}

void TAlarmsPage::SelectRow(int index) {
    // Selects and focuses this row; other selected rows stay as they are.
    ListView_SetItemState(lvAlarms, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(lvAlarms, index, FALSE);
}

void TAlarmsPage::SelectAlarm(int id) {
    if (!lvAlarms) return;
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = id;
    // A start of -1 searches from the top, so the first row with that lParam is found.
    const int index = ListView_FindItem(lvAlarms, -1, &find);
    if (index < 0) return;
    SelectRow(index);
    FocusList();
}

void TAlarmsPage::FocusList() {
    // Focus moves only when the list is visible and the page's top-level window is the active one,
    // so another window keeps the keyboard.
    if (IsWindowVisible(lvAlarms) && GetActiveWindow() == GetAncestor(hwnd_, GA_ROOT)) SetFocus(lvAlarms);
}

void TAlarmsPage::ShowPopup(int x, int y) {
    if (x == -1 && y == -1) {   // the keyboard's menu key: under the selected row
        RECT r{};
        int index = SelectedIndex();
        // With no selection, r stays zero and the menu opens at the list's top-left corner.
        if (index >= 0) ListView_GetItemRect(lvAlarms, index, &r, LVIR_LABEL);
        POINT pt{r.left, r.bottom};
        ClientToScreen(lvAlarms, &pt);
        x = pt.x;
        y = pt.y;
    }
    // Brings the item states up to date before the menu shows.
    lvAlarmsChange();
    // The chosen item arrives at the page as WM_COMMAND and is handled by OnCommand.
    TrackPopupMenu(PopupMenu(), TPM_RIGHTBUTTON, x, y, 0, hwnd_, nullptr);
}

void TAlarmsPage::ColumnClick(int column) {
    if (column < 0 || column > 3) return;
    ColumnToSort = column;
    // Every click reverses, also the first on another column.
    SortAscending = !SortAscending;
    // From now on, every refill keeps this order.
    sorted_ = true;
    Sort();
}

void TAlarmsPage::Sort() {
    if (!alarms_ || !lvAlarms) return;
    // Items move during the sort; the scope keeps any change notification from being read as a
    // click.
    Filling f(filling_);
    SortKeys keys;
    keys.column = ColumnToSort;
    keys.ascending = SortAscending;
    const int count = ListView_GetItemCount(lvAlarms);
    for (int i = 0; i < count; ++i) {
        LVITEMW it{};
        it.mask = LVIF_PARAM;
        it.iItem = i;
        if (!ListView_GetItem(lvAlarms, &it)) continue;
        // A repeated id: the first row counts, as a search by id would find it.
        keys.rows.try_emplace(it.lParam, SortKey{ListView_GetCheckState(lvAlarms, i) != FALSE, ItemText(i, 1),
                                                 EntryOf(static_cast<int>(it.lParam))});
    }
    // CompareRows receives the rows' lParams, so the map must hold the id of every row read above.
    ListView_SortItems(lvAlarms, CompareRows, reinterpret_cast<LPARAM>(&keys));
}

// Scans the model's schedule for the id. If nothing matches, the first entry is returned; only an
// empty table returns null.
const AlarmScheduleEntry* TAlarmsPage::EntryOf(int id) const {
    const auto& table = alarms_->AlarmSchedule();
    const AlarmScheduleEntry* found = nullptr;
    for (const auto& e : table)
        if (e.id == id) found = &e;   // the last matching entry counts
    if (!found && !table.empty()) found = &table[0];
    return found;
}

}  // namespace vt
