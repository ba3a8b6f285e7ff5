// Waits for a settings folder whose Setting.ini could not be read (a share or a drive not connected
// yet, a slow one, a file another program holds): each check runs off the window's thread, one at a
// time, and they come further apart, from about a second to about a minute. The answer comes back on
// the window's thread, which reads only a folder found reachable.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "clock/options_file.h"
#include "base/handles.h"
#include "base/main_thread.h"

namespace vt {

class SettingsFolderWatch {
public:
    using Answer = std::function<void(bool reachable)>;
    SettingsFolderWatch(std::shared_ptr<ISettingsFolderAccess> access, IMainThread& mainThread, Answer answer);
    // A check still waiting on the folder is left to end by itself; its answer goes nowhere.
    ~SettingsFolderWatch();
    SettingsFolderWatch(const SettingsFolderWatch&) = delete;
    SettingsFolderWatch& operator=(const SettingsFolderWatch&) = delete;

    // Window thread, on each 900 ms alarm tick while the settings are unread: starts a check when its
    // wait is over and none is running.
    void Tick(const std::wstring& dir);
    // Start-up: a check whose answer is waited for at most `waitMs`, while what other threads send is
    // answered. Nothing when it did not answer in time: its answer then comes as any check's does.
    std::optional<bool> CheckAndWait(const std::wstring& dir, DWORD waitMs);
    bool Checking() const { return checking_; }

    static constexpr int kLongestWaitTicks = 66;   // about a minute

private:
    // One check's answer, which the start may take before it is posted.
    struct Check {
        UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        bool reachable = false;   // set before `done`
        bool taken = false;       // window thread: the start took it
    };
    std::shared_ptr<Check> Start(const std::wstring& dir);
    void Answered(const Check& check);

    std::shared_ptr<ISettingsFolderAccess> access_;   // shared with a check left running
    Answer answer_;
    PostGate gate_;
    LeavableWorker worker_;
    bool checking_ = false;
    int wait_ = 1;       // ticks between the last answer and the next check
    int ticksLeft_ = 1;
};

}  // namespace vt
