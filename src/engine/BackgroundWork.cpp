#include "engine/BackgroundWork.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::background {
namespace {

// Shared with the worker thread: only ids and work cross over; finishes never leave the frame
// thread, so what they hold (nodes, counted without atomics) is never touched by the worker.
struct Worker {
    std::mutex m;
    std::condition_variable wake, idle;
    std::deque<std::pair<uint64_t, std::function<void()>>> queue;
    std::vector<uint64_t> ended;
    bool busy = false, quit = false;
    std::thread thread;

    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }
    void loop() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            wake.wait(lock, [this] { return quit || !queue.empty(); });
            if (queue.empty()) return; // quitting with nothing left to write
            auto [id, work] = std::move(queue.front());
            queue.pop_front();
            busy = true;
            lock.unlock();
            if (work) work();
            work = nullptr;
            lock.lock();
            busy = false;
            ended.push_back(id);
            idle.notify_all();
        }
    }
};

Worker& worker() {
    static Worker w; // joined at exit: a job under way finishes its file first
    return w;
}

// Frame thread only. Never destroyed: finishes left at exit hold nodes that must not be
// released after the engine is gone.
std::map<uint64_t, std::function<void()>>& finishes() {
    static auto* f = new std::map<uint64_t, std::function<void()>>;
    return *f;
}
uint64_t nextId = 1;

} // namespace

void run(std::function<void()> work, std::function<void()> finish) {
    Worker& w = worker();
    const uint64_t id = nextId++;
    finishes()[id] = std::move(finish);
    {
        std::lock_guard<std::mutex> lock(w.m);
        w.queue.emplace_back(id, std::move(work));
        if (!w.thread.joinable()) w.thread = std::thread([&w] { w.loop(); });
    }
    w.wake.notify_one();
}

void deliver() {
    if (finishes().empty()) return;
    Worker& w = worker();
    std::vector<uint64_t> ended;
    {
        std::lock_guard<std::mutex> lock(w.m);
        ended.swap(w.ended);
    }
    for (uint64_t id : ended) {
        auto it = finishes().find(id);
        if (it == finishes().end()) continue; // dropped by drain
        std::function<void()> finish = std::move(it->second);
        finishes().erase(it);
        if (finish) finish();
    }
}

void waitIdle() {
    Worker& w = worker();
    std::unique_lock<std::mutex> lock(w.m);
    w.idle.wait(lock, [&w] { return w.queue.empty() && !w.busy; });
}

void drain() {
    if (finishes().empty()) return;
    waitIdle();
    {
        std::lock_guard<std::mutex> lock(worker().m);
        worker().ended.clear();
    }
    auto dropped = std::move(finishes());
    finishes().clear();
    dropped.clear();
}

size_t pending() { return finishes().size(); }

} // namespace eng::background
