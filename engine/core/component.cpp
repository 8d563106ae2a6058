#include "engine/core/component.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace Engine {

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!owner_ || !owner_->InPlay() || !owner_->ActiveInHierarchy()) return;
    if (enabled && awoken_ && !onEnableCalled_) {
        onEnableCalled_ = true;
        OnEnable();
    } else if (!enabled && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Application::Current().Routines().Start(std::move(routine), Id());
}

void Component::StopRoutine(RoutineHandle handle) {
    Application::Current().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Application::Current().Routines().StopAll(Id());
}

}  // namespace Engine
