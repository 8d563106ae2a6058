/*
 * Creates the two scene-wide effect objects, and puts a ColorController on the background only if
 * the config carries a palette.
 */
#include "game/scenes/backdrop.h"

#include "engine/scene/scene_effects.h"
#include "game/gameplay/color_controller.h"

namespace Socketfall {

void AddBackdrop(Engine::Scene& scene, const GameConfig& config) {
    Engine::GameObject& background = scene.CreateObject("Background");
    auto& renderer = background.AddComponent<Engine::BackgroundRenderer>();
    // With a null palette the renderer is left just as it was created, and no colour settings are
    // applied.
    if (config.palette) {
        auto& colors = background.AddComponent<ColorController>();
        colors.colorPalette = config.palette;
        colors.delta = config.paletteDelta;
        colors.bgTransitionSpeed = config.backgroundTransitionSpeed;
        colors.backgroundMat = renderer.material;
    }
    scene.CreateObject("Post Process Volume").AddComponent<Engine::PostProcessVolume>();
}

}  // namespace Socketfall
