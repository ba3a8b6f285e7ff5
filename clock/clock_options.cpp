#include "clock/clock_options.h"

#include "base/inifile.h"
#include "base/registry.h"
#include "base/text.h"
#include "clock/clock_skin.h"
#include "clock/options_model.h"
#include "base/files.h"

namespace vt {

namespace {

// Only the first `chars` characters of a stored number count; the rest of the value is ignored.
std::wstring ReadPrefix(const IniFile& ini, const wchar_t* key, const wchar_t* fallback, size_t chars) {
    std::wstring v = ini.ReadString(kClockOptionsSection, key, fallback);
    if (v.size() > chars) v.resize(chars);
    return v;
}

// A switch is decided by its first character: 0 is off, any other digit on. Anything else (a letter,
// a sign, an empty value) takes the key's default.
bool ReadSwitch(const IniFile& ini, const wchar_t* key, bool fallback) {
    std::wstring v = ReadPrefix(ini, key, L"", 1);
    if (v.empty() || v[0] < L'0' || v[0] > L'9') return fallback;
    return v[0] != L'0';
}

long long ReadNumber(const IniFile& ini, const wchar_t* key, long long fallback, size_t chars) {
    return ParseInt(ReadPrefix(ini, key, L"", chars)).value_or(fallback);
}

// Texts are read into fixed buffers: what goes beyond them is ignored (the skin name's buffer is smaller).
constexpr size_t kTextChars = 254;
constexpr size_t kSkinNameChars = 199;

std::wstring ReadText(const IniFile& ini, const wchar_t* key, const wchar_t* fallback, size_t chars = kTextChars) {
    return ReadPrefix(ini, key, fallback, chars);
}

// The stored temperature uses '.' whatever the user's locale says; a comma is no separator here because
// the painter draws the text as stored.
std::optional<double> ParseTemperature(const std::wstring& text) {
    if (text.find(L',') != std::wstring::npos) return std::nullopt;
    return ParseFloat(text);
}

// An icon name is a plain file name in the Weather folder, never a path.
bool IsPlainFileName(const std::wstring& name) {
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos && name != L"." && name != L"..";
}

}  // namespace

void SplitWeatherLocation(const std::wstring& place, std::wstring& line1, std::wstring& line2) {
    size_t p = place.find(L", ");
    if (p == std::wstring::npos) {
        line1 = place;
        line2.clear();
        return;
    }
    line1 = place.substr(0, p + 1);   // the comma stays on the first line
    line2 = place.substr(p + 2);
}

bool StoredTemperatureIsNoReplys(const IniFile& ini) {
    if (NoPlaceChosen(ini.ReadString(kOptionsSection, L"weatherLocation", L""))) return true;
    // Every save writes the last reply's reading in both units: stored empty, there never was a reply.
    return ini.ReadString(kOptionsSection, L"engTemp", L"?").empty() &&
           ini.ReadString(kOptionsSection, L"metricTemp", L"?").empty();
}

void ReadClockOptions(const IniFile& ini, PainterOptions& o) {
    // Where the file lacks a key the clock shows what the dialog's first save will write for it.
    const MainOptions d;
    TClockOptions& c = o.ClockOptions;
    const std::wstring clickText = ReadPrefix(ini, L"Click", L"", 1);
    c.Click = !clickText.empty() && clickText[0] >= L'0' && clickText[0] <= L'9' ? clickText[0] - L'0' : d.click;
    c.EnglishTime = ReadSwitch(ini, L"EnglishTime", d.englishTime);
    c.WeekShow = ReadSwitch(ini, L"WeekShow", d.weekShow);
    c.NameWeek = ReadSwitch(ini, L"NameWeek", d.nameWeek);
    c.ShowSeconds = ReadSwitch(ini, L"ShowSeconds", d.showSeconds);
    c.ShowDate = ReadSwitch(ini, L"ShowDate", d.showDate);
    c.ShowZero = ReadSwitch(ini, L"ShowZero", d.showZero);
    c.BigDate = ReadSwitch(ini, L"BigDate", d.bigDate);
    c.TransparentClock = ReadSwitch(ini, L"TransparentClock", d.transparentClock);
    c.Blink = ReadSwitch(ini, L"Blink", d.blink);
    c.GradientClock = ReadSwitch(ini, L"GradientClock", d.gradientClock);
    c.ShowZone = ReadSwitch(ini, L"ShowZone", d.showZone);
    c.ShowWeather = ReadSwitch(ini, L"ShowWeather", d.showWeather);
    c.ShowLocation = ReadSwitch(ini, L"ShowLocation", d.showLocation);
    c.ShowWeatherIcon = ReadSwitch(ini, L"ShowWeatherIcon", d.showWeatherIcon);
    c.ShowZDate = ReadSwitch(ini, L"ShowZDate", d.showZDate);
    // A transparent clock never has a gradient background.
    c.GradientClock = c.GradientClock && !c.TransparentClock;

    c.Color1 = static_cast<COLORREF>(ReadNumber(ini, L"Color1", d.color1, 8));
    c.Color2 = static_cast<COLORREF>(ReadNumber(ini, L"Color2", d.color2, 8));
    c.Prefix = ReadText(ini, L"Prefix", d.prefix.c_str());
    c.TimeZone = static_cast<int>(ParseInt(ReadPrefix(ini, L"TimeZone", L"0", 4)).value_or(kUnreadableTimeZone));

    c.WeatherLocation = ReadText(ini, L"weatherLocation", L"");
    SplitWeatherLocation(c.WeatherLocation, o.WeatherLocationLine1, o.WeatherLocationLine2);
    c.Temper = StoredTemperatureIsNoReplys(ini) ? d.temper : ReadText(ini, L"Temper", d.temper.c_str());
    o.TemperValue = 0;
    if (!c.Temper.empty()) {
        if (auto t = ParseTemperature(c.Temper)) {
            o.TemperValue = *t;
            // The painter draws the minus sign itself.
            if (*t < 0) c.Temper.erase(0, c.Temper.find(L'-') + 1);
        } else {
            // The block stays off until the weather writes a readable temperature.
            c.ShowWeather = false;
        }
    }
    c.TemperSymbol = ReadText(ini, L"TemperSymbol", d.temperSymbol.c_str());
    c.WeatherIcon = ReadText(ini, L"weatherIcon", d.weatherIcon.c_str());

    long long mode = ReadNumber(ini, L"Mode", 0, 8);
    c.Mode = static_cast<std::uint8_t>(mode & 0xFF);
    if (c.Mode > 1) c.Mode = 0;
    c.GradientHoriz = ReadSwitch(ini, L"GradientHoriz", d.gradientHoriz);
    c.SkinName = ReadText(ini, L"SkinName", d.skinName.c_str(), kSkinNameChars);
    // The dialog shows an empty name as the default skin; the clock must show the same one.
    if (Trim(c.SkinName).empty()) c.SkinName = d.skinName;
}

std::wstring WeatherFolderOf(const std::wstring& skinsBase) {
    std::wstring base = skinsBase;
    while (!base.empty() && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    size_t slash = base.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    return base.substr(0, slash + 1) + L"Weather\\";
}

void LoadWeatherIcon(PainterOptions& o, const std::wstring& weatherFolder) {
    o.WeatherIconPicture = AlphaBitmap{};
    const std::wstring& name = o.ClockOptions.WeatherIcon;
    o.WeatherIconFile = name + L".png";
    if (!IsPlainFileName(name) || weatherFolder.empty() || !FileExists(weatherFolder + o.WeatherIconFile))
        o.WeatherIconFile = std::wstring(kNoWeatherIcon) + L".png";
    if (!weatherFolder.empty()) o.WeatherIconPicture = LoadPicture(weatherFolder + o.WeatherIconFile);
}

bool LoadClockOptions(PainterOptions& o, ClockSkin& skin, const std::wstring& settingsDir, std::wstring* requested) {
    // No folder (one that does not answer): the defaults, and no file of that name beside the program.
    IniFile ini(settingsDir.empty() ? std::wstring() : WithSlash(settingsDir) + kSettingsFileName);
    // A file held by another program (a save that failed on it, say) is no file of defaults: the clock
    // goes on showing the options in force.
    if (ini.Unreadable() && skin.SkinLoaded()) return true;
    ReadClockOptions(ini, o);
    LoadWeatherIcon(o, WeatherFolderOf(skin.SkinsBase()));
    if (requested) *requested = o.ClockOptions.SkinName;
    bool loaded = skin.LoadSkin(o.ClockOptions.SkinName);
    o.ClockOptions.SkinName = skin.SkinName();
    return loaded;
}

std::wstring LocateClockSettingsDir() {
    if (RegKey key = RegKey::Open(HKEY_CURRENT_USER, kProgramRegistryKey)) {
        std::wstring dir = key.ReadString(L"AppDataDir").value_or(L"");
        if (!dir.empty()) return WithSlash(dir);
    }
    DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    std::wstring appData;
    if (n > 0) {
        appData.resize(n);
        n = GetEnvironmentVariableW(L"APPDATA", appData.data(), n);
        appData.resize(n);
    }
    if (appData.empty()) return {};
    return WithSlash(appData) + L"Vantoric\\";
}

}  // namespace vt
