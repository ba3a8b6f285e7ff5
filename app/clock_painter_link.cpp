#include "app/clock_painter_link.h"

namespace vt {

bool ProgramClockPainter::HasTaskbarWindows() {
    ITaskbar& taskbar = ClockPaint().Taskbar();
    return taskbar.TaskbarWindow() != nullptr && taskbar.ClockWindow() != nullptr;
}

std::wstring ProgramClockPainter::SkinInUse() {
    const ClockSkin& skin = ClockPaint().Skin();
    return skin.SkinLoaded() ? skin.SkinName() : std::wstring();
}

void ProgramClockPainter::ReleaseWeatherIcon() { ClockPaint().Options().WeatherIconPicture = {}; }

}  // namespace vt
