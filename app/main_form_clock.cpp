#include "app/main_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include "base/registry.h"
#include "base/taskbar_locator.h"
#include "clock/skin_list.h"
#include "clock/timezones.h"
#include "resources/resource.h"

// The main form's roads to the taskbar clock, the calendar, the alarms and the weather.
namespace vt {

void TfrmClock::RunDateTimeProperties() {
    ShellExecuteW(nullptr, L"open", L"control.exe", L"timedate.cpl", nullptr, SW_SHOW);
}

// Started as a process of its own, not through the shell: its path is known, and the shell's road
// adds a good part of a second's start-up under some shells.
bool HostProcessLauncher::Start(const std::wstring& appDir) {
    const std::wstring file = appDir + L"\\Quellix.exe";
    std::wstring command = L"\"" + file + L"\" TTrayClock";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(file.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, appDir.c_str(), &startup,
                        &started))
        return false;
    UniqueHandle thread(started.hThread);
    process_.reset(started.hProcess);   // kept to tell when the host has ended
    return true;
}

bool HostProcessLauncher::Running() { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

void TfrmClock::CreateAlarmEditor() {
    IAlarmEditorHost& host = *this;
    ISoundPreview& preview = *this;
    frmAlarm_ = std::make_unique<TfrmAlarm>(*config_.now, config_.appDir + L"\\", host, editorDialogs_, preview);
    frmAlarm_->Create();   // hidden; also fills the month and day names
}

void TfrmClock::SelectAlarmRow(int row) {
    ListView_SetItemState(alarmsPage_->lvAlarms, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void TfrmClock::AlarmTableChanged() {
    if (calendar_ && calendar_->IsShown()) calendar_->btReloadClick();
}

void TfrmClock::TestAlarm(int id) {
    if (alarmActions_) alarmActions_->Test(id);
}

// Kept at once with the main form's placement values, where the next start reads it.
void TfrmClock::LabelFilterChanged(int index) {
    RegKey::Create(config_.store.root, config_.store.programKey)
        .WriteDword(L"cbAlarmsCategory.ItemIndex", static_cast<std::uint32_t>(index));
}

bool TfrmClock::ConfirmDelete(const std::wstring& text) { return system_.Confirm(text, L"Delete", hwnd_); }

// The calendar marks days with the editor's own icon list: icon n is the same picture everywhere.
std::wstring TfrmClock::AlarmIconFile(int icon) { return frmAlarm_ ? frmAlarm_->Icons().File(icon) : std::wstring(); }

void TfrmClock::CalendarMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT icon) {
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | icon);
}

std::wstring TfrmClock::ReplyXml() {
    const auto& r = weather_->Page().Report();
    return r ? r->xml : std::wstring();
}

bool TfrmClock::MetricUnits() { return !weather_->Page().Options().englishUnits; }

void TfrmClock::UpdateWeather() { weather_->onGetWeather(); }

void TfrmClock::ShowWeatherPage() {
    ShowMain();
    SelectPage(3);
}

HWND TfrmClock::ClockWindow() {
    return trayClock_ && trayClock_->ClockWindow() ? trayClock_->ClockWindow() : FindTaskbarClockWindow();
}

void TfrmClock::AlarmError(const std::wstring& text) { Message(text, kProductTitle, hwnd_, MB_ICONERROR); }

void TfrmClock::OpenAlarmWindow(const AlarmWindowRequest& request) {
    IAlarmEditing& editing = *this;
    IAlarmWindowMessages& messages = *this;
    if (frmAlarm_) frmAlarm_->Icons().Decode();   // the window shows the alarm's icon
    TfrmOnAlarm::Open(alarmWindowDeps_, editing, messages, AlarmWindows, request);
}

void TfrmClock::AlarmWindowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT icon) {
    Message(text, caption, owner, icon);
}

void TfrmClock::EditAlarm(bool isNew, int id) {
    if (frmAlarm_) frmAlarm_->EditAlarm(isNew, id);
}

void TfrmClock::SetVolumePercent(int percent) {
    if (alarmVolume_) alarmVolume_->SetVolumePercent(percent);
}

void TfrmClock::Play(const std::wstring& path) {
    if (alarmDevices_.sound) alarmDevices_.sound->PlayAlarmSound(path, false, 0, 1);
}

void TfrmClock::Stop() {
    if (alarmDevices_.sound) alarmDevices_.sound->StopAlarmSound();
}

