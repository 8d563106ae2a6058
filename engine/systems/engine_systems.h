#pragma once
// The one place that says which engine systems a game session runs and in
// which order they meet the frame.
//
// A frame, in order (Application::Step):
//   1. BeginFrame    Input            platform events of the frame applied
//   2. scene operations queued by the last frame (loads, unloads)
//   3. per physics step of 0.02 s game time (accumulator):
//        FixedUpdate of components, then PhysicsStep of Physics
//        (Bullet step, trigger and contact callbacks)
//   4. Start of components that have not started, then Update
//   5. routines resume
//   6. Animate       Tweens (scaled and real-time ones separately), then Timers
//   7. LateUpdate of components
//   8. Render        SceneRenderer    frame built and drawn (nothing headless),
//                    then Audio       frame-clock rendering, the recording drained
//   9. deferred destroys
// Haptics and PublisherSdk have no frame hooks; they are systems so that
// every service is reached the same way: Engine::System<T>().

#include "engine/core/application.h"

namespace Engine {

class Renderer;
namespace Audio {
struct MixerDef;
}

/// Adds Input, Physics, Tweens, Timers, Haptics, PublisherSdk, SceneRenderer
/// and, given a `mixer`, the AudioSystem to `app`, in the frame order above.
/// Call once, before loading any scene; `renderer` may be null (headless) and
/// can be set later on the SceneRenderer. Without a mixer the game is silent;
/// an AudioSystem added afterwards takes the same place in the frame.
/// Throws std::logic_error when one is already added.
void AddEngineSystems(Application& app, Renderer* renderer = nullptr, const Audio::MixerDef* mixer = nullptr);

}  // namespace Engine
