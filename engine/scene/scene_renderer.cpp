#include "engine/scene/scene_renderer.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"

namespace Engine {

namespace {
void Collect(GameObject& object, FrameDescription& frame, bool& haveBackground, bool& haveVolume) {
    if (!object.ActiveSelf()) return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!c.Enabled() || c.IsDestroyRequested()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(&c)) {
            const Material* material = mr->GetMaterial(mr->drawnMaterial);
            if (mr->mesh && material)
                frame.items.push_back(DrawItem{mr->mesh.get(), material, object.GetTransform().LocalToWorld(),
                                               mr->castShadows});
        } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(&c)) {
            if (emitter->IsPlaying()) frame.particles.push_back(&emitter->system);
        } else if (auto* background = dynamic_cast<BackgroundRenderer*>(&c)) {
            if (!haveBackground) frame.background = background->material.get();
            haveBackground = true;
        } else if (auto* volume = dynamic_cast<PostProcessVolume*>(&c)) {
            if (volume->hasVignette && (!haveVolume || volume->vignetteIntensity > frame.vignette)) {
                frame.vignette = volume->vignetteIntensity;
                frame.vignetteColor = volume->vignetteColor;
                haveVolume = true;
            }
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Collect(object.Child(i), frame, haveBackground, haveVolume);
}
}  // namespace

void SceneRenderer::Build() {
    frame_.Clear();
    frame_.background = nullptr;
    frame_.vignette = 0.25f;
    frame_.vignetteColor = kDefaultVignetteColor;
    if (CameraComponent* camera = CameraComponent::Main()) frame_.camera = camera->View();
    auto& scenes = Application::Current().Scenes();
    bool haveBackground = false, haveVolume = false;
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        Scene& scene = scenes.SceneAt(s);
        for (size_t i = 0; i < scene.RootCount(); ++i)
            Collect(scene.Root(i), frame_, haveBackground, haveVolume);
    }
    for (auto& layer : uiLayers_) layer(frame_.ui);
}

void SceneRenderer::Render() {
    if (!renderer_ && !buildWithoutRenderer) return;
    Build();
    if (renderer_ && renderer_->IsReady()) renderer_->Render(frame_);
}

}  // namespace Engine