void TfrmClock::CreateTrayClock() {
    trayClock_ = std::make_unique<TTrayClock>(SystemTray());
    TTrayClock& t = *trayClock_;
    t.OnPaint = [this](HDC dc, const RECT& client) {
        clockPainted_ = true;
        if (config_.painter) config_.painter->PaintClock(dc, client, trayClock_->BackgroundVersion());
    };
    t.OnInit = [this] {
        if (config_.painter) config_.painter->InitClockPaint(SkinsDir());
    };
    t.OnCalcClockSize = [this] {
        if (!config_.painter) return;
        trayClock_->SetClockWidth(config_.painter->CalcClockWidth());
        trayClock_->SetClockHeight(config_.painter->CalcClockHeight());
    };
    // The clock shows before the pages are made: what a click or hover opens waits for them.
    t.OnClick = [this](MouseButton, ShiftState, int, int) {
        if (!building_) TrayClock1Click();
    };
    t.OnMouseOver = [this](ShiftState, int, int) {
        if (!building_) TrayClock1MouseOver();
    };
    t.OnMouseLeave = [this](ShiftState, int, int) {
        if (!building_) TrayClock1MouseLeave();
    };
    // The quick menu comes on the right button's release: what the hover opened must not cover it.
    t.OnMouseDown = [this](MouseButton button, ShiftState, int, int) {
        if (button == MouseButton::Right && !building_) TrayClock1MouseLeave();
    };
    t.SetPopupMenu(GetSubMenu(fastMenu_.get(), 0), hwnd_);
    // Without a skin, the host's clock window would stand blank on the taskbar until the first refresh.
    t.SetClockShown(config_.painter && !config_.painter->SkinInUse().empty());
    t.Loaded();
}

void TfrmClock::TrayClock1Click() {
    switch (options_.click) {
    case 0: ShowMain(); break;
    case 1: RunDateTimeProperties(); break;
    case 2: RandomSkin(); break;
    case 3: ToggleUpTime(); break;
    case 4: ShowUpTime5(); break;   // nothing while the uptime already shows
    case 5: ShowCalendar(); break;
    default: break;                 // 6: the quick menu comes with the right button
    }
}

void TfrmClock::TrayClock1MouseOver() {
    if (options_.hoverMouse == 1 || options_.hoverMouse == 3) ShowCalendar();
    if ((options_.hoverMouse == 2 || options_.hoverMouse == 3) && frmNimbrel_) frmNimbrel_->Show();
}

void TfrmClock::TrayClock1MouseLeave() {
    if (options_.hoverMouse == 1 || options_.hoverMouse == 3) CloseCalendar();
    if ((options_.hoverMouse == 2 || options_.hoverMouse == 3) && frmNimbrel_) frmNimbrel_->Close();
}

void TfrmClock::AlarmFired(const TAlRecord& alarm) {
    if (alarmActions_) alarmActions_->AlarmFired(alarm);
}

void TfrmClock::ShowAtomicClockPage() {
    ShowMain();
    SelectPage(5);
    atomicClockPage_->ShowAtomicClockPage();
}

void TfrmClock::ShowCalendar() {
    if (!calendar_) {
        CalendarConfig cc;
        cc.appDir = config_.appDir;
        cc.store = {config_.store.root, config_.store.programKey + L"\\Calendar"};
        cc.now = config_.now;
        ICalendarHost& host = *this;
        IAlarmEditing& editing = *this;
        calendar_ = std::make_unique<TfrmCalendar2>(std::move(cc), host, editing);
    }
    calendar_->ShowCalendar();
}

// Closes the window only: the calendar's own menu may be open when the mouse leaves the clock.
void TfrmClock::CloseCalendar() {
    if (calendar_) calendar_->Close();
}

ProxySettings TfrmClock::CurrentProxy() {
    const ProxyOptions& p = options_.proxy;
    return ProxySettings{p.address, p.PortNumber(), p.user, p.password, p.basicAuth, p.enabled};
}

void TfrmClock::WeatherUpdated() {
    if (frmNimbrel_) frmNimbrel_->Redraw();
}

void TfrmClock::OpenProxyPage() { SelectPage(7); }

void TfrmClock::ScheduleWeatherCheck() {
    if (weather_) weather_->ScheduleWeatherCheck();
}

// The host serves the skinned clock, asked for anew: one that has ended (killed, crashed) is started
// again as at start-up. A host that cannot start leaves the tray icon, and the program goes on.
bool TfrmClock::HostRuns() {
    if (config_.host->Running() || config_.host->Start(config_.appDir)) return true;
    trayIcon_.Activate();
    Message(L"Can't run Quellix.exe", L"Can't run Quellix.exe", nullptr);
    return false;
}

