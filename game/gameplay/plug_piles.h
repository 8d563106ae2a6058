#pragma once
// Piles on the shelf: plugs standing on plugs ("plugs[].on"). Only the top
// plug of a pile can be taken; a press on one below makes the pile wobble.
// When the top one leaves (seated, parked on the holding tray, or smashed by
// the hammer) the one below is the new top and gives a little bounce with a
// short sound; a plug smashed from inside a pile lets the ones above settle
// down onto the one below it. A pile takes one shelf place, which frees only
// when its last plug has gone. The plugs of a pile of two or more are held
// still (kinematic) while nobody drags them, so a pile never topples, and a
// plug under another one is drawn darker until it is the top.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"
#include "game/art/shape_type.h"

class HoldingTray;
class PlugMover;
class ShelfQueue;

class PlugPiles : public Engine::Component {
public:
    struct Pile {
        /// The pile's plugs as last settled, the one on the shelf first.
        std::vector<Engine::Handle<PlugMover>> plugs;
        /// Where the plug on the shelf stands (world); each one above stands kRise higher.
        glm::vec3 base{0.0f};
        /// The plugs are held still; false once the pile is down to one plug.
        bool held = true;
        /// The sway of each plug while the pile wobbles.
        std::vector<Engine::TweenHandle> wobble;
    };
    /// Every pile of the level, in the file order of its plug on the shelf. Set by the level builder.
    std::vector<Pile> piles;
    /// The level's holding tray (a plug parked there has left its pile) and the shelf's places, when there.
    Engine::Handle<HoldingTray> holding;
    Engine::Handle<ShelfQueue> shelf;

    /// Height of one plug in a pile over the one below, world units (a plug and a hair).
    static constexpr float kRise = 0.72f;
    /// Share of its colour a plug under another one keeps: it reads as out of reach.
    static constexpr float kBuriedShade = 0.6f;
    /// Seconds of a press's wobble, and of the new top's bounce.
    static constexpr float kWobbleTime = 0.35f;
    static constexpr float kBounceTime = 0.3f;

    /// The level's piles, through the in-game manager; nullptr when the level has none.
    static PlugPiles* Current();
    /// Where the `k`th plug from the shelf up of a pile standing at `base` stands.
    static glm::vec3 PlaceInPile(glm::vec3 base, size_t k);

    /// `plug` stands in a pile with another plug on it: it cannot be taken yet.
    bool Buried(const PlugMover& plug) const;
    /// `plug` is the top of a pile of two or more.
    bool OnTop(const PlugMover& plug) const;
    /// Plugs standing on `plug` (0 for a free one or one in no pile).
    size_t Above(const PlugMover& plug) const;
    /// `plug` belongs to a pile (of any height, even one).
    bool InAPile(const PlugMover& plug) const;
    /// The hammer's picks, for a plug of `shape`: the top of the first pile of
    /// two or more whose top has it (not one in the player's hand), and the
    /// buried one with the fewest plugs on it (the first pile on a tie).
    PlugMover* TopOf(ShapeType shape) const;
    PlugMover* TopmostBuried(ShapeType shape) const;

    /// A press on a buried plug: its pile wobbles (and the press takes nothing).
    void Wobble(const PlugMover& pressed);
    /// Drops the plugs that left their pile: the ones above settle down, a new
    /// top bounces with a sound, and the shelf place follows the plug now at the
    /// bottom. Cheap when nothing changed; the shelf's queue calls it before it
    /// fills places, so a pile's place is never given away while plugs stand on it.
    void Settle();

    /// The pile's plugs still standing in it (in play, not parked), bottom first.
    /// Transient: do not keep the pointers past this frame.
    std::vector<PlugMover*> Live(const Pile& pile) const;

    /// Shades the buried plugs (their own materials, made by the level builder).
    void Start() override;
    void Update() override;
    /// Holds the plugs of every pile of two or more still while nobody drags them.
    void FixedUpdate() override;

private:
    const Pile* PileOf(const PlugMover& plug) const;
    /// Draws `plug` darker while it is buried, in its own colours once it is free.
    static void Shade(PlugMover& plug, bool buried);
};
