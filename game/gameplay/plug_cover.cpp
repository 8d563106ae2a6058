#include "game/gameplay/plug_cover.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/render/mesh_factory.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/scene/scene_effects.h"
#include "engine/services/haptics.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/shelf_queue.h"
#include "game/levels/level_layout.h"

using Corvanta::Managers::MainManager;
using Corvanta::Managers::Audio::AudioID;
namespace Events = Corvanta::Managers::Events;

namespace {

// The glyph on the cover's face: a digit of seven bars (a top, b upper right,
// c lower right, d bottom, e lower left, f upper left, g middle), and the
// bars the "?" adds (a short upper left, half a middle, a stem and a dot).
constexpr float kGlyphHeight = 0.42f;
constexpr float kGlyphWidth = 0.26f;
constexpr float kBarThickness = 0.07f;
struct Bar {
    glm::vec2 centre;
    glm::vec2 size;
};
constexpr float H = kGlyphHeight, W = kGlyphWidth, T = kBarThickness;
constexpr std::array<Bar, PlugCover::kBars> kBarLayout{{
    {{0.0f, H / 2}, {W + T, T}},
    {{W / 2, H / 4}, {T, H / 2 + T}},
    {{W / 2, -H / 4}, {T, H / 2 + T}},
    {{0.0f, -H / 2}, {W + T, T}},
    {{-W / 2, -H / 4}, {T, H / 2 + T}},
    {{-W / 2, H / 4}, {T, H / 2 + T}},
    {{0.0f, 0.0f}, {W + T, T}},
    {{-W / 2, H / 2 - H / 8}, {T, H / 4 + T}},
    {{W / 4, 0.0f}, {W / 2 + T, T}},
    {{0.0f, -H / 8}, {T, H / 4 + T}},
    {{0.0f, -H / 2}, {T * 1.3f, T * 1.3f}},
}};
// Bars lit for each digit, a = bit 0 ... g = bit 6; and the "?".
constexpr std::array<uint16_t, 10> kDigits{0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
constexpr uint16_t kQuestion = 0x1 | 0x2 | 0x80 | 0x100 | 0x200 | 0x400;

// The cap of a mystery plug and the ice block, a little larger than the plug
// (places stand 0.84 apart), and how far in front of the plug's face their glyph stands.
constexpr glm::vec2 kCapSize{0.78f, 0.78f};
constexpr float kCapDepth = 0.5f;
constexpr glm::vec2 kIceSize{0.82f, 0.82f};
constexpr float kIceDepth = 0.56f;
constexpr float kGlyphDepth = 0.03f;
// Ice starts misty and clears a little with every crack.
constexpr float kIceAlphaFull = 0.72f;
constexpr float kIceAlphaLast = 0.45f;

struct CoverLooks {
    std::shared_ptr<const Engine::Mesh> cap;
    std::shared_ptr<const Engine::Mesh> ice;
    std::array<std::shared_ptr<const Engine::Mesh>, PlugCover::kBars> bars;
    std::shared_ptr<Engine::Material> capMaterial;
    std::shared_ptr<Engine::Material> questionMaterial;
    std::shared_ptr<Engine::Material> digitMaterial;
    bool ready = false;
};

CoverLooks& Looks() {
    CoverLooks& looks = Engine::Application::Current().Statics<CoverLooks>();
    if (looks.ready) return looks;
    using Engine::MeshFactory::Extrude;
    using Engine::MeshFactory::RoundedRectOutline;
    looks.cap = std::make_shared<const Engine::Mesh>(
        Extrude(RoundedRectOutline(kCapSize, 0.16f, 6), {}, kCapDepth, 0.06f, 3));
    looks.ice = std::make_shared<const Engine::Mesh>(
        Extrude(RoundedRectOutline(kIceSize, 0.1f, 4), {}, kIceDepth, 0.04f, 2));
    for (size_t i = 0; i < kBarLayout.size(); ++i) {
        const glm::vec2 size = kBarLayout[i].size;
        looks.bars[i] = std::make_shared<const Engine::Mesh>(Extrude(
            RoundedRectOutline(size, std::min(size.x, size.y) * 0.45f, 3), {}, kGlyphDepth, 0.008f, 1));
    }
    // The cap in a neutral grey, no plug's colour, with a white "?".
    looks.capMaterial = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
    looks.capMaterial->SetColor("_BaseColor", {0.58f, 0.59f, 0.64f, 1.0f});
    looks.capMaterial->SetFloat("_Smoothness", 0.5f);
    looks.capMaterial->SetFloat("_Rim", 0.3f);
    looks.questionMaterial = std::make_shared<Engine::Material>(Engine::ShaderKind::Unlit);
    looks.questionMaterial->SetColor("_BaseColor", {1.0f, 1.0f, 1.0f, 1.0f});
    // The ice count in a deep blue, readable over the ice and any plug colour behind it.
    looks.digitMaterial = std::make_shared<Engine::Material>(Engine::ShaderKind::Unlit);
    looks.digitMaterial->SetColor("_BaseColor", {0.08f, 0.2f, 0.5f, 1.0f});
    looks.ready = true;
    return looks;
}

void Play(AudioID id) {
    if (MainManager* hub = MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(id);
}

// The look of the plug's own shape (its PlugStylecontroller's selected one).
Engine::GameObject* OwnLook(const Engine::GameObject& plug) {
    const auto* style = plug.GetComponent<PlugStylecontroller>();
    if (!style) return nullptr;
    for (const auto& s : style->Styles)
        if (s._shapeType == style->_selectedShape) return s.ShapeObject.Get();
    return nullptr;
}

}  // namespace

int PlugCover::Steps() const {
    return hidden ? 100 : ice;
}

void PlugCover::Show() {
    ShowGlyph();
    ShowLook(!hidden);
}

void PlugCover::ShowLook(bool on) {
    if (Engine::GameObject* look = OwnLook(GetGameObject()))
        if (auto* renderer = look->GetComponent<Engine::MeshRenderer>()) renderer->SetEnabled(on);
}

void PlugCover::ShowGlyph() {
    const uint16_t lit = hidden ? kQuestion : ice > 0 ? kDigits[static_cast<size_t>(std::min(ice, 9))] : 0;
    for (size_t i = 0; i < bars.size(); ++i)
        if (Engine::GameObject* bar = bars[i].Get()) bar->SetActive((lit >> i) & 1u);
}

void PlugCover::Wobble() {
    if (!Covered() || wobble_.IsActive()) return;
    Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Light);
    if (Engine::GameObject* s = shell.Get())
        wobble_ = Engine::PunchPosition(Engine::System<Engine::TweenSystem>(), s->GetTransform(),
                                        {0.07f, 0.0f, 0.0f}, kWobbleTime, 8);
}

void PlugCover::TakeOff(float lift) {
    Engine::GameObject* s = shell.Get();
    if (!s) return;
    wobble_.Kill();
    auto& tweens = Engine::System<Engine::TweenSystem>();
    Engine::Transform& transform = s->GetTransform();
    Engine::JumpLocalPosition(tweens, transform, transform.LocalPosition() + glm::vec3(0.0f, lift, 0.0f),
                              lift, 1, kOffTime);
    const Engine::Handle<Engine::GameObject> object(s);
    Engine::TweenScale(tweens, transform, glm::vec3(0.0f), kOffTime)
        .SetEase(Engine::Ease::InBack)
        .OnComplete([object] {
            if (Engine::GameObject* off = object.Get()) off->SetActive(false);
        });
}

void PlugCover::Hop() {
    Engine::GameObject* look = OwnLook(GetGameObject());
    if (!look) return;
    Engine::Transform& transform = look->GetTransform();
    auto& tweens = Engine::System<Engine::TweenSystem>();
    Engine::JumpLocalPosition(tweens, transform, transform.LocalPosition(), 0.22f, 1, kOffTime);
    Engine::PunchScale(tweens, transform, glm::vec3(0.18f), kOffTime + 0.1f, 6);
}

void PlugCover::Reveal() {
    if (!hidden) return;
    hidden = false;
    Play(AudioID::CoverPop);
    ShowLook(true);
    TakeOff(0.5f);
    Hop();
}

void PlugCover::Crack() {
    if (hidden || ice <= 0) return;
    --ice;
    ShowGlyph();
    if (ice > 0) {
        Play(AudioID::IceCrack);
        if (iceMaterial) {
            const float share = static_cast<float>(ice) / 9.0f;
            glm::vec4 color = iceMaterial->GetColor("_BaseColor");
            color.a = kIceAlphaLast + (kIceAlphaFull - kIceAlphaLast) * share;
            iceMaterial->SetColor("_BaseColor", color);
        }
        if (Engine::GameObject* s = shell.Get())
            if (!wobble_.IsActive())
                wobble_ = Engine::PunchScale(Engine::System<Engine::TweenSystem>(), s->GetTransform(),
                                             glm::vec3(0.12f), kCrackTime, 6);
        return;
    }
    Play(AudioID::IceShatter);
    Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Success);
    if (Engine::GameObject* burst = shards.Get())
        if (auto* emitter = burst->GetComponent<Engine::ParticleEmitter>()) emitter->Play();
    TakeOff(0.15f);
    Hop();
}

