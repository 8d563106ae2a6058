#pragma once
// The puzzle's own hint: a hand that drags a plug into the socket of its
// shape, over and over, until the player seats a first plug.

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

/// A HUD element (put it under an element stretched over the canvas). While a
/// level is in play on the stored level `shownOnLevel`, no socket of it is
/// closed and no finger is down, `hand` glides from a plug on the shelf to an
/// open socket of the front stage with the plug's shape, then rests and
/// starts over. Counts real time. Main thread only.
class DragHint : public Engine::Component {
public:
    /// The hand: a UI element whose pivot is its fingertip.
    Engine::Handle<Engine::GameObject> hand;
    /// The stored "Level" value it shows on (0: the first level).
    int shownOnLevel = 0;
    /// Real seconds of one glide and of the rest after it.
    float moveSeconds = 1.2f;
    float restSeconds = 0.6f;

    /// Whether the hand is out this frame.
    bool Showing() const { return showing_; }
    /// The plug and the socket the hand shows this frame, screen pixels.
    glm::vec2 From() const { return from_; }
    glm::vec2 To() const { return to_; }

    void Update() override;

private:
    bool FindMove();
    void Show(bool on);
    bool showing_ = false;
    float clock_ = 0.0f;
    glm::vec2 from_{0.0f};
    glm::vec2 to_{0.0f};
};
