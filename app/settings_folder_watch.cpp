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
    if (checking_ || --ticksLeft_ > 0) return;
    worker_.Start([access = access_, dir, post = gate_.Poster(), this] {
        const bool reachable = access->Reachable(dir);
        post([this, reachable] {   // window thread, while the watch lives
            checking_ = false;
            wait_ = std::min(wait_ * 2, kLongestWaitTicks);
            ticksLeft_ = wait_;
            answer_(reachable);
        });
    });
    checking_ = true;
}

}  // namespace vt
