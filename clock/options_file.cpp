/*
 * Reads and writes the clock's options. LoadOptions fills MainOptions from the "Options" section
 * of Setting.ini, then lets values under the program's registry key override some of them, and
 * fills an empty proxy from the system's Internet Settings. SaveOptions writes the model back in a
 * fixed order within one ini update, then writes the Run value and the program key's values. Each
 * registry write is checked through ValueWrites, which records the first refusal without stopping
 * the rest. The settings folder comes from the registry or %APPDATA%, is made on demand, and is
 * moved by ChangeSettingsFolder, which copies, saves and records before the caller's store
 * changes.
 */
#include "clock/options_file.h"

#include <oleauto.h>
#include <shlobj.h>
#include <wincrypt.h>

#include "base/file_save.h"
#include "base/inifile.h"
#include "base/late_library.h"
#include "base/locale_text.h"
#include "base/now.h"
#include "base/registry.h"
#include "base/text.h"
#include "base/files.h"
#include "clock/clock_options.h"

namespace vt {

namespace {

// Sizes of the dialog's lists, used as the exclusive upper bound in InRange: a stored click index
// of 7 or more, or any negative one, falls back.
constexpr int kClickActions = 7;
constexpr int kHoverActions = 4;
constexpr int kSyncIntervals = 7;
constexpr int kTabs = 6;

// An index outside its list takes the dialog's default.
int InRange(int value, int count, int fallback) { return value >= 0 && value < count ? value : fallback; }

// Every ini string goes through this, as do the proxy address and port before they are written to
// the registry.
std::wstring OneLine(const std::wstring& s) { return StripControls(s); }

// The proxy password is kept encrypted for this user; a plain text from an older store is still read.
// No password is an empty value either way, without the crypto library (which costs about a megabyte of
// memory for the rest of the run).
std::vector<std::uint8_t> ProtectText(const std::wstring& text) {
    // Returning here comes before the static below is initialised, so crypt32.dll is looked up
    // only once a non-empty password is saved.
    if (text.empty()) return {};
    // Bytes are characters times sizeof(wchar_t), with no terminator: a 5-character password is 10
    // bytes, which UnprotectText divides back into 5 characters.
    DATA_BLOB in{static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                 reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text.data()))};
    DATA_BLOB out{};
    std::vector<std::uint8_t> r;
    // Looked up once for the run; when the lookup fails, protect is null and the result stays
    // empty.
    static const auto protect = LateFunction<decltype(&CryptProtectData)>(L"crypt32.dll", "CryptProtectData");
    // With CRYPTPROTECT_UI_FORBIDDEN the call fails instead of prompting; a failure leaves r
    // empty, which SaveProxy treats as "not stored".
    if (protect && protect(&in, L"Vantoric", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        r.assign(out.pbData, out.pbData + out.cbData);
        // The output buffer is the system's allocation, freed once its bytes are copied into r.
        LocalFree(out.pbData);
    }
    return r;
}

std::wstring UnprotectText(const std::vector<std::uint8_t>& data) {
    if (data.empty()) return {};
    DATA_BLOB in{static_cast<DWORD>(data.size()), const_cast<BYTE*>(data.data())};
    DATA_BLOB out{};
    std::wstring r;
    static const auto unprotect = LateFunction<decltype(&CryptUnprotectData)>(L"crypt32.dll", "CryptUnprotectData");
    // A failed decryption gives an empty password, the same as no password.
    if (unprotect && unprotect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) {
        // An odd trailing byte is dropped by the integer division.
        r.assign(reinterpret_cast<wchar_t*>(out.pbData), out.cbData / sizeof(wchar_t));
        // The plain text is wiped before the buffer is freed, so it does not stay in freed memory.
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
    }
    return r;
}

// Each field is replaced only when its value is present; a missing value keeps what p already
// held.
void LoadProxy(const RegKey& key, ProxyOptions& p) {
    p.address = key.ReadString(L"edAddress.Text").value_or(p.address);
    p.port = key.ReadString(L"edPort.Text").value_or(p.port);
    p.user = key.ReadString(L"edProxyUser.Text").value_or(p.user);
    // A binary value is the encrypted form; only when there is none is a string (the older plain
    // form) read.
    if (auto blob = key.ReadBinary(L"edProxyPassword.Text")) p.password = UnprotectText(*blob);
    else p.password = key.ReadString(L"edProxyPassword.Text").value_or(p.password);
    // Any nonzero DWORD counts as checked.
    if (auto v = key.ReadDword(L"cbBasicAuthentication.Checked")) p.basicAuth = *v != 0;
    if (auto v = key.ReadDword(L"cbEnableProxy.Checked")) p.enabled = *v != 0;
}

// Each registry value on its own: the first one refused is kept with the system's error for that write.
class ValueWrites {
public:
    // Holds a reference to result, so it must not outlive the OptionsSaveResult it reports into;
    // the key is moved in and owned.
    ValueWrites(OptionsSaveResult& result, RegKey key, std::wstring path)
        : result_(result), key_(std::move(key)), path_(std::move(path)) {}
    RegKey& key() { return key_; }
    void operator()(const wchar_t* name, bool written) {
        // Only the first refusal is kept. GetLastError is read here, right after the failing write
        // was evaluated as this call's argument, before any other call can change it.
        if (written || !result_.refusedValue.empty()) return;
        result_.valueError = GetLastError();
        // The key path and the value name joined by a backslash, e.g. "<programKey>\edPort.Text".
        result_.refusedValue = path_ + L"\\" + name;
    }

private:
    OptionsSaveResult& result_;
    RegKey key_;
    std::wstring path_;
};

// An empty password writes a zero-length binary value, which LoadProxy reads back as an empty blob
// and so as an empty password.
void SaveProxy(ValueWrites& write, const ProxyOptions& p) {
    RegKey& key = write.key();
    write(L"edAddress.Text", key.WriteString(L"edAddress.Text", OneLine(p.address)));
    write(L"edPort.Text", key.WriteString(L"edPort.Text", OneLine(p.port)));
    write(L"edProxyUser.Text", key.WriteString(L"edProxyUser.Text", p.user));
    auto blob = ProtectText(p.password);
    // A password that could not be encrypted counts as refused, and nothing is written over the
    // stored value; it is never written as plain text.
    if (!p.password.empty() && blob.empty()) write(L"edProxyPassword.Text", false);   // not encrypted: not stored
    else write(L"edProxyPassword.Text", key.WriteBinary(L"edProxyPassword.Text", blob.data(), blob.size()));
    write(L"cbBasicAuthentication.Checked", key.WriteDword(L"cbBasicAuthentication.Checked", p.basicAuth ? 1 : 0));
    write(L"cbEnableProxy.Checked", key.WriteDword(L"cbEnableProxy.Checked", p.enabled ? 1 : 0));
}

}  // namespace

