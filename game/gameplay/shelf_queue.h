#pragma once
// A shelf with a fixed number of places: the plugs that do not fit wait off
// its end and slide in, in order, whenever a seated (or smashed) plug frees its place.

#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

class PlugMover;
class PlugPiles;

class ShelfQueue : public Engine::Component {
public:
    /// World position of each place on the shelf, left to right.
    std::vector<glm::vec3> places;
    /// The plug standing in each place (empty once it is gone).
    std::vector<Engine::Handle<PlugMover>> occupants;
    /// Plugs still waiting, switched off, in the order they come in.
    std::deque<Engine::Handle<Engine::GameObject>> waiting;
    /// Where a waiting plug appears before it slides to its place.
    glm::vec3 entry{0.0f};
    /// The shelf's piles, when it has any: a pile's place frees only once its last plug has gone.
    Engine::Handle<PlugPiles> piles;

    /// Number of plugs still waiting.
    size_t Waiting() const { return waiting.size(); }
    /// Takes `plug` out of the waiting line; false when it is not waiting.
    bool Withdraw(const Engine::GameObject& plug);
    /// Fills every place whose plug has been seated or carried off.
    void Update() override;
};