bool IsCovered(const Engine::GameObject& plug) {
    const auto* cover = plug.GetComponent<PlugCover>();
    return cover && cover->Covered();
}

int CoverSteps(const Engine::GameObject& plug) {
    const auto* cover = plug.GetComponent<PlugCover>();
    return cover && cover->Covered() ? cover->Steps() : 0;
}

PlugCover& AddPlugCover(Engine::GameObject& plug, bool hidden, int ice) {
    CoverLooks& looks = Looks();
    auto& cover = plug.AddComponent<PlugCover>();
    cover.hidden = hidden;
    cover.ice = hidden ? 0 : ice;
    Engine::GameObject& shell = plug.AddChild(hidden ? "MysteryCap" : "IceBlock");
    auto& renderer = shell.AddComponent<Engine::MeshRenderer>();
    float front = 0.0f;
    if (hidden) {
        renderer.mesh = looks.cap;
        renderer.materials = {looks.capMaterial};
        front = -kCapDepth * 0.5f;
    } else {
        renderer.mesh = looks.ice;
        // Each block its own material: it clears as its own ice cracks.
        cover.iceMaterial = std::make_shared<Engine::Material>(Engine::ShaderKind::Lit);
        cover.iceMaterial->SetColor("_BaseColor", {0.66f, 0.86f, 1.0f, kIceAlphaFull});
        cover.iceMaterial->SetFloat("_Smoothness", 0.95f);
        cover.iceMaterial->SetFloat("_Rim", 0.9f);
        renderer.materials = {cover.iceMaterial};
        renderer.castShadows = false;
        front = -kIceDepth * 0.5f;
    }
    cover.shell = &shell;
    for (size_t i = 0; i < kBarLayout.size(); ++i) {
        Engine::GameObject& bar = shell.AddChild("Bar " + std::to_string(i));
        // Just proud of the face, which looks towards the camera (-z).
        bar.GetTransform().SetLocalPosition({kBarLayout[i].centre, front - kGlyphDepth * 0.5f - 0.005f});
        auto& barRenderer = bar.AddComponent<Engine::MeshRenderer>();
        barRenderer.mesh = looks.bars[i];
        barRenderer.materials = {hidden ? looks.questionMaterial : looks.digitMaterial};
        barRenderer.castShadows = false;
        cover.bars.emplace_back(&bar);
    }
    cover.Show();
    if (!hidden) {
        Engine::GameObject& shards = plug.AddChild("IceShards");
        auto& emitter = shards.AddComponent<Engine::ParticleEmitter>();
        Engine::ParticleBurst burst;
        burst.count = 20;
        burst.direction = {0.0f, 1.0f, -0.3f};
        burst.spreadDegrees = 75.0f;
        burst.speedMin = 1.5f;
        burst.speedMax = 3.5f;
        burst.gravity = {0.0f, -8.0f, 0.0f};
        burst.lifetimeMin = 0.35f;
        burst.lifetimeMax = 0.7f;
        burst.emitRadius = 0.3f;
        // A clear ice blue: pale shards would vanish against the white shelf.
        burst.startColor = {0.45f, 0.75f, 1.0f, 1.0f};
        burst.endColor = {0.7f, 0.88f, 1.0f, 0.0f};
        burst.startSize = 0.17f;
        burst.endSize = 0.03f;
        emitter.burst = burst;
        cover.shards = &shards;
    }
    return cover;
}