// Text that does not parse, or lies outside 1..65535, gives 80: "8080" gives 8080, "0" or "http"
// gives 80.
int ProxyOptions::PortNumber() const {
    auto v = ParseInt(port);
    return v && *v >= 1 && *v <= 65535 ? static_cast<int>(*v) : 80;
}

// ProxyEnable is tried as a string, then as a DWORD, then as binary; with none of them, enabled
// keeps its default of false.
ProxyOptions ReadSystemProxy(HKEY root, const std::wstring& internetSettingsKey) {
    ProxyOptions p;
    RegKey key = RegKey::Open(root, internetSettingsKey, KEY_READ);
    if (auto text = key.ReadString(L"ProxyEnable")) {
        // The spaces make find match whole words only: "True" becomes " true ", which is found,
        // while "tr" becomes " tr ", which is not.
        std::wstring t = L" " + LowerAscii(*text) + L" ";
        bool yes = std::wstring(L" yes true t enabled 1 ").find(t) != std::wstring::npos;
        bool no = std::wstring(L" no false f none disabled 0 ").find(t) != std::wstring::npos;
        // Text in neither list counts as enabled: "maybe", or an empty string (padded to two
        // spaces, found in neither list), gives true.
        p.enabled = yes || !no;
    } else if (auto dword = key.ReadDword(L"ProxyEnable")) {
        // Only the low byte counts: 0x100 reads as disabled.
        p.enabled = (*dword & 0xFF) != 0;
    } else if (auto bin = key.ReadBinary(L"ProxyEnable")) {
        p.enabled = !bin->empty() && (*bin)[0] != 0;
    }
    std::wstring server = key.ReadString(L"ProxyServer").value_or(L"");
    // Split at the first colon: "host:8080" gives address "host" and port "8080"; with no colon
    // the port stays empty.
    size_t colon = server.find(L':');
    if (colon == std::wstring::npos) {
        p.address = server;
    } else {
        p.address = server.substr(0, colon);
        p.port = server.substr(colon + 1, 999);
    }
    return p;
}




