/*
 * A single worker takes tasks from a mutex-guarded queue and runs them outside the lock, so a task
 * can itself post more work.
 */
#include "platform/plugins/PluginThread.h"

namespace plat {

PluginThread::PluginThread() : thread_([this]() { loop(); }) {}

PluginThread::~PluginThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) { thread_.join(); }
}

void PluginThread::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    cv_.notify_all();
}

void PluginThread::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty queue is not enough, since a task leaves it before running; busy_ covers that gap.
    cv_.wait(lock, [this]() { return tasks_.empty() && !busy_; });
}

void PluginThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [this]() { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) {
            return; // stopping and nothing left
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        lock.unlock();
        if (task) { task(); }
        lock.lock();
        busy_ = false;
        // Wakes drain(), which waits on the same condition variable as the loop.
        cv_.notify_all();
    }
}

} // namespace plat
