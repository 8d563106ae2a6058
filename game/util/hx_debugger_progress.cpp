/*
 * Runs a slider and an optional title as one bar, and supplies the template that assembles such an
 * object tree. Setup passes through SetMaxValue and SetValue, which do nothing without a slider; a
 * missing title ends Setup early.
 */
#include "game/util/hx_debugger_progress.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Corvanta::Utility {

void HXDebuggerProgress::Setup(const std::string& objectName, float maxValue, float value, bool showTitle) {
    SetMaxValue(maxValue);
    SetValue(value);
    if (!title) return;
    // A hidden title keeps its previous text, since the text is rewritten only when it is about to
    // be shown.
    if (showTitle) title->text = objectName + " :";
    title->GetGameObject().SetActive(showTitle);
}

void HXDebuggerProgress::SetValue(float value) {
    if (slider) slider->SetValue(value);
}

void HXDebuggerProgress::SetMaxValue(float maxValue) {
    if (!slider) return;
    slider->maxValue = maxValue;
    // The slider keeps its value inside the range.
    slider->SetValue(slider->Value());
}

std::shared_ptr<Engine::Template> HXDebuggerProgress::MakeTemplate(glm::vec4 titleColor) {
    auto tmpl = std::make_shared<Engine::Template>();
    tmpl->name = "HXDebuggerProgress";
    // The colour is captured by value because the builder runs after MakeTemplate has returned.
    tmpl->build = [titleColor] {
        auto root = std::make_unique<Engine::GameObject>("HXDebuggerProgress");
        root->AddComponent<Engine::UI::RectTransform>();
        auto& slider = root->AddComponent<Engine::UI::Slider>();
        auto& bar = root->AddComponent<HXDebuggerProgress>();
        Engine::GameObject& titleObject = root->AddChild("Title");
        auto& rect = titleObject.AddComponent<Engine::UI::RectTransform>();
        // Anchored at the bar's top centre with its own pivot at the bottom centre, so the title's
        // lower edge floats 4 units above the bar.
        rect.SetAnchor({0.5f, 1.0f});
        rect.pivot = {0.5f, 0.0f};
        rect.anchoredPosition = {0.0f, 4.0f};
        rect.size = {320.0f, 28.0f};
        auto& title = titleObject.AddComponent<Engine::UI::Text>();
        title.fontSize = 24.0f;
        title.color = titleColor;
        bar.slider = &slider;
        bar.title = &title;
        return root;
    };
    return tmpl;
}

}  // namespace Corvanta::Utility