// For appDir "C:\Apps" this gives the quoted path "C:\Apps\" plus the executable name; the quotes
// keep a path with spaces as one command.
std::wstring RunValueFor(const std::wstring& appDir) { return L"\"" + appDir + L"\\Vantoric.exe\""; }

namespace {
// The on/off options, each under its key; written in this order, as the file has always had them.
struct Switch {
    const wchar_t* key;
    // A pointer to member, so one table drives both the load and the save loops.
    bool MainOptions::*option;
};
const Switch kClockSwitches[] = {
    {L"ShowDate", &MainOptions::showDate},       {L"ShowZero", &MainOptions::showZero},
    {L"BigDate", &MainOptions::bigDate},         {L"WeekShow", &MainOptions::weekShow},
    {L"NameWeek", &MainOptions::nameWeek},       {L"ShowSeconds", &MainOptions::showSeconds},
    {L"EnglishTime", &MainOptions::englishTime}, {L"TransparentClock", &MainOptions::transparentClock},
    {L"Blink", &MainOptions::blink},             {L"GradientClock", &MainOptions::gradientClock},
    {L"GradientHoriz", &MainOptions::gradientHoriz}};
const Switch kProgramSwitches[] = {{L"Startup", &MainOptions::startup},
                                   {L"OnTop", &MainOptions::onTop},
                                   {L"ShowZone", &MainOptions::showZone},
                                   {L"ShowWeather", &MainOptions::showWeather},
                                   {L"ShowZDate", &MainOptions::showZDate}};
}  // namespace

