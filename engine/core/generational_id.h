#pragma once
// The one generational id of the engine: objects, physics bodies, tweens and
// tween managers are all named by a slot index plus a generation.
//
// The rule, everywhere:
//   - index 0 is never handed out, so a default id means "none";
//   - freeing a slot advances its generation, so every id to what was there
//     reads as gone, even after the slot is reused;
//   - an id whose owner (the table that handed it out) is gone reads as gone
//     too: lookups answer nullptr, queries answer "not alive", calls do
//     nothing. Owners that can go while ids to them are kept (tween managers)
//     are themselves named by an id in a table of owners.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

/// A slot index plus a generation, typed by what it names (`Tag`).
template <class Tag>
struct GenerationalId {
    uint32_t index = 0;
    uint32_t generation = 0;

    /// True for the default "none" id.
    bool IsNone() const { return index == 0; }
    friend bool operator==(GenerationalId a, GenerationalId b) = default;
};

/// The generation a slot gets when it is freed; 0 is skipped so that a
/// default id never matches a live slot.
constexpr uint32_t NextGeneration(uint32_t generation) {
    return generation + 1 == 0 ? 1 : generation + 1;
}

/// Slots of non-owned pointers named by GenerationalId<Tag>. Main thread only.
template <class T, class Tag>
class SlotTable {
public:
    using Id = GenerationalId<Tag>;

    SlotTable() { slots_.emplace_back(); }

    /// A fresh id for `item`; the pointer must stay valid until Release.
    Id Add(T* item) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[index].item = item;
        ++live_;
        return Id{index, slots_[index].generation};
    }
    /// Frees the slot; false when `id` was none or already gone.
    bool Release(Id id) {
        if (id.index == 0 || id.index >= slots_.size()) return false;
        Slot& slot = slots_[id.index];
        if (slot.generation != id.generation) return false;
        slot.item = nullptr;
        slot.generation = NextGeneration(slot.generation);
        free_.push_back(id.index);
        --live_;
        return true;
    }
    /// The item behind `id`, or nullptr when it is gone (or `id` is none).
    T* Find(Id id) const {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.item : nullptr;
    }
    /// Number of live items.
    size_t Count() const { return live_; }

private:
    struct Slot {
        T* item = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace Engine
