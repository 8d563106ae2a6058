#pragma once
// An on-screen overlay of named labels, check boxes and progress bars for developers.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace Engine::UI {
class Image;
class RectTransform;
}  // namespace Engine::UI

namespace Corvanta::Utility {

class HXDebuggerProgress;

/// The nine anchor points of a parent rectangle.
enum class Anchors : int32_t {
    TopLeft = 0,
    TopMid = 1,
    TopRight = 2,
    MidLeft = 3,
    Middle = 4,
    MidRight = 5,
    BottomLeft = 6,
    BottomMid = 7,
    BottomRight = 8,
};

/// Lower-left anchor, upper-right anchor and pivot, as fractions of the parent (0 left or bottom).
struct Anchor {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 pivot{0.0f};
};

/// How a standard control is painted: a flat colour with rounded corners.
struct UISprite {
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
};

/// The sprites standard controls are built from; the input-field, dropdown and mask ones stay unset.
struct UIResources {
    UISprite background, standard, checkmark, knob;
    UISprite inputField, dropdown, mask;
};

/// A check box: the checkmark graphic shows while it is on; its label is the first text under it.
class UIToggle : public Engine::Component {
public:
    Engine::UI::Image* graphic = nullptr;
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);

private:
    bool isOn_ = false;
};

/// The overlay. Elements are children of its own object, found again by their
/// object's name (compared exactly). `rect` arguments are (x, y, width,
/// height): x and y the offset of the element's pivot from its anchor point,
/// in the parent's units (pixels).
class HXDebuggerCanvas : public Engine::Component {
public:
    /// The template new progress bars are copied from. Authored.
    std::shared_ptr<const Engine::Template> progressPrefab;
    std::vector<Engine::Handle<Engine::UI::Text>> texts;
    std::vector<Engine::Handle<UIToggle>> toggles;
    std::vector<Engine::Handle<HXDebuggerProgress>> progressBars;
    UIResources UIresources;

    void SetupResources(UISprite background, UISprite standard, UISprite checkmark, UISprite knob);
    /// min, max and pivot all at the anchor's point; a value outside 0..8 gives (0, 0).
    static Anchor GetAnchor(Anchors anchor);
    static void SetRectTransformAnchor(Engine::UI::RectTransform& rectTransform, Anchors anchor);

    /// Creates the label on the first call with this name; every call sets its
    /// text, colour, size and style (placement stays that of the first call).
    void DrawText(const std::string& objectName, glm::vec4 rect, Anchors anchor, const std::string& text,
                  glm::vec4 clr, float fontSize, Engine::UI::FontStyle style = Engine::UI::FontStyle::Normal);
    /// Destroys the label; logs "'<name>' text not founded!" when there is none.
    void RemoveText(const std::string& objectName);
    /// Creates the check box on the first call with this name; sets its state and label.
    void DrawToggle(const std::string& objectName, glm::vec4 rect, Anchors anchor, bool enabled,
                    const std::string& label);
    /// Copies progressPrefab on the first call with this name (throws
    /// std::logic_error when it is unset); then sets the bar up.
    void DrawProgress(const std::string& objectName, glm::vec4 rect, Anchors anchor, float value,
                      float maxValue, bool showTitle);
    /// Destroys the bar; logs "'<name>' progress not founded!" when there is none.
    void RemoveProgress(const std::string& objectName);

    /// The live element of that name, or nullptr.
    Engine::UI::Text* FindText(const std::string& objectName) const;
    UIToggle* FindToggle(const std::string& objectName) const;
    HXDebuggerProgress* FindProgress(const std::string& objectName) const;

private:
    /// A new child named `objectName`, anchored and placed by `rect`.
    Engine::GameObject& NewElement(const std::string& objectName, glm::vec4 rect, Anchors anchor);
};

}  // namespace Corvanta::Utility