// Order of sources: the defaults in d, then the ini, then the registry, which overrides click and
// englishUnits, then the system proxy for an empty proxy.
LoadedOptionsExtras LoadOptions(const OptionsStore& store, MainOptions& o) {
    const MainOptions d;  // the dialog's defaults
    LoadedOptionsExtras extras;
    // No folder: nothing is read, not even a file of that name beside the program.
    IniFile ini(store.settingsDir.empty() ? std::wstring() : store.SettingsFile());
    // A missing folder also marks the file unread, since it may hold the user's file.
    extras.folderReached = !store.settingsDir.empty() && FolderExists(store.settingsDir);
    extras.fileRead = extras.folderReached && !ini.Unreadable();
    const wchar_t* s = kOptionsSection;
    o.itemZone = ini.ReadInteger(s, L"ItemZone", d.itemZone);
    // A negative ItemZone, such as -1 for nothing selected, falls back to the default 0.
    if (o.itemZone < 0) o.itemZone = d.itemZone;
    o.prefix = ini.ReadString(s, L"Prefix", d.prefix);
    for (const Switch& w : kClockSwitches) o.*w.option = ini.ReadBool(s, w.key, d.*w.option);
    for (const Switch& w : kProgramSwitches) o.*w.option = ini.ReadBool(s, w.key, d.*w.option);
    o.color1 = ini.ReadInteger(s, L"Color1", d.color1);
    o.color2 = ini.ReadInteger(s, L"Color2", d.color2);
    o.click = InRange(ini.ReadInteger(s, L"Click", d.click), kClickActions, d.click);
    o.temper = ini.ReadString(s, L"Temper", d.temper);
    o.metricTemp = ini.ReadString(s, L"metricTemp", d.metricTemp);
    o.weatherIcon = ini.ReadString(s, L"weatherIcon", d.weatherIcon);
    o.engTemp = ini.ReadString(s, L"engTemp", d.engTemp);
    o.temperSymbol = ini.ReadString(s, L"TemperSymbol", d.temperSymbol);
    // Only exactly "°C" or "°F" decides the units; any other text keeps the default true until the
    // registry's rbEnglishUnits, read below, has its say.
    o.englishUnits = o.temperSymbol == L"\u00B0C" ? false : o.temperSymbol == L"\u00B0F" ? true : d.englishUnits;
    o.weatherPlace = ini.ReadString(s, L"weatherLocation", L"");
    if (NoPlaceChosen(o.weatherPlace)) o.weatherPlace.clear();
    if (StoredTemperatureIsNoReplys(ini)) o.temper.clear();
    o.showLocation = ini.ReadBool(s, L"ShowLocation", d.showLocation);
    o.showWeatherIcon = ini.ReadBool(s, L"ShowWeatherIcon", d.showWeatherIcon);
    o.everyAdded = ini.ReadBool(s, L"EveryAdded", d.everyAdded);
    o.every = InRange(ini.ReadInteger(s, L"Every", d.every), kSyncIntervals, d.every);
    // Unconvertible text keeps the default 0.
    o.nextSync = TextToDateTime(ini.ReadString(s, L"NextSync", L"")).value_or(d.nextSync);
    o.enAlarms = ini.ReadBool(s, L"EnAlarms", d.enAlarms);
    // A stored page of 6 or more falls back to page 3.
    o.activePage = InRange(ini.ReadInteger(s, L"ActivePage", d.activePage), kTabs, d.activePage);
    std::wstring lastSync = ini.ReadString(s, L"LastSync", L"");
    // Missing means never (0) and stays readable; text that does not convert is also 0 but is
    // flagged.
    if (lastSync.empty()) {
        o.lastSync = 0;
    } else if (auto v = TextToDateTime(lastSync)) {
        o.lastSync = *v;
    } else {
        // Unreadable: shown as never synchronised rather than as a made-up date.
        o.lastSync = 0;
        extras.lastSyncReadable = false;
    }
    o.skinName = ini.ReadString(s, L"SkinName", d.skinName);
    // A blank or all-space skin name takes the default skin.
    if (Trim(o.skinName).empty()) o.skinName = d.skinName;
    // Only a Mode of exactly 1 turns upTime on; any other number leaves it off.
    o.upTime = ini.ReadInteger(s, L"Mode", 0) == 1;
    // A lock taken or let go while reading: only a file read throughout counts as read.
    extras.fileRead = extras.fileRead && !ini.Unreadable();

    RegKey key = RegKey::Open(store.root, store.programKey, KEY_READ);
    if (auto weather = key.ReadString(L"CurrentWeather")) o.currentWeather = *weather;
    if (auto every = key.ReadDword(L"WeatherEvery"))
        o.weatherEvery = InRange(static_cast<int>(*every), o.WeatherEveryCount(), d.weatherEvery);
    if (auto click = key.ReadDword(L"cbClick.ItemIndex"))
        o.click = InRange(static_cast<int>(*click), kClickActions, o.click);
    if (auto hover = key.ReadDword(L"cbHoverMouse.ItemIndex"))
        o.hoverMouse = InRange(static_cast<int>(*hover), kHoverActions, o.hoverMouse);
    if (auto replace = key.ReadDword(L"cbReplaceQuellix.Checked")) o.replaceClock = *replace != 0;
    // Chosen while no reading in those units was stored yet (the request failed, or the program ended).
    if (auto english = key.ReadDword(L"rbEnglishUnits.Checked")) o.englishUnits = *english != 0;
    LoadProxy(key, o.proxy);
    // Nothing entered yet: start from the system's own proxy.
    if (o.proxy.address.empty() && o.proxy.port.empty()) {
        // Read from the default Internet Settings path under the store's root.
        ProxyOptions system = ReadSystemProxy(store.root);
        // ReadSystemProxy sets no user, password or basic-auth flag, so the ones the program key
        // held are carried over.
        system.user = o.proxy.user;
        system.password = o.proxy.password;
        system.basicAuth = o.proxy.basicAuth;
        o.proxy = system;
    }
    return extras;
}