// The painter reads the options. A skin that does not load (damaged, or its folder gone) gives way to
// "Gold", else to the first skin of the list that loads, so the clock never stands blank; the user is
// told once of each such skin. With none, the taskbar keeps its own clock and the tray icon shows.
void TfrmClock::LoadPainterOptions() {
    if (!config_.painter) return;
    std::wstring& wanted = skinAsked_;
    if (config_.painter->LoadClockOptions(ReadableStore().settingsDir, wanted)) skinReported_.clear();
    else FallBackFromSkin(wanted);
    if (skinsPage_) skinsPage_->SetSkinInUse(config_.painter->SkinInUse(), wanted);
}

void TfrmClock::FallBackFromSkin(const std::wstring& wanted) {
    if (wanted == skinReported_ && !config_.painter->SkinInUse().empty()) return;   // told; the other paints on
    std::wstring used;
    for (const std::wstring& name : FallbackSkins(SkinsDir()))
        if (name != wanted && config_.painter->LoadSkin(name)) {
            used = name;
            break;
        }
    if (used.empty()) used = config_.painter->SkinInUse();   // none loads: the one in memory paints on
    if (std::exchange(skinReported_, wanted) == wanted) return;
    std::wstring problem = SkinLoadProblem(SkinsDir(), wanted);
    if (problem.back() != L'.') problem += L'.';
    ReportWhenRunning(L"The skin \"" + wanted + L"\" could not be loaded: " + problem + L"\n" +
                          (used.empty() ? L"No other skin loads either: the taskbar keeps its own clock, and the "
                                          L"program stays in the notification area."
                                        : L"The clock shows the skin \"" + used + L"\" instead."),
                      MB_ICONWARNING);
}

void TfrmClock::RefreshClock() {
    // Without a skin to paint, a clock window on the taskbar would stand blank and reach nobody.
    const bool skinned = options_.replaceClock && config_.painter && !config_.painter->SkinInUse().empty();
    const bool askedAgain = skinned && trayClock_ && !trayClock_->ClockShown();
    if (trayClock_) trayClock_->SetClockShown(skinned);
    if (askedAgain && !HostRuns()) return;   // told, with the tray icon shown
    if (!skinned) {
        trayIcon_.Activate();
        return;
    }
    HWND clock = ClockWindow();
    if (clock && IsWindowVisible(clock) && config_.painter) {
        bool sizeDiffers = false;
        if (config_.painter->HasTaskbarWindows()) {
            RECT rc;
            GetClientRect(clock, &rc);
            sizeDiffers = config_.painter->IsTaskbarVertical() ? config_.painter->CalcClockHeight() != rc.bottom
                                                               : config_.painter->CalcClockWidth() != rc.right;
        }
        config_.painter->UpdateClockDigits();
        // A second that changes nothing on the clock costs no paint in this process or the host's.
        if (sizeDiffers || config_.painter->PictureOutdated()) RefreshTaskbarClockWindow(clock, sizeDiffers);
        trayIcon_.Deactivate();
    } else if (clock && IsWindow(clock) && trayClock_ && trayClock_->HostAnnounced() && clock == trayClock_->ClockWindow()) {
        // The host hid its window for a while (behind a full-screen window): the icon would flash up each
        // time it shows again, and the digits must be the second's when it does.
        if (config_.painter) config_.painter->UpdateClockDigits();
    } else {
        // Nothing paints our clock: the tray icon keeps the program reachable.
        trayIcon_.Activate();
    }
}

void TfrmClock::EnableTimer(bool on) {
    if (on) SetTimer(hwnd_, kClockTimer, 1000, nullptr);
    else KillTimer(hwnd_, kClockTimer);
}

// The five seconds' uptime ends: by itself, or because the user turned the uptime off meanwhile.
void TfrmClock::EndUpTimeForNow() {
    upTimeCountdown_ = 0;
    if (config_.painter) config_.painter->ShowUpTimeForNow(false);
}

void TfrmClock::TimerTimer() {
    if (upTimeCountdown_ != 0 && --upTimeCountdown_ <= 0) {
        EndUpTimeForNow();
        ControlsToModel();
        options_.upTime = false;
        ModelToControls();
        SaveOptions();
        RefreshClock();
    }
    RefreshClock();
    int hour = DecodeDateTime(config_.now->Now()).hour;
    if (hour != lastTickHour_) RefreshClock();
    lastTickHour_ = hour;
}

}  // namespace vt
