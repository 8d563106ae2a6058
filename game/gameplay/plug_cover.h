#pragma once
// Covered plugs: a plug that stands in its shelf place but cannot be picked
// up yet. A mystery plug (hidden) shows as a grey plug with a "?" until a
// stage drops while it stands on the shelf; then the cover pops off and its
// shape shows. A frozen plug (ice N) stands in a block of ice showing N; each
// plug seated anywhere while it stands on the shelf cracks one step, and at 0
// the ice shatters. A press on a covered plug only makes it wobble.
//
// The boosters: the hammer's drop reveals like any drop (the moment it is
// sent, and as it strikes, when the places it freed have taken their next
// plugs), it takes a plug without a cover first, then a covered one (the one
// furthest from free), and its blow cracks the ice once per plug it took, as
// their seats would have; the magnet pulls only plugs without a cover; the
// time freeze leaves the ice alone.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/tween/tween_handle.h"
#include "game/core/event_args.h"

class PlugMover;
class ShelfQueue;

class PlugCover : public Engine::Component {
public:
    /// A mystery plug, until revealed.
    bool hidden = false;
    /// Steps of ice left (0: not frozen, or thawed).
    int ice = 0;
    /// The grey cap of a mystery plug, or the ice block (with its glyph as children).
    Engine::Handle<Engine::GameObject> shell;
    /// The glyph's bars on the shell's face: the seven segments of a digit, then the "?"'s own.
    std::vector<Engine::Handle<Engine::GameObject>> bars;
    /// Shards thrown as the ice shatters.
    Engine::Handle<Engine::GameObject> shards;
    /// The ice block's material, clearer with every crack.
    std::shared_ptr<Engine::Material> iceMaterial;

    /// Segments of a digit, then the bars only the "?" uses.
    static constexpr int kDigitBars = 7;
    static constexpr int kBars = 11;
    /// Seconds of the wobble, of a crack's pulse and of the cover leaving.
    static constexpr float kWobbleTime = 0.35f;
    static constexpr float kCrackTime = 0.25f;
    static constexpr float kOffTime = 0.3f;

    bool Covered() const { return hidden || ice > 0; }
    /// How far from free: a mystery plug counts as more than any ice.
    int Steps() const;

    /// Shows the cover as it stands: the glyph, and the plug's own look only
    /// when not hidden. Done as it is built, too: a plug let in by the hammer
    /// may be revealed before it has started.
    void Show();
    void Start() override { Show(); }
    /// A press: the plug rocks in its place and stays there.
    void Wobble();
    /// A stage dropped while it stood on the shelf: the cap pops off, the
    /// shape shows with a little hop. Nothing when it is not hidden.
    void Reveal();
    /// A plug was seated while it stood on the shelf: one step of ice cracks;
    /// the last one shatters it. Nothing when it is not frozen.
    void Crack();

private:
    void ShowGlyph();
    void ShowLook(bool on);
    void TakeOff(float lift);
    void Hop();
    Engine::TweenHandle wobble_;
};

/// Puts a cover on a plug the level builder made: the grey cap with its "?"
/// (hidden) or the ice block with its count (ice > 0), and the shards.
PlugCover& AddPlugCover(Engine::GameObject& plug, bool hidden, int ice);

/// True while `plug` carries a cover it cannot be picked up through.
bool IsCovered(const Engine::GameObject& plug);
/// PlugCover::Steps of `plug`; 0 without a cover.
int CoverSteps(const Engine::GameObject& plug);

/// On a level with covered plugs: reveals the mystery plugs standing on the
/// shelf whenever a stage drops, and cracks the ice of the frozen ones
/// standing there whenever a socket takes a plug.
class CoverWatch : public Engine::Component {
public:
    /// Every covered plug of the level.
    std::vector<Engine::Handle<PlugCover>> covers;
    /// The shelf's places, when it has a fixed number of them: a plug stands
    /// on the shelf while it holds one. Without, every plug stands there.
    Engine::Handle<ShelfQueue> shelf;

    /// Listens to StageDropped (raised too the moment a hammer is sent).
    void Start() override;
    void StageDrop(Corvanta::Managers::Events::EventArgs* args);
    /// A socket took a plug: every frozen plug standing on the shelf cracks.
    void Seated();
    /// The plug of `cover` stands in a shelf place (not still waiting, not seated or smashed).
    bool OnShelf(const PlugCover& cover) const;

    /// Tells the level's watch, when it has one, that a socket took a plug
    /// (DetectionPoint::Take), or that the hammer took one away with its stage.
    static void NoteSeat();
    /// Tells the level's watch that a struck stage falls (IGM::SmashPlugsOf),
    /// once the places its plugs freed have taken the next ones.
    static void NoteDrop();
};
