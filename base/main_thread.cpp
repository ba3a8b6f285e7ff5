#include "base/main_thread.h"

#include <chrono>

#include "base/window.h"

namespace vt {

void LeavableWorker::Start(std::function<void()> body) {
    if (thread_.joinable()) thread_.join();
    auto state = std::make_shared<State>();
    thread_ = std::thread([state, body = std::move(body)] {
        try {
            body();
        } catch (...) {
            // The body hands back its own failures.
        }
        std::lock_guard<std::mutex> l(state->lock);
        state->finished = true;
        state->changed.notify_all();
    });
    state_ = std::move(state);
}

void LeavableWorker::JoinOrLeave(DWORD deadline) {
    if (!thread_.joinable()) return;
    bool finished = false;
    {
        const DWORD now = GetTickCount();
        const DWORD left = static_cast<LONG>(deadline - now) > 0 ? deadline - now : 0;
        std::unique_lock<std::mutex> l(state_->lock);
        finished = state_->changed.wait_for(l, std::chrono::milliseconds(left), [this] { return state_->finished; });
    }
    if (finished) thread_.join();
    else thread_.detach();
}

std::function<void(std::function<void()>)> PostGate::Poster() const {
    // Posting happens under the gate's lock, so once it is closed no worker reaches the poster either.
    std::shared_ptr<State> state = state_;
    IMainThread* mainThread = mainThread_;
    return [state, mainThread](std::function<void()> step) {
        std::lock_guard<std::mutex> l(state->lock);
        if (!state->open) return;
        mainThread->Post([state, step = std::move(step)] {
            if (state->open) step();   // main thread, as the closing
        });
    };
}

void PostGate::Close() {
    std::lock_guard<std::mutex> l(state_->lock);
    state_->open = false;
}

void WindowMainThread::Post(std::function<void()> task) {
    std::lock_guard<std::mutex> l(lock_);
    tasks_.push_back(std::move(task));
    if (!PostMessageW(window_, message_, 0, 0)) tasks_.pop_back();
}

void WindowMainThread::RunPostedTasks() noexcept {
    std::deque<std::function<void()>> due;
    try {
        std::lock_guard<std::mutex> l(lock_);
        due.swap(tasks_);
    } catch (...) {
        return;   // the lock failed: the tasks wait for the next message
    }
    for (auto& task : due)
        if (task) Guarded(task);
}

}  // namespace vt
