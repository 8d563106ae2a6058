#include "engine/scene/scene_effects.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace Engine {

BackgroundRenderer::BackgroundRenderer() : material(std::make_shared<Material>(ShaderKind::Gradient)) {
    material->SetColor("_BottomColor", glm::vec4(0.98f, 0.78f, 0.80f, 1.0f));
    material->SetColor("_TopColor", glm::vec4(0.45f, 0.62f, 0.95f, 1.0f));
}

void ParticleEmitter::Play() {
    system.Emit(GetTransform().Position(), burst);
}

void ParticleEmitter::Update() {
    system.Update(Application::Current().Time().deltaTime);
}

}  // namespace Engine
