// The main form's road to the program's one clock painter.
#pragma once
#include "app/main_form.h"
#include "clock/clock_paint.h"

namespace vt {

// Most overrides pass straight through to the free functions or to the ClockPaint object; only
// loading options, the temporary mode, the skin name, the taskbar check and the weather icon have
// their own method bodies.
class ProgramClockPainter final : public IClockPainter {
public:
    void InitClockPaint(const std::wstring& skinsDir) override { vt::InitClockPaint(skinsDir); }
    bool LoadClockOptions(const std::wstring& settingsDir, std::wstring& requested) override;
    bool LoadSkin(const std::wstring& name) override { return ClockPaint().LoadSkin(name); }
    std::wstring SkinInUse() override;
    bool HasTaskbarWindows() override;
    bool IsTaskbarVertical() override { return vt::IsTaskbarVertical(); }
    int CalcClockWidth() override { return vt::CalcClockWidth(); }
    int CalcClockHeight() override { return vt::CalcClockHeight(); }
    void UpdateClockDigits() override { vt::UpdateClockDigits(); }
    bool PictureOutdated() override { return vt::ClockPaint().PictureOutdated(); }
    void ReleaseWeatherIcon() override;
    void ShowUpTimeForNow(bool on) override;
    // The background value is passed unchanged to the cached painter.
    void PaintClock(HDC dc, const RECT& clientRect, std::uint64_t background) override {
        vt::ClockPaint().PaintClockCached(dc, clientRect, background);
    }

private:
    // Set by ShowUpTimeForNow; LoadClockOptions reads it to keep mode 1 after a reload.
    bool upTimeForNow_ = false;
    std::uint8_t storedMode_ = 0;   // the display the options hold, shown again after
};

}  // namespace vt
