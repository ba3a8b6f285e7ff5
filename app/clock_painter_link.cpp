#include "app/clock_painter_link.h"

namespace vt {

bool ProgramClockPainter::HasTaskbarWindows() {
    ITaskbar& taskbar = ClockPaint().Taskbar();
    return taskbar.TaskbarWindow() != nullptr && taskbar.ClockWindow() != nullptr;
}

void ProgramClockPainter::LoadClockOptions(const std::wstring& settingsDir) {
    vt::LoadClockOptions(settingsDir);
    std::uint8_t& mode = ClockPaint().Options().ClockOptions.Mode;
    storedMode_ = mode;
    if (upTimeForNow_) mode = 1;
}

void ProgramClockPainter::ShowUpTimeForNow(bool on) {
    std::uint8_t& mode = ClockPaint().Options().ClockOptions.Mode;
    if (on && !upTimeForNow_) storedMode_ = mode;
    upTimeForNow_ = on;
    mode = on ? 1 : storedMode_;
}

void ProgramClockPainter::ReleaseWeatherIcon() { ClockPaint().Options().WeatherIconPicture = {}; }

}  // namespace vt
