#pragma once
// The overlay's progress bar: a slider with an optional title above it.

#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace Engine::UI {
class Slider;
class Text;
}  // namespace Engine::UI

namespace Corvanta::Utility {

class HXDebuggerProgress : public Engine::Component {
public:
    Engine::UI::Slider* slider = nullptr;
    Engine::UI::Text* title = nullptr;

    /// Maximum first, then the value (so a value above the old maximum is kept);
    /// the title reads "<objectName> :" and its object is active exactly when `showTitle`.
    void Setup(const std::string& objectName, float maxValue, float value, bool showTitle);
    void SetValue(float value);
    void SetMaxValue(float maxValue);

    /// A template of a bar: the slider fills the bar's own rectangle, the title
    /// sits on top of it, in `titleColor`.
    static std::shared_ptr<Engine::Template> MakeTemplate(glm::vec4 titleColor = glm::vec4(1.0f));
};

}  // namespace Corvanta::Utility
