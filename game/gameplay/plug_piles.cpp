/*
 * Keeps stacks of plugs in which just the top one can be picked up. Each pile lists its plugs from
 * bottom to top, and nearly every query first narrows that list with Live, so a plug's height and
 * the number above it follow from who is still in play. PlugMover asks Buried before a drag and
 * calls Wobble when the press is refused. Update runs Settle, which notices plugs that have left,
 * lowers the rest, brightens the new top and passes the shelf place on. FixedUpdate holds the
 * bodies still until a pile is down to one plug.
 */
#include "game/gameplay/plug_piles.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/audio/audio_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/pin_color_controller.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/shelf_queue.h"

namespace {

ShapeType ShapeOfPlug(const PlugMover& plug) {
    const auto* style = plug.GetComponent<PlugStylecontroller>();
    return style ? style->_selectedShape : ShapeType::Cube;
}

void Play(Corvanta::Managers::Audio::AudioID id) {
    if (auto* hub = Corvanta::Managers::MainManager::Instance(); hub && hub->audioManager)
        hub->audioManager->PlayAudio(id);
}

}  // namespace

// Null without a manager or without piles in the level; PlugMover then treats no plug as buried.
PlugPiles* PlugPiles::Current() {
    const IGM* manager = IGM::Instance();
    return manager ? manager->piles.Get() : nullptr;
}

glm::vec3 PlugPiles::PlaceInPile(glm::vec3 base, size_t k) {
    return base + glm::vec3(0.0f, kRise * static_cast<float>(k), 0.0f);
}

// Bottom to top, the plugs still belonging to the pile. A plug being dragged is still in play and
// so still counts: the one below stays buried until the dragged one is seated, smashed or parked
// in the tray, and can't be taken while the first may yet fly back.
std::vector<PlugMover*> PlugPiles::Live(const Pile& pile) const {
    const HoldingTray* tray = holding.Get();
    std::vector<PlugMover*> live;
    for (const auto& handle : pile.plugs)
        if (PlugMover* plug = handle.Get(); plug && plug->InPlay() && !(tray && tray->Holds(*plug)))
            live.push_back(plug);
    return live;
}

const PlugPiles::Pile* PlugPiles::PileOf(const PlugMover& plug) const {
    for (const Pile& pile : piles)
        for (const auto& handle : pile.plugs)
            if (handle.Get() == &plug) return &pile;
    return nullptr;
}

// Counts live plugs over this one: in a live pile of three the bottom has 2, the top 0. A plug in
// no pile, or one that has left play but is not yet dropped by Settle, also gives 0.
size_t PlugPiles::Above(const PlugMover& plug) const {
    const Pile* pile = PileOf(plug);
    if (!pile) return 0;
    const std::vector<PlugMover*> live = Live(*pile);
    const auto it = std::find(live.begin(), live.end(), &plug);
    return it == live.end() ? 0 : static_cast<size_t>(live.end() - it - 1);
}

bool PlugPiles::Buried(const PlugMover& plug) const {
    return Above(plug) > 0;
}

// A plug left alone in its pile does not count as a top, since nothing lies under it.
bool PlugPiles::OnTop(const PlugMover& plug) const {
    const Pile* pile = PileOf(plug);
    if (!pile) return false;
    const std::vector<PlugMover*> live = Live(*pile);
    return live.size() >= 2 && live.back() == &plug;
}

bool PlugPiles::InAPile(const PlugMover& plug) const {
    return PileOf(plug) != nullptr;
}

PlugMover* PlugPiles::TopOf(ShapeType shape) const {
    for (const Pile& pile : piles) {
        const std::vector<PlugMover*> live = Live(pile);
        if (live.size() >= 2 && !live.back()->_drag && ShapeOfPlug(*live.back()) == shape) return live.back();
    }
    return nullptr;
}

// Picks the buried plug of this shape with the fewest plugs over it; on a tie the earlier pile
// wins. In a pile of three, k = 1 has one above and beats k = 0 with two.
PlugMover* PlugPiles::TopmostBuried(ShapeType shape) const {
    PlugMover* best = nullptr;
    size_t bestAbove = 0;
    for (const Pile& pile : piles) {
        const std::vector<PlugMover*> live = Live(pile);
        for (size_t k = 0; k + 1 < live.size(); ++k) {
            const size_t above = live.size() - 1 - k;
            if (ShapeOfPlug(*live[k]) == shape && (!best || above < bestAbove)) {
                best = live[k];
                bestAbove = above;
            }
        }
    }
    return best;
}

