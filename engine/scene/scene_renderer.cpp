/*
 * Builds one frame description from the loaded scenes and passes it to the renderer. Render calls
 * Build, which resets the frame, takes the main camera's view, walks the object trees with Collect
 * and then runs the UI layers. Collect asks RoleOf what a component means for drawing and adds it
 * to the frame. The frame holds raw pointers to meshes, materials and particle systems, so it must
 * not be used after their owners are gone.
 */
#include "engine/scene/scene_renderer.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"

namespace Engine {

namespace {

// What a component is to the draw list. Decided once per concrete type (the
// casts below are most of a scan otherwise) and kept for the program's life.
enum class DrawRole { None, Mesh, Particles, Background, Volume };

// Tries the casts in turn, so the first match wins; the answer is remembered per thread, which
// needs no lock.
DrawRole RoleOf(Component& c) {
    thread_local std::vector<std::pair<const std::type_info*, DrawRole>> roles;
    const std::type_info* type = &typeid(c);
    // A type met through a second type_info object would miss here, take the casts again and get
    // the same role, so comparing pointers costs time at worst.
    for (const auto& [known, role] : roles)
        if (known == type) return role;
    DrawRole role = DrawRole::None;
    if (dynamic_cast<MeshRenderer*>(&c))
        role = DrawRole::Mesh;
    else if (dynamic_cast<ParticleEmitter*>(&c))
        role = DrawRole::Particles;
    else if (dynamic_cast<BackgroundRenderer*>(&c))
        role = DrawRole::Background;
    else if (dynamic_cast<PostProcessVolume*>(&c))
        role = DrawRole::Volume;
    roles.emplace_back(type, role);
    return role;
}

void Collect(GameObject& object, FrameDescription& frame, bool& haveBackground, bool& haveVolume) {
    // An inactive object hides its whole subtree, since its children are visited only further
    // down.
    if (!object.ActiveSelf()) return;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!c.Enabled() || c.IsDestroyRequested()) continue;
        switch (RoleOf(c)) {
            case DrawRole::None:
                break;
            case DrawRole::Mesh: {
                auto& mr = static_cast<MeshRenderer&>(c);
                const Material* material = mr.GetMaterial(mr.drawnMaterial);
                if (mr.mesh && material)
                    frame.items.push_back(DrawItem{mr.mesh.get(), material,
                                                   object.GetTransform().LocalToWorld(), mr.castShadows});
                break;
            }
            case DrawRole::Particles: {
                auto& emitter = static_cast<ParticleEmitter&>(c);
                if (emitter.IsPlaying()) frame.particles.push_back(&emitter.system);
                break;
            }
            case DrawRole::Background:
                // The first enabled background in walk order wins, even when its material is null;
                // later ones are ignored.
                if (!haveBackground) frame.background = static_cast<BackgroundRenderer&>(c).material.get();
                haveBackground = true;
                break;
            case DrawRole::Volume: {
                // The strongest vignette among the enabled volumes shows.
                auto& volume = static_cast<PostProcessVolume&>(c);
                // The first volume with a vignette replaces Build's default of 0.25 even if it is
                // weaker: intensities 0.1, 0.4, 0.3 give 0.1, then 0.4, and the 0.3 is passed
                // over.
                if (volume.hasVignette && (!haveVolume || volume.vignetteIntensity > frame.vignette)) {
                    frame.vignette = volume.vignetteIntensity;
                    frame.vignetteColor = volume.vignetteColor;
                    haveVolume = true;
                }
                break;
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
    lastFrameDrawn_ = false;
    if (!renderer_ && !buildWithoutRenderer) return;
    Build();
    // The frame is already built here, so LastFrame() shows the new content even when nothing is
    // drawn.
    if (!renderer_ || !renderer_->IsReady()) return;
    if (holdFramesWithoutMeshes && frame_.items.empty()) return;
    holdFramesWithoutMeshes = false;
    renderer_->Render(frame_);
    lastFrameDrawn_ = true;
}

}  // namespace Engine
