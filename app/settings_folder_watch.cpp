/*
 * Checks whether a settings folder can be reached on a worker thread and brings each answer back
 * to the window thread through the post gate. Tick counts ticks down and starts a check, and
 * Answered doubles the wait up to kLongestWaitTicks, so the waits run 1, 2, 4 … 64, 66.
 * CheckAndWait starts a check and blocks on its event. When it gets the answer it marks the check
 * taken, so the posted answer no longer calls answer_.
 */
#include "app/settings_folder_watch.h"

#include <algorithm>

namespace vt {

SettingsFolderWatch::SettingsFolderWatch(std::shared_ptr<ISettingsFolderAccess> access, IMainThread& mainThread,
                                         Answer answer)
    : access_(std::move(access)), answer_(std::move(answer)), gate_(&mainThread) {}

SettingsFolderWatch::~SettingsFolderWatch() {
    gate_.Close();
    worker_.JoinOrLeave(GetTickCount());   // quitting never waits on the folder
}

void SettingsFolderWatch::Tick(const std::wstring& dir) {
    // Short-circuits while a check runs, so ticksLeft_ does not count down during it.
    if (checking_ || --ticksLeft_ > 0) return;
    Start(dir);
}

std::shared_ptr<SettingsFolderWatch::Check> SettingsFolderWatch::Start(const std::wstring& dir) {
    auto check = std::make_shared<Check>();
    worker_.Start([access = access_, dir, post = gate_.Poster(), check, this] {
        check->reachable = access->Reachable(dir);
        // Set before posting, so CheckAndWait can read reachable as soon as it wakes.
        SetEvent(check->done.get());
        post([this, check] { Answered(*check); });   // window thread, while the watch lives
    });
    checking_ = true;
    return check;
}

void SettingsFolderWatch::Answered(const Check& check) {
    checking_ = false;
    wait_ = std::min(wait_ * 2, kLongestWaitTicks);
    ticksLeft_ = wait_;
    if (!check.taken) answer_(check.reachable);
}

std::optional<bool> SettingsFolderWatch::CheckAndWait(const std::wstring& dir, DWORD waitMs) {
    const std::shared_ptr<Check> check = Start(dir);
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        HANDLE done = check->done.get();
        // Unsigned subtraction handles tick wrap. Once waitMs has passed, the timeout is 0, which
        // only polls the event.
        const DWORD r = MsgWaitForMultipleObjects(1, &done, FALSE, waited < waitMs ? waitMs - waited : 0, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) {
            check->taken = true;
            return check->reachable;
        }
        // Timeout or failure. checking_ stays true, and the answer later arrives through Answered.
        if (r != WAIT_OBJECT_0 + 1) return std::nullopt;
        MSG msg;
        // PeekMessageW handles the messages other threads sent, so they do not stall while
        // start-up waits.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace vt
