/*
 * Forwards the main form's clock painter calls to the program's single clock painter and keeps a
 * temporary clock mode. While that mode is on, the options' Mode reads 1, and the mode the options
 * held is kept so it can be put back.
 */
#include "app/clock_painter_link.h"

namespace vt {

bool ProgramClockPainter::HasTaskbarWindows() {
    ITaskbar& taskbar = ClockPaint().Taskbar();
    return taskbar.TaskbarWindow() != nullptr && taskbar.ClockWindow() != nullptr;
}

bool ProgramClockPainter::LoadClockOptions(const std::wstring& settingsDir, std::wstring& requested) {
    const bool loaded = ClockPaint().LoadClockOptions(settingsDir, &requested);
    std::uint8_t& mode = ClockPaint().Options().ClockOptions.Mode;
    storedMode_ = mode;
    if (upTimeForNow_) mode = 1;
    return loaded;
}

void ProgramClockPainter::ShowUpTimeForNow(bool on) {
    std::uint8_t& mode = ClockPaint().Options().ClockOptions.Mode;
    // The mode is saved only when switching from off to on, so a second "on" does not store 1.
    if (on && !upTimeForNow_) storedMode_ = mode;
    upTimeForNow_ = on;
    mode = on ? 1 : storedMode_;
}

std::wstring ProgramClockPainter::SkinInUse() {
    const ClockSkin& skin = ClockPaint().Skin();
    return skin.SkinLoaded() ? skin.SkinName() : std::wstring();
}

void ProgramClockPainter::ReleaseWeatherIcon() { ClockPaint().Options().WeatherIconPicture = {}; }

}  // namespace vt
