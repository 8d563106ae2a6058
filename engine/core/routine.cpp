#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/handler_failure.h"
#include "engine/core/routine_scheduler.h"

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
double CurrentGameTime() {
    return Application::Current().Time().time;
}
double CurrentRealTime() {
    return Application::Current().Time().unscaledTime;
}
}  // namespace detail

detail::WaitAwaiter Seconds(float seconds) {
    RoutineWait wait{RoutineWait::Kind::GameTime};
    wait.until = detail::CurrentGameTime() + seconds;
    return {std::move(wait)};
}

detail::WaitAwaiter RealSeconds(float seconds) {
    RoutineWait wait{RoutineWait::Kind::RealTime};
    wait.until = detail::CurrentRealTime() + seconds;
    return {std::move(wait)};
}

detail::WaitAwaiter Until(std::function<bool()> predicate) {
    RoutineWait wait{RoutineWait::Kind::Predicate};
    wait.predicate = std::move(predicate);
    return {std::move(wait)};
}

detail::WaitAwaiter Wait(std::shared_ptr<AsyncOperation> operation) {
    RoutineWait wait{RoutineWait::Kind::Async};
    wait.operation = std::move(operation);
    return {std::move(wait)};
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) e.handle.destroy();
    for (auto& e : started_) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    h.promise().scheduler = this;
    Entry entry{h, owner, nextId_++};
    if (!Resume(entry)) return {entry.id};
    // A routine started during Tick waits for the next frame, like any other.
    (ticking_ ? started_ : entries_).push_back(entry);
    return {entry.id};
}

bool RoutineScheduler::Resume(Entry& entry) {
    const uint64_t outer = runningId_;
    runningId_ = entry.id;
    entry.handle.resume();
    runningId_ = outer;
    auto& promise = entry.handle.promise();
    if (promise.failure) {
        std::exception_ptr failure = promise.failure;
        entry.handle.destroy();
        entry.stopped = true;
        std::rethrow_exception(failure);
    }
    if (entry.handle.done() || entry.stopped) {
        entry.handle.destroy();
        entry.stopped = true;
        return false;
    }
    return true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle.IsNone()) return;
    for (auto* list : {&entries_, &started_})
        for (auto& e : *list)
            if (e.id == handle.id) e.stopped = true;
    if (!ticking_) Sweep();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    if (owner.IsNone()) return;
    for (auto* list : {&entries_, &started_})
        for (auto& e : *list)
            if (e.owner == owner) e.stopped = true;
    if (!ticking_) Sweep();
}

void RoutineScheduler::Sweep() {
    for (auto* list : {&entries_, &started_}) {
        std::erase_if(*list, [this](Entry& e) {
            // The running routine is freed by Resume once it suspends.
            if (!e.stopped || e.id == runningId_) return false;
            e.handle.destroy();
            return true;
        });
    }
}

bool RoutineScheduler::Ready(const Entry& entry) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    switch (wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameTime:
            return detail::CurrentGameTime() >= wait.until;
        case RoutineWait::Kind::RealTime:
            return detail::CurrentRealTime() >= wait.until;
        case RoutineWait::Kind::Predicate:
            return !wait.predicate || wait.predicate();
        case RoutineWait::Kind::Async:
            return !wait.operation || wait.operation->isDone;
    }
    return true;
}

void RoutineScheduler::Tick() {
    ticking_ = true;
    auto& registry = Application::Current().Registry();
    try {
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.stopped) continue;
            if (!e.owner.IsNone() && !registry.IsAlive(e.owner)) {
                e.stopped = true;
                continue;
            }
            if (!Ready(e)) continue;
            Entry copy = e;
            bool alive;
            try {
                alive = Resume(copy);
            } catch (const HandlerFailure& failure) {
                // Only this routine ends; the others still resume this frame.
                entries_[i].stopped = true;
                entries_[i].handle = {};
                ReportHandlerFailure(failure);
                continue;
            } catch (...) {
                entries_[i].stopped = true;
                entries_[i].handle = {};
                throw;
            }
            // Resume may have grown started_, never entries_, so `i` still names it.
            if (!alive) {
                entries_[i].stopped = true;
                entries_[i].handle = {};
            }
        }
    } catch (...) {
        ticking_ = false;
        std::erase_if(entries_, [](Entry& e) { return e.stopped && !e.handle; });
        Sweep();
        throw;
    }
    ticking_ = false;
    std::erase_if(entries_, [](Entry& e) { return e.stopped && !e.handle; });
    Sweep();
    for (auto& e : started_) entries_.push_back(e);
    started_.clear();
    Sweep();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (auto* list : {&entries_, &started_})
        for (auto& e : *list)
            if (e.id == handle.id && !e.stopped) return true;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto* list : {&entries_, &started_})
        for (auto& e : *list) n += e.stopped ? 0 : 1;
    return n;
}

}  // namespace Engine
