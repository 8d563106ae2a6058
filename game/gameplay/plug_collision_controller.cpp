#include "game/gameplay/plug_collision_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

void PlugCollisionController::SetChildObjectCollidersToFalse() {
    Engine::GameObject& self = GetGameObject();
    if (auto* own = self.GetComponent<Engine::Collider>()) own->SetEnabled(false);
    for (size_t i = 0; i < self.ChildCount(); ++i)
        if (auto* collider = self.Child(i).GetComponent<Engine::Collider>()) collider->SetEnabled(false);
}
