#include "engine/core/object.h"

#include <cassert>
#include <stdexcept>

namespace Engine {

namespace {
ObjectRegistry* gCurrentRegistry = nullptr;
}

ObjectRegistry::ObjectRegistry() {
    slots_.emplace_back();
}

ObjectId ObjectRegistry::Add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    ++live_;
    return ObjectId{index, slots_[index].generation};
}

void ObjectRegistry::Release(ObjectId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& slot = slots_[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // Generation 0 is skipped so that a default id never matches a live slot.
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(id.index);
    --live_;
    ++releases_;
}

ObjectRegistry* SetCurrentRegistry(ObjectRegistry* registry) {
    ObjectRegistry* previous = gCurrentRegistry;
    gCurrentRegistry = registry;
    return previous;
}

ObjectRegistry& CurrentRegistry() {
    if (!gCurrentRegistry) throw std::logic_error("no object registry: create an Engine::Application first");
    return *gCurrentRegistry;
}

Object::Object() : Object(std::string{}) {}

Object::Object(std::string name) : registry_(&CurrentRegistry()), name_(std::move(name)) {
    id_ = registry_->Add(this);
}

Object::~Object() {
    registry_->Release(id_);
}

}  // namespace Engine
