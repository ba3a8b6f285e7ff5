// The main form on a test's own settings folder, registry key and fakes of the host, painter, clock and
// time query.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "base/inifile.h"
#include "support/test_support.h"

namespace vt::test {

// Start counts its calls and makes Running report whatever result was, so a failed start also
// reads as not running.
class FakeHost : public IHostLauncher {
public:
    bool result = true, running = false;
    int starts = 0;
    bool Start(const std::wstring&) override {
        ++starts;
        return running = result;
    }
    bool Running() override { return running; }
};

class FakePainter : public IClockPainter {
public:
    int loads = 0, inits = 0, digits = 0;
    std::wstring stored = L"Gold";   // "Gold" alone loads
    void InitClockPaint(const std::wstring&) override { ++inits; }
    // Always hands back stored as the wanted skin, but reports success only when stored is "Gold".
    bool LoadClockOptions(const std::wstring&, std::wstring& wanted) override {
        ++loads;
        wanted = stored;
        return stored == L"Gold";
    }
    bool LoadSkin(const std::wstring&) override { return false; }
    std::wstring SkinInUse() override { return L"Gold"; }
    bool HasTaskbarWindows() override { return false; }
    bool IsTaskbarVertical() override { return false; }
    int CalcClockWidth() override { return 80; }
    int CalcClockHeight() override { return 30; }
    void UpdateClockDigits() override { ++digits; }
    bool PictureOutdated() override { return true; }
    void ReleaseWeatherIcon() override {}
    bool upTimeForNow = false;
    void ShowUpTimeForNow(bool on) override { upTimeForNow = on; }
    void PaintClock(HDC, const RECT&, std::uint64_t) override {}
};

// Local and UTC time are the same fixed instant, and the tick count never moves.
class FixedNow : public INow {
public:
    TDateTime now = EncodeDateTime(2026, 12, 8, 10, 0, 0);
    TDateTime Now() const override { return now; }
    TDateTime UtcNow() const override { return now; }
    std::uint64_t TickCount64() const override { return 1000; }
};

class FakeTimeQuery : public ITimeQuery {
public:
    // Atomic so calls from any thread can be counted; every server answers with a two-second
    // offset.
    std::atomic<int> asked{0};
    std::optional<TDateTime> ServerOffset(const std::wstring&) override {
        ++asked;
        return 2 * kOneSecond;
    }
};

// A form test never sets the machine's clock: both roads of the adjustment refuse.
struct RefusingClockSetter : ILocalClockAdjuster, ITimeServiceFactory {
    bool Adjust(const std::wstring&) override { return false; }
    // Refuses by throwing, the way a failed COM creation would surface.
    ComPtr<IMyPrivilegedObject> Create() override { throw HResultError(E_ACCESSDENIED); }
};

// The machine as the form sees it: no devices, no wake timer; message boxes, questions and web pages recorded.
class FakeSystem : public IMainFormSystem {
public:
    std::vector<std::wstring> messages, asked;
    std::vector<int> opened;
    bool answer = true;
    HWND devicesOwner = nullptr;
    // Records the owner it was given and returns no devices.
    AlarmDevices CreateAlarmDevices(const std::wstring&, HWND owner) override {
        devicesOwner = owner;
        return {};
    }
    std::unique_ptr<IWakeTimer> CreateWakeTimer() override { return nullptr; }
    bool realBoxes = false;   // the system's own message boxes, for a test that looks at one
    void ShowMessage(const std::wstring& text, const std::wstring& caption, HWND owner, UINT icon) override {
        // With realBoxes set, forwards to SystemServices instead of recording.
        if (realBoxes) return SystemServices{}.ShowMessage(text, caption, owner, icon);
        messages.push_back(caption + L": " + text);
    }
    bool Confirm(const std::wstring& text, const std::wstring&, HWND) override {
        asked.push_back(text);
        return answer;
    }
    void OpenWebPage(int page) override { opened.push_back(page); }
};

class MainFormTest : public testing::Test {
protected:
    // The static counter and process id give each test its own registry key, so successive tests
    // and parallel test programs never share settings.
    void SetUp() override {
        static std::atomic<int> n{0};
        keyBase = L"Software\\VantoricTests\\form-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(n++);
        config.store.programKey = keyBase + L"\\Program";
        config.store.runKey = keyBase + L"\\Run";
        config.store.settingsDir = dir.path();
        config.weatherStore = {HKEY_CURRENT_USER, keyBase + L"\\Program"};
        std::wstring dist = test::DistDir();   // the program folder, with its calendar skins
        // DistDir ends with a separator, which the form's appDir leaves off.
        config.appDir = dist.substr(0, dist.size() - 1);
        config.host = &host;
        config.painter = &painter;
        config.now = &clock;
        config.timeQuery = &timeQuery;
        config.localAdjuster = &clockSetter;
        config.timeServiceFactory = &clockSetter;
    }
    void TearDown() override {
        form.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, keyBase.c_str());
    }
    // The form is built only here, so a test can change config and the fakes before starting it;
    // Create, InitClock and LoadOptions run in that order.
    TfrmClock& Start() {
        form = std::make_unique<TfrmClock>(config, system);
        EXPECT_TRUE(form->Create());
        EXPECT_TRUE(form->InitClock());
        form->LoadOptions();
        return *form;
    }
    std::wstring Stored(const wchar_t* key) {
        return IniFile(dir.path() + L"Setting.ini").ReadString(L"Options", key, L"<missing>");
    }
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(form->hwnd(), msg, wp, lp); }
    // The 900 ms alarm checks until the settings folder's check, off the form's thread, let the options be read.
    bool TicksUntilRead() {
        // The comma operator sends one alarm-check timer message per poll and then tests whether
        // the options have been read, polling with a limit of 10000.
        return test::PumpUntil([&] { return Send(WM_TIMER, kAlarmCheckTimer), !form->OptionsUnread(); }, 10000);
    }
    static constexpr WPARAM kAlarmCheckTimer = 2;

    test::TempDir dir;
    std::wstring keyBase;
    FakeHost host;
    FakePainter painter;
    FixedNow clock;
    FakeTimeQuery timeQuery;
    RefusingClockSetter clockSetter;
    MainFormConfig config;
    FakeSystem system;
    // An alias, so tests read system.messages directly.
    std::vector<std::wstring>& messages = system.messages;
    // Declared last, so it is destroyed before the fakes its config points to; TearDown also
    // resets it before deleting the registry tree.
    std::unique_ptr<TfrmClock> form;
};


}  // namespace vt::test
