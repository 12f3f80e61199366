#pragma once
// Timed call-backs, stepped once a frame on the virtual clock. Call-backs owned by a node are
// paused while the node is not running and dropped at its cleanup; call-backs without an
// owner always run. Unscheduling from inside a call-back is safe.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval 0 runs every frame; repeat < 0 runs forever, otherwise repeat + 1 times; the
    // first call comes after `delay` (when > 0), the following ones every `interval`.
    // Scheduling a key that the owner already uses replaces it.
    void schedule(Callback callback, Node* owner, float interval, int repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, const Node* owner);
    void unscheduleAllForTarget(const Node* owner);
    bool isScheduled(const std::string& key, const Node* owner) const;
    void unscheduleAll();

    void beginFrame() { ++_frame; }
    void update(double dt);

private:
    struct Entry {
        Callback fn;
        Node* owner = nullptr;
        std::string key;
        double interval = 0, delay = 0, elapsed = 0;
        int repeat = -1;
        unsigned calls = 0;
        unsigned long addedInFrame = 0;
        bool dead = false;
    };
    void compact();

    std::vector<Entry*> _entries;
    unsigned long _frame = 0;
    bool _updating = false;
    bool _dirty = false;
};

}  // namespace engine
