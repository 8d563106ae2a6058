#pragma once
// The save's word to the player ("Progress can't be saved: the disk is full",
// "Progress is saved again") on screen: a player never reads the terminal.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Corvanta::Managers::Menu {

/// On a layer of the canvas above every panel and the iris: each new notice of
/// the store shows for `holdSeconds` of real time at the top of the screen,
/// then fades; it takes no presses.
class NoticeBanner : public Engine::Component {
public:
    /// The banner's group (faded) and its text.
    Engine::Handle<Engine::UI::CanvasGroup> group;
    Engine::Handle<Engine::UI::Text> label;
    float holdSeconds = 6.0f;
    float fadeSeconds = 0.3f;
    /// The longest line (in characters) drawn at the label's own size; a longer one is drawn smaller.
    float fullSizeCharacters = 40.0f;

    /// The banner can be seen this frame.
    bool Showing() const { return alpha_ > 0.0f; }

    void LateUpdate() override;

private:
    uint64_t seen_ = 0;
    float left_ = 0.0f;
    float alpha_ = 0.0f;
    float fullFontSize_ = 0.0f;
};

}  // namespace Corvanta::Managers::Menu
