#include "engine/core/object.h"

#include <cassert>
#include <stdexcept>

namespace Engine {

namespace {
ObjectRegistry* gCurrentRegistry = nullptr;
}

ObjectRegistry* SetCurrentRegistry(ObjectRegistry* registry) {
    ObjectRegistry* previous = gCurrentRegistry;
    gCurrentRegistry = registry;
    return previous;
}

ObjectRegistry* CurrentRegistryOrNull() {
    return gCurrentRegistry;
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
