/*
 * Registers the engine's systems on the application in one pass, where the sequence of AddSystem
 * calls sets their order within a frame.
 */
#include "engine/systems/engine_systems.h"

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/rx/timer_system.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/scene_renderer.h"
#include "engine/services/haptics.h"
#include "engine/services/publisher_sdk.h"
#include "engine/tween/tween_system.h"

namespace Engine {

void AddEngineSystems(Application& app, Renderer* renderer, const Audio::MixerDef* mixer) {
    auto& input = app.AddSystem(std::make_unique<Input>(app));
    // Passes a callable instead of a fixed size, so each call reads the current Screen dimensions,
    // including after a resize.
    input.SetScreenSize(
        [] { return glm::vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())); });
    app.AddSystem(std::make_unique<PhysicsSystem>(app));
    app.AddSystem(std::make_unique<TweenSystem>(app));
    app.AddSystem(std::make_unique<TimerSystem>(app));
    app.AddSystem(std::make_unique<Haptics>());
    app.AddSystem(std::make_unique<PublisherSdk>());
    app.AddSystem(std::make_unique<SceneRenderer>(renderer));
    // The null check guards the dereference; coming last keeps audio after SceneRenderer in the
    // frame.
    if (mixer) app.AddSystem(std::make_unique<Audio::AudioSystem>(*mixer));
}

}  // namespace Engine
