#pragma once
// Switches a seated pin's colliders off, so it can touch nothing any more.

#include "engine/core/component.h"

class PlugCollisionController : public Engine::Component {
public:
    /// The pin's own collider, then each direct child's collider, in child order.
    void SetChildObjectCollidersToFalse();
};