void CoverWatch::Start() {
    if (MainManager* hub = MainManager::Instance(); hub && hub->eventManager)
        hub->eventManager->Register(Events::EventTypes::StageDropped,
                                    Events::Bind<&CoverWatch::StageDrop>(this), true);
}

bool CoverWatch::OnShelf(const PlugCover& cover) const {
    const auto* plug = cover.GetComponent<PlugMover>();
    if (!plug || !plug->InPlay() || !plug->GetGameObject().ActiveInHierarchy()) return false;
    const ShelfQueue* queue = shelf.Get();
    if (!queue) return true;
    return std::any_of(queue->occupants.begin(), queue->occupants.end(),
                       [plug](const Engine::Handle<PlugMover>& h) { return h.Get() == plug; });
}

// Raised as a stage falls through its last socket, and the moment a hammer
// is sent at one: a plug that slides in after that stays hidden until the next.
void CoverWatch::StageDrop(Events::EventArgs*) {
    for (const auto& handle : covers)
        if (PlugCover* cover = handle.Get(); cover && cover->hidden && OnShelf(*cover)) cover->Reveal();
}

void CoverWatch::Seated() {
    for (const auto& handle : covers)
        if (PlugCover* cover = handle.Get(); cover && cover->ice > 0 && OnShelf(*cover)) cover->Crack();
}

void CoverWatch::NoteDrop() {
    auto* app = Engine::Application::CurrentOrNull();
    if (!app) return;
    if (CoverWatch* watch = app->Scenes().FindObjectOfType<CoverWatch>()) watch->StageDrop(nullptr);
}

void CoverWatch::NoteSeat() {
    auto* app = Engine::Application::CurrentOrNull();
    if (!app) return;
    if (CoverWatch* watch = app->Scenes().FindObjectOfType<CoverWatch>()) watch->Seated();
}
