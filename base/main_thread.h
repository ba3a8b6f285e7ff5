// Work off the window's thread: a worker's steps handed back to the main thread between messages, a gate
// that drops them once their owner is gone, and a worker that the end never waits on for long.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vt {

// Runs a task on the main thread between messages. Called from worker threads.
class IMainThread {
public:
    virtual ~IMainThread() = default;
    virtual void Post(std::function<void()> task) = 0;
};

// Hands workers' steps to the main thread until it is closed: a worker left running at the end reaches
// nothing of its owner, neither the step nor the main thread's poster.
class PostGate {
public:
    explicit PostGate(IMainThread* mainThread) : state_(std::make_shared<State>()), mainThread_(mainThread) {}
    // Made on the main thread, called on workers.
    std::function<void(std::function<void()>)> Poster() const;
    // Main thread: no step posted before or after runs.
    void Close();

private:
    struct State {
        std::mutex lock;
        bool open = true;
    };
    std::shared_ptr<State> state_;
    IMainThread* mainThread_;
};

// One worker thread that holds only shared state. At the end it is joined when it finishes in time,
// otherwise left to finish by itself: nothing it touches goes away with its owner.
class LeavableWorker {
public:
    LeavableWorker() = default;
    ~LeavableWorker() { JoinOrLeave(GetTickCount()); }
    LeavableWorker(const LeavableWorker&) = delete;
    LeavableWorker& operator=(const LeavableWorker&) = delete;
    // Joins the last one first (it has handed back its result by then); throws as std::thread does.
    void Start(std::function<void()> body);
    // Joins when the worker ends before the tick count `deadline`, otherwise detaches it.
    void JoinOrLeave(DWORD deadline);

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool finished = false;
    };
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// Queues each task and posts `message` to `window` (wParam and lParam 0); the window procedure then calls
// RunPostedTasks. The message carries nothing: another process may post the same number with any
// values, and all it can do is run the queued tasks early. A task whose window is gone is dropped.
class WindowMainThread final : public IMainThread {
public:
    WindowMainThread(HWND window, UINT message) : window_(window), message_(message) {}
    void Post(std::function<void()> task) override;
    // Main thread: runs the tasks queued so far; an exception goes to the standard exception display.
    void RunPostedTasks() noexcept;
private:
    HWND window_;
    UINT message_;
    std::mutex lock_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace vt
