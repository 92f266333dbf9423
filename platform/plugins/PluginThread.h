#pragma once
// The thread on which a simulated service delivers its results, as the real services do
// off the engine thread. Tasks run one at a time in the order posted; the destructor runs
// what is still queued, then joins.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace plat {

class PluginThread {
public:
    PluginThread();
    ~PluginThread();
    PluginThread(const PluginThread&) = delete;
    PluginThread& operator=(const PluginThread&) = delete;

    void post(std::function<void()> task);
    // Blocks until every task posted before the call has run (not from the thread itself).
    void drain();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> tasks_;
    bool stop_ = false;
    bool busy_ = false;
    std::thread thread_;
};

} // namespace plat
