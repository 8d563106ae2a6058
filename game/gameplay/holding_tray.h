#pragma once
// The holding tray beside the shelf: a row of places a plug can be parked on
// until its socket comes to the front. A parked plug frees its shelf place at
// once (the next waiting plug slides in) and can later be dragged from here
// into a socket that takes it. Each place takes one plug a level: once its
// plug has left, the place is spent and dims. With no place left and no plug
// on the shelf or the tray fitting an open socket of the front stage, the
// level is lost.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/scene/mesh_renderer.h"

class PlugMover;
class ShelfQueue;

class HoldingTray : public Engine::Component {
public:
    /// World position of each place (a parked plug's centre), left to right.
    std::vector<glm::vec3> places;
    /// The plug parked in each place (empty when the place is free or spent).
    std::vector<Engine::Handle<PlugMover>> occupants;
    /// Places whose plug has left: each place takes one plug a level.
    std::vector<bool> spent;
    /// Each place's mark on the tray, dimmed when it is spent.
    std::vector<Engine::Handle<Engine::MeshRenderer>> marks;
    /// The shelf's places, when the shelf has a fixed number of them (else empty).
    Engine::Handle<ShelfQueue> shelf;
    /// World extent a plug let go over is parked: x from `left` to `right`,
    /// within `reach` of the places' height.
    float left = 0.0f;
    float right = 0.0f;
    float reach = 0.6f;

    /// Colour of a spent place's mark.
    static constexpr glm::vec4 kSpentColor{0.72f, 0.70f, 0.76f, 1.0f};

    /// Parks `plug` on the free place nearest to it when it was let go over
    /// the tray: its home becomes that place, its shelf place is freed and it
    /// flies there. False (nothing changes) when it is not over the tray, is
    /// parked already or no place is free.
    bool Park(PlugMover& plug);
    /// `plug` stands parked on one of the places.
    bool Holds(const PlugMover& plug) const;
    /// Places neither holding a plug nor spent.
    size_t FreePlaces() const;
    /// True once the tray raised LevelFail for this level.
    bool RaisedFail() const { return raisedFail_; }

    /// Spends the places whose plug has left, then raises LevelFail through
    /// EventRunner once the level is stuck (see Stuck).
    void Update() override;
    /// No move left, everything settled (no plug held or in flight, no shelf
    /// place waiting to be filled, the front stage standing, no hammer on its
    /// way to a stage): no free plug without a cover fits an open socket of
    /// the front stage, and none standing on the shelf can be parked (no free
    /// place, or only covered plugs there, PlugCover). A plug under another one
    /// of its pile is not free and cannot be parked.
    bool Stuck() const;

private:
    bool raisedFail_ = false;
};
