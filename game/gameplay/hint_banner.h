#pragma once
// A level's one-line hint: the level file's "hint" rides on the level's root
// (LevelHint), and a HUD banner (HintBanner) shows it as the level starts and
// fades it out once the player has made a first move.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

/// Put on a level's root by the level builder when its file gives a hint.
class LevelHint : public Engine::Component {
public:
    /// The line shown, as the file gives it.
    std::string text;
};

/// A HUD element. While a level carrying a LevelHint is in play and no plug
/// of it has been seated or parked yet (nor a booster used), its line shows; after the first such
/// move it fades out over `fadeSeconds` and stays hidden for that level (a
/// Retry starts a new level object, so the line shows again). Counts real
/// time. Main thread only.
class HintBanner : public Engine::Component {
public:
    /// The banner's group (faded) and its text.
    Engine::Handle<Engine::UI::CanvasGroup> group;
    Engine::Handle<Engine::UI::Text> label;
    /// Real seconds of the fade in and out.
    float fadeSeconds = 0.35f;
    /// The longest line (in characters) that fits the banner at the label's
    /// own size; a longer one is drawn smaller so that it still fits.
    float fullSizeCharacters = 36.0f;

    /// The banner can be seen this frame (its alpha above 0).
    bool Showing() const { return alpha_ > 0.0f; }
    /// Its alpha this frame, 0 to 1.
    float Alpha() const { return alpha_; }

    void Update() override;

private:
    Engine::Handle<LevelHint> level_;
    bool moved_ = false;
    float alpha_ = 0.0f;
    /// The label's size as built, before a long line shrank it.
    float fullFontSize_ = 0.0f;
};
