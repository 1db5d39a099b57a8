#pragma once
// Timers keyed by (target node, key). Advanced only by Director::step, never by the wall clock.
#include <functional>
#include <list>
#include <string>
#include <unordered_map>

namespace eng {

class Node;

class Scheduler {
  public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;

    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Global callbacks not bound to a node (HTTP pump, ad simulation); run every frame.
    int addGlobalCallback(std::function<void(float)> fn);
    void removeGlobalCallback(int id);

    void update(float dt);
    size_t timerCount() const;

  private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        double interval, delay, elapsed = 0;
        unsigned repeat;
        unsigned runs = 0;
        bool useDelay;
        bool paused;
        bool removed = false;
    };
    std::list<Timer> timers_;
    std::unordered_map<const Node*, unsigned> pausedTargets_;
    std::list<std::pair<int, std::function<void(float)>>> globals_;
    int nextGlobal_ = 1;
    bool updating_ = false;
    Timer* find(const Node* target, const std::string& key);
    const Timer* find(const Node* target, const std::string& key) const;
};

} // namespace eng
