// Building sequence timelines and driving their children along them.

#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/tween/tween_manager.h"

namespace Engine {

using namespace TweenInternal;

void TweenManager::AdvanceTimeline(Record& seq, int loop, float local, bool forward) {
    if (loop != seq.currentLoop) {
        // Finish the pass we were in, so nothing is left half-way when a long frame crosses a loop.
        const bool wasForward = !(seq.loopType == LoopType::Yoyo && (seq.currentLoop & 1) != 0);
        AdvanceItems(seq, wasForward ? seq.span : 0.0f, wasForward);
        if (seq.killed) return;
        // Yoyo needs no rewind, as its next pass walks back from where this one ended.
        if (seq.loopType == LoopType::Restart) RewindTimeline(seq);
        // Lets the callbacks fire again in a later forward pass.
        for (SequenceItem& item : seq.items) item.fired = false;
        seq.currentLoop = loop;
    }
    AdvanceItems(seq, local, forward);
}

void TweenManager::AdvanceItems(Record& seq, float local, bool forward) {
    // The timeline cannot change once the sequence started, so `items` is stable here.
    const size_t n = seq.items.size();
    // A callback may kill the sequence, hence the test at each step. Backwards, the items run last
    // to first, so where children share a property the earliest one writes last.
    for (size_t k = 0; k < n && !seq.killed; ++k) {
        SequenceItem& item = seq.items[forward ? k : n - 1 - k];
        if (item.child != kNoSlot) {
            AdvanceChild(item, local);
        } else if (forward && !item.fired && local >= item.start) {
            // Set before the call and kept until the pass changes, so a callback runs at most once
            // per pass, even when a long frame jumps over its start.
            item.fired = true;
            if (item.callback) item.callback();
        }
    }
}

// Ignores the result of Advance: a finished child is not killed, so a Yoyo pass can play it back
// and a Restart pass can rewind it.
void TweenManager::AdvanceChild(SequenceItem& item, float local) {
    Record& c = At(item.child);
    if (c.killed) return;
    const bool reachedEnd = local >= item.end;
    if (reachedEnd && c.completeFired) return;  // resting at its end
    const float childPos = local - item.start;
    // The delay is part of the child's own time: with start 1 and delay 0.5 it starts at 1.5.
    if (!c.started && childPos < c.delay && !reachedEnd) return;      // the timeline has not reached it
    if (c.started && childPos <= 0.0f && c.position <= 0.0f) return;  // resting at its start
    if (!TargetAlive(c)) {
        Drop(c);
        return;
    }
    // The clamp makes a walk back past the start write the start value once; after that the child
    // rests.
    Advance(c, std::max(childPos, 0.0f), reachedEnd);
}

// Leaves `started` set, so children keep the start values they read in the first pass and OnStart
// does not run again.
void TweenManager::RewindTimeline(Record& seq) {
    // Latest first, so a property tweened by several children ends at the first one's start.
    for (size_t k = seq.items.size(); k-- > 0;) {
        SequenceItem& item = seq.items[k];
        if (item.child == kNoSlot) continue;
        Record& c = At(item.child);
        if (c.killed || !c.started) continue;
        if (!TargetAlive(c)) {
            Drop(c);
            continue;
        }
        if (c.kind == Kind::Sequence) {
            // Apply writes nothing for a sequence, so its children are rewound instead.
            RewindTimeline(c);
            for (SequenceItem& inner : c.items) inner.fired = false;
            c.currentLoop = 0;
        } else {
            Apply(c, 0.0f);
        }
        // AdvanceChild takes position 0 as resting at the start.
        c.position = 0.0f;
        c.completeFired = false;
    }
}

void TweenManager::AddChild(Record& seq, uint32_t seqSlot, float start, const TweenHandleBase& tween) {
    if (seq.started || seq.killed) return;
    Record* c = Resolve(tween);
    if (!c || c->parent != kNoSlot || c->started) return;
    for (uint32_t p = seqSlot; p != kNoSlot; p = At(p).parent)
        if (p == tween.Slot()) return;  // would nest a sequence inside itself
    c->parent = seqSlot;
    // An endless child would have no finite end to place on the timeline.
    if (c->loops < 0) c->loops = 1;
    ++deadInActive_;  // its entry in the top-level list is stale now
    SequenceItem item;
    item.start = start;
    // Length is taken once, so options set on the child later do not move this end.
    item.end = start + Length(*c);
    item.child = tween.Slot();
    // Equal starts keep the order they were added in.
    auto at = std::upper_bound(seq.items.begin(), seq.items.end(), start,
                               [](float s, const SequenceItem& i) { return s < i.start; });
    seq.items.insert(at, std::move(item));
    seq.span = std::max(seq.span, start + Length(*c));
    // Join reads this. AddCallback leaves it alone, so a Join after a callback still lines up with
    // the last tween added.
    seq.lastStart = start;
}

void TweenManager::AddCallback(Record& seq, float start, std::function<void()> callback) {
    if (seq.started || seq.killed) return;
    SequenceItem item;
    item.start = start;
    item.end = start;
    item.callback = std::move(callback);
    auto at = std::upper_bound(seq.items.begin(), seq.items.end(), start,
                               [](float s, const SequenceItem& i) { return s < i.start; });
    seq.items.insert(at, std::move(item));
    // A callback past the end lengthens the timeline: at 5 in a span of 3, it makes the span 5.
    seq.span = std::max(seq.span, start);
}

Sequence& Sequence::Append(const TweenHandleBase& tween) {
    if (auto* s = TweenManager::Lookup(*this)) Owner()->AddChild(*s, Slot(), s->span, tween);
    return *this;
}

Sequence& Sequence::Join(const TweenHandleBase& tween) {
    if (auto* s = TweenManager::Lookup(*this)) Owner()->AddChild(*s, Slot(), s->lastStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenHandleBase& tween) {
    if (auto* s = TweenManager::Lookup(*this))
        Owner()->AddChild(*s, Slot(), std::max(atSeconds, 0.0f), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Adds no item, and tests `started` itself because it does not go through AddChild.
    if (auto* s = TweenManager::Lookup(*this); s && !s->started) s->span += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // The span stays as it is, so a tween appended next starts at the same time but sits after the
    // callback in the list.
    if (auto* s = TweenManager::Lookup(*this)) Owner()->AddCallback(*s, s->span, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (auto* s = TweenManager::Lookup(*this))
        Owner()->AddCallback(*s, std::max(atSeconds, 0.0f), std::move(callback));
    return *this;
}

}  // namespace Engine
