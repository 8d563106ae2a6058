#include "game/util/hx_debugger_canvas.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/util/hx_debugger_progress.h"

namespace Corvanta::Utility {

namespace {

template <class T>
T* FindByName(const std::vector<Engine::Handle<T>>& list, const std::string& name) {
    for (const auto& handle : list)
        if (T* element = handle.Get(); element && element->GetGameObject().Name() == name) return element;
    return nullptr;
}

// Takes the element of that name out of the list and destroys its object; false when there is none.
template <class T>
bool RemoveByName(std::vector<Engine::Handle<T>>& list, const std::string& name) {
    std::erase_if(list, [](const Engine::Handle<T>& handle) { return !handle.IsValid(); });
    auto it = std::find_if(list.begin(), list.end(), [&](const Engine::Handle<T>& handle) {
        return handle->GetGameObject().Name() == name;
    });
    if (it == list.end()) return false;
    Engine::GameObject& object = (*it)->GetGameObject();
    list.erase(it);
    // Renamed at once, so a new element drawn under the same name this frame is not confused with it.
    object.SetName(name + " (removed)");
    Engine::Application::Current().Scenes().Destroy(object);
    return true;
}

void Paint(Engine::UI::Image& image, const UISprite& sprite) {
    image.color = sprite.color;
    image.cornerRadius = sprite.cornerRadius;
}

}  // namespace

void UIToggle::SetIsOn(bool on) {
    isOn_ = on;
    if (graphic) graphic->SetEnabled(on);
}

void HXDebuggerCanvas::SetupResources(UISprite background, UISprite standard, UISprite checkmark,
                                      UISprite knob) {
    UIresources.background = background;
    UIresources.standard = standard;
    UIresources.checkmark = checkmark;
    UIresources.knob = knob;
}

Anchor HXDebuggerCanvas::GetAnchor(Anchors anchor) {
    static constexpr glm::vec2 kPoints[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f},
                                            {0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f},
                                            {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    const auto index = static_cast<int32_t>(anchor);
    const glm::vec2 p = index >= 0 && index <= 8 ? kPoints[index] : glm::vec2(0.0f);
    return Anchor{p, p, p};
}

void HXDebuggerCanvas::SetRectTransformAnchor(Engine::UI::RectTransform& rectTransform, Anchors anchor) {
    const Anchor a = GetAnchor(anchor);
    rectTransform.anchorMin = a.min;
    rectTransform.anchorMax = a.max;
    rectTransform.pivot = a.pivot;
}

Engine::GameObject& HXDebuggerCanvas::NewElement(const std::string& objectName, glm::vec4 rect,
                                                 Anchors anchor) {
    Engine::GameObject& object = GetGameObject().AddChild(objectName);
    auto* rectTransform = object.GetComponent<Engine::UI::RectTransform>();
    if (!rectTransform) rectTransform = &object.AddComponent<Engine::UI::RectTransform>();
    SetRectTransformAnchor(*rectTransform, anchor);
    rectTransform->anchoredPosition = {rect.x, rect.y};
    rectTransform->size = {rect.z, rect.w};
    return object;
}

Engine::UI::Text* HXDebuggerCanvas::FindText(const std::string& objectName) const {
    return FindByName(texts, objectName);
}
UIToggle* HXDebuggerCanvas::FindToggle(const std::string& objectName) const {
    return FindByName(toggles, objectName);
}
HXDebuggerProgress* HXDebuggerCanvas::FindProgress(const std::string& objectName) const {
    return FindByName(progressBars, objectName);
}

void HXDebuggerCanvas::DrawText(const std::string& objectName, glm::vec4 rect, Anchors anchor,
                                const std::string& text, glm::vec4 clr, float fontSize,
                                Engine::UI::FontStyle style) {
    Engine::UI::Text* label = FindText(objectName);
    if (!label) {
        label = &NewElement(objectName, rect, anchor).AddComponent<Engine::UI::Text>();
        texts.emplace_back(label);
    }
    label->text = text;
    label->color = clr;
    label->fontSize = fontSize;
    label->fontStyle = style;
}

void HXDebuggerCanvas::RemoveText(const std::string& objectName) {
    if (!RemoveByName(texts, objectName))
        Engine::Application::Current().Log().Info("'" + objectName + "' text not founded!");
}

void HXDebuggerCanvas::DrawToggle(const std::string& objectName, glm::vec4 rect, Anchors anchor, bool enabled,
                                  const std::string& label) {
    UIToggle* toggle = FindToggle(objectName);
    if (!toggle) {
        // A standard check box: a box at the left end with its checkmark, the label beside it.
        Engine::GameObject& object = NewElement(objectName, rect, anchor);
        toggle = &object.AddComponent<UIToggle>();
        const float side = rect.w;
        Engine::GameObject& box = object.AddChild("Background");
        auto& boxRect = box.AddComponent<Engine::UI::RectTransform>();
        boxRect.pivot = {0.0f, 0.5f};
        boxRect.SetAnchor(boxRect.pivot);
        boxRect.size = {side, side};
        Paint(box.AddComponent<Engine::UI::Image>(), UIresources.standard);
        Engine::GameObject& mark = box.AddChild("Checkmark");
        auto& markRect = mark.AddComponent<Engine::UI::RectTransform>();
        markRect.size = glm::vec2(side * 0.6f);
        auto& markImage = mark.AddComponent<Engine::UI::Image>();
        Paint(markImage, UIresources.checkmark);
        Engine::GameObject& text = object.AddChild("Label");
        auto& textRect = text.AddComponent<Engine::UI::RectTransform>();
        textRect.pivot = {0.0f, 0.5f};
        textRect.SetAnchor(textRect.pivot);
        textRect.anchoredPosition = {side + 8.0f, 0.0f};
        textRect.size = {std::max(rect.z - side - 8.0f, 0.0f), side};
        auto& labelText = text.AddComponent<Engine::UI::Text>();
        labelText.fontSize = side * 0.7f;
        labelText.color = UIresources.background.color;
        toggle->graphic = &markImage;
        toggles.emplace_back(toggle);
    }
    toggle->SetIsOn(enabled);
    std::vector<Engine::UI::Text*> labels;
    toggle->GetGameObject().GetComponentsInChildren<Engine::UI::Text>(labels, true);
    if (!labels.empty()) labels.front()->text = label;
}

void HXDebuggerCanvas::DrawProgress(const std::string& objectName, glm::vec4 rect, Anchors anchor,
                                    float value, float maxValue, bool showTitle) {
    HXDebuggerProgress* bar = FindProgress(objectName);
    if (!bar) {
        if (!progressPrefab || !progressPrefab->IsValid())
            throw std::logic_error("HXDebuggerCanvas on '" + GetGameObject().Name() +
                                   "': 'progressPrefab' is not set; give it a progress-bar template");
        Engine::GameObject& object =
            Engine::Application::Current().Scenes().Instantiate(*progressPrefab, GetGameObject());
        object.SetName(objectName);
        auto* rectTransform = object.GetComponent<Engine::UI::RectTransform>();
        if (!rectTransform) rectTransform = &object.AddComponent<Engine::UI::RectTransform>();
        SetRectTransformAnchor(*rectTransform, anchor);
        rectTransform->anchoredPosition = {rect.x, rect.y};
        rectTransform->size = {rect.z, rect.w};
        bar = object.GetComponent<HXDebuggerProgress>();
        if (!bar)
            throw std::logic_error(
                "HXDebuggerCanvas: the 'progressPrefab' template has no HXDebuggerProgress on its root");
        progressBars.emplace_back(bar);
    }
    bar->Setup(objectName, maxValue, value, showTitle);
}

void HXDebuggerCanvas::RemoveProgress(const std::string& objectName) {
    if (!RemoveByName(progressBars, objectName))
        Engine::Application::Current().Log().Info("'" + objectName + "' progress not founded!");
}

}  // namespace Corvanta::Utility
