#pragma once
// Runs the routines of the application, once per frame, on the main thread.

#include <vector>

#include "engine/core/routine.h"

namespace Engine {

/// Owns every running routine. A routine may belong to a component (and stops
/// with it) or to nobody (it runs until it ends).
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait. `owner` may be none.
    RoutineHandle Start(Routine routine, ObjectId owner = {});
    /// Stops a routine; its frame is freed (at once, or right after it suspends
    /// if it is the one running now).
    void Stop(RoutineHandle handle);
    /// Stops every routine owned by `owner`.
    void StopAll(ObjectId owner);
    /// Resumes each routine whose wait is over; called once per frame.
    void Tick();
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

private:
    struct Entry {
        Routine::Handle handle;
        ObjectId owner;
        uint64_t id = 0;
        bool stopped = false;
    };
    bool Ready(const Entry& entry) const;
    /// Resumes `entry`; returns false when the routine ended. Rethrows its failure.
    bool Resume(Entry& entry);
    void Sweep();

    std::vector<Entry> entries_;
    std::vector<Entry> started_;
    uint64_t nextId_ = 1;
    uint64_t runningId_ = 0;
    bool ticking_ = false;
};

}  // namespace Engine