std::wstring OptionsSaveResult::Report(const OptionsStore& store) const {
    std::wstring text;
    if (!fileSaved) text = L"The options could not be saved to " + store.SettingsFile() + L": " + SystemErrorText(fileError);
    if (!refusedValue.empty()) {
        if (!text.empty()) text += L"\n";
        // The root is named only for HKEY_CURRENT_USER; under any other root the path is shown
        // without one.
        text += L"The registry value " + std::wstring(store.root == HKEY_CURRENT_USER ? L"HKEY_CURRENT_USER\\" : L"") +
                refusedValue + L" could not be written: " + SystemErrorText(valueError);
    }
    return text;
}

OptionsSaveResult SaveOptions(const OptionsStore& store, const MainOptions& o) {
    OptionsSaveResult result;
    IniFile ini(store.SettingsFile());
    const wchar_t* s = kOptionsSection;
    bool ok = true;
    // Each write folds into ok, so any single failed ini write marks the file as not saved.
    auto str = [&](const wchar_t* k, const std::wstring& v) { ok &= ini.WriteString(s, k, OneLine(v)); };
    auto sw = [&](const wchar_t* k, bool v) { ok &= ini.WriteBool(s, k, v); };
    auto num = [&](const wchar_t* k, long long v) { ok &= ini.WriteInteger(s, k, v); };
    ini.BeginUpdate();   // one save for every key
    // With no zone selected (-1) neither zone key is written.
    if (o.itemZone >= 0) {
        num(L"ItemZone", o.itemZone);
        // TimeZone holds the same number as ItemZone, as text.
        str(L"TimeZone", std::to_wstring(o.itemZone));
    }
    str(L"Prefix", o.prefix);
    for (const Switch& w : kClockSwitches) sw(w.key, o.*w.option);
    num(L"Color1", o.color1);
    num(L"Color2", o.color2);
    for (const Switch& w : kProgramSwitches) sw(w.key, o.*w.option);
    str(L"Temper", o.temper);
    str(L"TemperSymbol", o.temperSymbol);
    str(L"metricTemp", o.metricTemp);
    str(L"weatherIcon", o.weatherIcon);
    sw(L"ShowLocation", o.showLocation);
    sw(L"ShowWeatherIcon", o.showWeatherIcon);
    if (!o.places.empty()) {
        // The stored temperature's own place, not one chosen since and not fetched yet.
        bool selected = o.placeIndex >= 0 && o.placeIndex < static_cast<int>(o.places.size());
        // weatherPlace comes first, then the selected place, then "": with weatherPlace empty and
        // three places, placeIndex 2 writes places[2], while 3 or -1 writes "".
        str(L"weatherLocation", !o.weatherPlace.empty() ? o.weatherPlace
                                : selected              ? o.places[static_cast<size_t>(o.placeIndex)]
                                                        : std::wstring());
    } else {
        // No place, no temperature: a removed place leaves no number behind.
        str(L"Temper", L"");
        sw(L"ShowLocation", false);
        sw(L"ShowWeatherIcon", true);
        str(L"weatherIcon", L"na");
        str(L"weatherLocation", std::wstring(kNoWeatherFor) + o.placeText);
    }
    str(L"engTemp", o.engTemp);
    sw(L"EnAlarms", o.enAlarms);
    sw(L"EveryAdded", o.everyAdded);
    num(L"Every", o.every);
    // An out-of-range click is saved as 0, not the default 5, here and in cbClick.ItemIndex alike.
    num(L"Click", InRange(o.click, kClickActions, 0));
    num(L"Mode", o.upTime ? 1 : 0);
    num(L"ActivePage", o.activePage);
    // EndUpdate's own result counts as well, as it is the write that saves the keys gathered since
    // BeginUpdate.
    ok &= ini.EndUpdate();
    if (!ok) {
        result.fileSaved = false;
        // fileError is whatever GetLastError holds once EndUpdate has returned.
        result.fileError = GetLastError();
    }

    // A refused Run value (security software, policy) keeps neither the rest nor the file from being saved.
    ValueWrites run(result, RegKey::Create(store.root, store.runKey), store.runKey);
    // When startup is off, the value is deleted only if it exists, so an absent value is never
    // reported as refused.
    if (o.startup) run(kRunValue, run.key().WriteString(kRunValue, RunValueFor(store.appDir)));
    else if (run.key().ValueExists(kRunValue)) run(kRunValue, run.key().DeleteValue(kRunValue));
    // Both writers report into the same result, so the first refusal across the Run key and the
    // program key is the one kept.
    ValueWrites program(result, RegKey::Create(store.root, store.programKey), store.programKey);
    RegKey& key = program.key();
    program(L"CurrentWeather", key.WriteString(L"CurrentWeather", o.currentWeather));
    program(L"WeatherEvery", key.WriteDword(L"WeatherEvery", static_cast<std::uint32_t>(o.weatherEvery)));
    program(L"cbClick.ItemIndex",
            key.WriteDword(L"cbClick.ItemIndex", static_cast<std::uint32_t>(InRange(o.click, kClickActions, 0))));
    program(L"cbHoverMouse.ItemIndex",
            key.WriteDword(L"cbHoverMouse.ItemIndex", static_cast<std::uint32_t>(o.hoverMouse)));
    program(L"cbReplaceQuellix.Checked", key.WriteDword(L"cbReplaceQuellix.Checked", o.replaceClock ? 1 : 0));
    program(L"rbEnglishUnits.Checked", key.WriteDword(L"rbEnglishUnits.Checked", o.englishUnits ? 1 : 0));
    SaveProxy(program, o.proxy);
    return result;
}

