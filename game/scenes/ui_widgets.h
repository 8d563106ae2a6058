#pragma once
// The game's UI look in one place: its colours, type sizes and the few
// widgets every screen is made of. Sizes are canvas pixels of the
// 1080-wide reference screen (see Engine::UI::Canvas).

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace Socketfall::Ui {

/// The palette of the screens, straight RGBA.
namespace Colors {
inline constexpr glm::vec4 kCard{0.99f, 0.98f, 1.0f, 1.0f};
inline constexpr glm::vec4 kPill{1.0f, 1.0f, 1.0f, 0.92f};
inline constexpr glm::vec4 kInk{0.33f, 0.22f, 0.55f, 1.0f};
inline constexpr glm::vec4 kSoftInk{0.55f, 0.47f, 0.70f, 1.0f};
inline constexpr glm::vec4 kRibbon{0.55f, 0.38f, 0.86f, 1.0f};
inline constexpr glm::vec4 kTint{0.94f, 0.91f, 1.0f, 1.0f};
inline constexpr glm::vec4 kGreen{0.33f, 0.80f, 0.45f, 1.0f};
inline constexpr glm::vec4 kOrange{1.0f, 0.60f, 0.26f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.80f, 0.24f, 1.0f};
inline constexpr glm::vec4 kGoldRim{0.93f, 0.60f, 0.12f, 1.0f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kDim{0.12f, 0.06f, 0.20f, 0.55f};
inline constexpr glm::vec4 kIris{0.19f, 0.11f, 0.30f, 1.0f};
inline constexpr glm::vec4 kFreeze{0.40f, 0.78f, 1.0f, 1.0f};
inline constexpr glm::vec4 kAlarm{0.91f, 0.22f, 0.27f, 1.0f};
}  // namespace Colors

/// Where an element sits in its parent: anchor point, pivot, offset and size.
struct Place {
    glm::vec2 anchor{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

/// An empty element at `place`.
Engine::GameObject& Element(Engine::GameObject& parent, std::string name, const Place& place);
/// An element stretched over its whole parent.
Engine::GameObject& Stretched(Engine::GameObject& parent, std::string name);
/// A panel's card of `size` at `offset` from the screen's centre, whose ribbon
/// of height `ribbonHeight` sits on its top edge; it shrinks (CardFit) on a
/// canvas too short or narrow to show all of it, as in a landscape window.
Engine::GameObject& FittedCard(Engine::GameObject& panel, glm::vec2 size, float offset, float ribbonHeight);
/// A group on `object` that hides its branch and lets presses through it,
/// until something fades it in (a panel, an animator state).
Engine::UI::CanvasGroup& HiddenGroup(Engine::GameObject& object);
/// A rounded rectangle (a pill when `radius` is half the height), optionally with a soft shadow.
Engine::UI::Image& Panel(Engine::GameObject& object, glm::vec4 color, float radius, bool shadow = false);
/// A text filling `object`'s rectangle.
Engine::UI::Text& Label(Engine::GameObject& object, std::string text, float fontSize, glm::vec4 color,
                        Engine::TextAlign align = Engine::TextAlign::Center);
/// An icon of the icon font (Engine::UI::Icons) filling `object`'s rectangle.
Engine::UI::Text& Icon(Engine::GameObject& object, const char* glyph, float size, glm::vec4 color);
/// A chunky casual button: a darker lip under a coloured face, a white label
/// and an optional icon before it. The button (an HXButton: it punches and
/// clicks audibly) sits on the returned object.
Engine::UI::Button& PillButton(Engine::GameObject& parent, std::string name, const Place& place,
                               glm::vec4 color, std::string label, const char* icon = nullptr);
/// A round button with one icon (the settings cog).
Engine::UI::Button& RoundButton(Engine::GameObject& parent, std::string name, const Place& place,
                                const char* icon);
/// A gold coin of `diameter` at `place` (its size is ignored).
Engine::GameObject& Coin(Engine::GameObject& parent, std::string name, Place place, float diameter);
/// A colour a share darker, for lips and rims.
glm::vec4 Darker(glm::vec4 color, float share = 0.22f);

}  // namespace Socketfall::Ui