void PlugPiles::Wobble(const PlugMover& pressed) {
    for (Pile& pile : piles) {
        if (std::none_of(pile.plugs.begin(), pile.plugs.end(),
                         [&pressed](const auto& h) { return h.Get() == &pressed; }))
            continue;
        Engine::System<Engine::Haptics>().Play(Engine::Haptics::Pulse::Failure);
        Play(Corvanta::Managers::Audio::AudioID::WrongShape);
        // Repeated presses still buzz and sound, but a new sway waits for the old one to end, or
        // it would start from a displaced position.
        if (std::any_of(pile.wobble.begin(), pile.wobble.end(), [](const auto& t) { return t.IsActive(); }))
            return;
        const std::vector<PlugMover*> live = Live(pile);
        // A plug on its way somewhere keeps its course; the pile sways from the shelf up.
        if (std::any_of(live.begin(), live.end(),
                        [](const PlugMover* p) { return p->_drag || p->Returning(); }))
            return;
        auto& tweens = Engine::System<Engine::TweenSystem>();
        pile.wobble.clear();
        for (size_t k = 0; k < live.size(); ++k) {
            // The sway grows with height, 0.04, 0.08, 0.12 for three plugs, so the pile leans from
            // its foot.
            const float sway = 0.04f * static_cast<float>(k + 1);
            pile.wobble.push_back(
                Engine::PunchPosition(tweens, live[k]->GetTransform(), {sway, 0.0f, 0.0f}, kWobbleTime, 6));
        }
        return;
    }
}

void PlugPiles::Settle() {
    for (Pile& pile : piles) {
        const std::vector<PlugMover*> live = Live(pile);
        // Live only leaves plugs out and keeps their order, so an equal count means nothing has
        // changed. This makes the call cheap enough for every frame.
        if (live.size() == pile.plugs.size()) continue;
        const PlugMover* oldTop = pile.plugs.empty() ? nullptr : pile.plugs.back().Get();
        const PlugMover* oldBottom = pile.plugs.empty() ? nullptr : pile.plugs.front().Get();
        // A sway still running ends where it began, so the plugs settle from their places.
        for (Engine::TweenHandle& tween : pile.wobble) tween.Complete();
        pile.wobble.clear();
        for (size_t k = 0; k < live.size(); ++k) {
            PlugMover& plug = *live[k];
            const glm::vec3 home = PlaceInPile(pile.base, k);
            // If the middle of three is smashed, the top moves from k = 2 to k = 1 and its home
            // sinks by kRise, while the bottom keeps its place.
            if (plug.homePosition == home) continue;
            // Onto the plug below: it flies there at once, or when the finger holding it lets go.
            plug.homePosition = home;
            if (!plug._drag) plug.ReturnToShelf();
        }
        for (size_t k = 0; k < live.size(); ++k) Shade(*live[k], k + 1 < live.size());
        if (!live.empty() && live.back() != oldTop) {
            // The new top: a little bounce and a knock, so the player sees it can be taken now.
            Engine::Transform& top = live.back()->GetTransform();
            // Back to full size first, so the punch does not start from a scale left by an earlier
            // one.
            top.SetLocalScale(glm::vec3(1.0f));
            Engine::PunchScale(Engine::System<Engine::TweenSystem>(), top, glm::vec3(0.18f), kBounceTime, 5);
            Play(Corvanta::Managers::Audio::AudioID::Settle);
        }
        // The place belongs to the pile: it follows the plug now standing on the shelf.
        if (ShelfQueue* queue = shelf.Get(); queue && oldBottom && !live.empty() && live.front() != oldBottom)
            for (auto& occupant : queue->occupants)
                if (occupant.Get() == oldBottom) occupant = live.front();
        // Stored last: from here on the departed plugs are forgotten, and the next frame compares
        // against this shorter list.
        pile.plugs.assign(live.begin(), live.end());
    }
}

void PlugPiles::Shade(PlugMover& plug, bool buried) {
    const auto* colors = plug.GetComponent<PinColorController>();
    if (!colors) return;
    // One look per shape, in ShapeType order, each with its own material.
    for (size_t i = 0; i < colors->_pinMeshes.size() && i < static_cast<size_t>(kShapeCount); ++i) {
        Engine::MeshRenderer* look = colors->_pinMeshes[i].Get();
        if (!look || look->materials.empty() || !look->materials[0]) continue;
        // Taken afresh from the shape's colour, not from the material, so shading a plug twice
        // does not darken it further.
        const glm::vec4 color = PlugColor(static_cast<ShapeType>(i));
        look->materials[0]->SetColor("_BaseColor",
                                     buried ? glm::vec4(glm::vec3(color) * kBuriedShade, color.a) : color);
    }
}

void PlugPiles::Start() {
    for (const Pile& pile : piles) {
        const std::vector<PlugMover*> live = Live(pile);
        for (size_t k = 0; k < live.size(); ++k) Shade(*live[k], k + 1 < live.size());
    }
}

void PlugPiles::Update() {
    Settle();
}

// Reapplied each physics step because PlugMover makes the body dynamic again when a flight or drag
// ends. Plugs being dragged or flying are left to PlugMover.
void PlugPiles::FixedUpdate() {
    for (Pile& pile : piles) {
        if (!pile.held) continue;
        const std::vector<PlugMover*> live = Live(pile);
        for (PlugMover* plug : live) {
            if (plug->_drag || plug->Returning()) continue;
            if (Engine::Rigidbody* body = plug->GetComponent<Engine::Rigidbody>()) {
                // Down to one plug it stands on the shelf like any other.
                body->SetVelocity(glm::vec3(0.0f));
                body->SetKinematic(live.size() >= 2);
            }
        }
        // The hold ends only once the last plug is at rest and has been made dynamic above; an
        // empty pile lets go at once.
        if (live.size() < 2 && std::none_of(live.begin(), live.end(),
                                            [](const PlugMover* p) { return p->_drag || p->Returning(); }))
            pile.held = false;
    }
}