std::wstring ReadAppDataDir(const OptionsStore& store) {
    RegKey key = RegKey::Open(store.root, store.programKey, KEY_READ);
    // The value is trimmed first: "  D:\Data " becomes "D:\Data", then gets its trailing
    // backslash.
    std::wstring dir = Trim(key.ReadString(L"AppDataDir").value_or(L""));
    return dir.empty() ? dir : WithSlash(dir);
}

bool WriteAppDataDir(const OptionsStore& store, const std::wstring& dir) {
    RegKey key = RegKey::Create(store.root, store.programKey);
    // A key that could not be created tests false, and the function returns false without writing.
    return key && key.WriteString(L"AppDataDir", WithSlash(dir));
}

bool CreateFolderTree(const std::wstring& dir) {
    std::wstring path = dir;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    if (path.empty()) return false;
    DWORD attr = GetFileAttributesW(path.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES) {
        if (attr & FILE_ATTRIBUTE_DIRECTORY) return true;
        // A file with the folder's name is reported as ERROR_ALREADY_EXISTS for the caller's
        // message.
        SetLastError(ERROR_ALREADY_EXISTS);   // a file has the folder's name
        return false;
    }
    // Makes every missing parent folder along the path, not just the last one.
    int rc = SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    // The "already exists" codes count as success, since the folder may appear between the check
    // above and this call.
    if (rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS) return true;
    SetLastError(static_cast<DWORD>(rc));   // the report's reason
    return false;
}

bool SettingsFolderAccess::Reachable(const std::wstring& dir) noexcept {
    try {
        // A share that is back may lack our folder beneath it: made now, as at start.
        return CreateFolderTree(dir) && !IniFile(WithSlash(dir) + kSettingsFileName).Unreadable();
    } catch (...) {
        return false;
    }
}

bool SettingsFolderAccess::MayAnswerSlowly(const std::wstring& dir) noexcept {
    // A path not of the form "X:\" counts as slow, e.g. "\\server\share\" or a relative path.
    if (dir.size() < 3 || dir[1] != L':' || dir[2] != L'\\') return true;   // a share's path, or no drive
    const wchar_t root[] = {dir[0], L':', L'\\', L'\0'};
    const UINT type = GetDriveTypeW(root);
    // Only fixed and RAM disks count as quick; removable, remote, optical and unknown drives count
    // as slow.
    return type != DRIVE_FIXED && type != DRIVE_RAMDISK;
}

std::wstring ResolveSettingsDir(const OptionsStore& store) {
    std::wstring dir = ReadAppDataDir(store);
    if (dir.empty()) {
        // The first call returns the size needed including the terminator; the second returns the
        // length without it, and resizing to that drops the null.
        DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
        std::wstring appData(n, L'\0');
        if (n) appData.resize(GetEnvironmentVariableW(L"APPDATA", appData.data(), n));
        dir = WithSlash(appData) + L"Vantoric\\";
    }
    return dir;
}

bool RecordSuccessfulSync(const OptionsStore& store, TDateTime now) {
    // Writes this one key through its own IniFile, outside any BeginUpdate/EndUpdate pair.
    return IniFile(store.SettingsFile()).WriteString(kOptionsSection, L"LastSync", DateTimeToText(now));
}

bool WriteNextSync(const OptionsStore& store, TDateTime when) {
    return IniFile(store.SettingsFile()).WriteString(kOptionsSection, L"NextSync", DateTimeToText(when));
}

FolderChangeResult ChangeSettingsFolder(OptionsStore& store, const MainOptions& options, const std::wstring& newDir) {
    FolderChangeResult r;
    std::wstring target = WithSlash(newDir);
    wchar_t a[MAX_PATH * 2] = L"", b[MAX_PATH * 2] = L"";
    // Both paths are made full and compared ignoring case, so "c:\data\" and "C:\Data\" count as
    // the same folder.
    GetFullPathNameW(target.c_str(), MAX_PATH * 2, a, nullptr);
    GetFullPathNameW(store.settingsDir.c_str(), MAX_PATH * 2, b, nullptr);
    // Returns with changed false and error empty.
    if (CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL) return r;  // same folder: nothing to move
    if (!CreateFolderTree(target)) {
        r.error = L"Can't create the folder " + target + L": " + SystemErrorText(GetLastError());
        return r;
    }
    auto copy = [&](const wchar_t* name) -> bool {
        std::wstring from = store.settingsDir + name;
        // A file that is not in the old folder is no error: there is nothing to copy.
        if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) return true;  // nothing to carry
        // Whole or not at all: a half-copied alarms.ini in the new folder would be read as the alarms.
        if (CopyFileAtomically(from, target + name, IniFile::kMaxFileSize)) return true;
        r.error = std::wstring(L"Can't copy ") + name + L" to " + target + L": " + SystemErrorText(GetLastError());
        return false;
    };
    // The alarms first: if they cannot move, nothing changes.
    if (!copy(L"alarms.ini") || !copy(kSettingsFileName)) return r;
    // Works on a copy; the caller's store is replaced only at the end, after every step has
    // succeeded.
    OptionsStore moved = store;
    moved.settingsDir = target;
    // The new folder is taken only once the options are there and the folder is recorded.
    // A registry value the save could not write is no reason to stay: it is reported, the folder changes.
    r.saved = SaveOptions(moved, options);
    // Only a file failure stops the move; a refused registry value stays in r.saved and the move
    // goes on.
    if (!r.saved.fileSaved) {
        r.error = L"Can't save the options to " + moved.SettingsFile() + L": " + SystemErrorText(r.saved.fileError);
        return r;
    }
    // Recording AppDataDir in the program key is what makes ResolveSettingsDir find the new folder
    // at the next start.
    if (!WriteAppDataDir(moved, target)) {
        r.error = L"Can't record the settings folder " + target + L": " + SystemErrorText(GetLastError());
        return r;
    }
    store = moved;
    r.changed = true;
    return r;
}

}  // namespace vt
