#include "engine/scene/canvas_renderer.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Engine::UI {

ScreenRect RectOf(const GameObject& object) {
    const auto* rect = object.GetComponent<RectTransform>();
    const GameObject* parent = object.Parent();
    const ScreenRect outer =
        parent && parent->GetComponent<RectTransform>()
            ? RectOf(*parent)
            : ScreenRect{{0.0f, 0.0f}, {float(Screen::Width()), float(Screen::Height())}};
    if (!rect) return outer;
    const glm::vec2 anchorPoint = outer.lowerLeft + rect->anchor * outer.size;
    const glm::vec2 pivotPoint = anchorPoint + rect->anchoredPosition;
    return ScreenRect{pivotPoint - rect->pivot * rect->size, rect->size};
}

namespace {

void Draw(const GameObject& object, UiList& list, float alpha) {
    if (!object.ActiveSelf()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha *= group->alpha;
    if (alpha <= 0.001f) return;
    const ScreenRect r = RectOf(object);
    auto faded = [alpha](glm::vec4 c) { return glm::vec4(c.r, c.g, c.b, c.a * alpha); };
    if (const auto* image = object.GetComponent<Image>(); image && image->Enabled()) {
        if (image->shadow)
            list.AddRect(r.lowerLeft + glm::vec2(0.0f, -6.0f), r.size,
                         glm::vec4(0.1f, 0.05f, 0.2f, 0.25f * alpha),
                         image->circle ? std::min(r.size.x, r.size.y) * 0.5f : image->cornerRadius, 10.0f);
        if (image->circle)
            list.AddCircle(r.lowerLeft + r.size * 0.5f, std::min(r.size.x, r.size.y) * 0.5f,
                           faded(image->color));
        else
            list.AddRect(r.lowerLeft, r.size, faded(image->color), image->cornerRadius);
    }
    if (const auto* slider = object.GetComponent<Slider>(); slider && slider->Enabled()) {
        const float radius = r.size.y * 0.5f;
        list.AddRect(r.lowerLeft, r.size, faded({1.0f, 1.0f, 1.0f, 0.35f}), radius);
        const float filled = r.size.x * slider->NormalizedValue();
        if (filled > 1.0f)
            list.AddRect(r.lowerLeft, {filled, r.size.y}, faded({0.35f, 0.8f, 1.0f, 1.0f}), radius);
    }
    if (const auto* text = object.GetComponent<Text>(); text && text->Enabled() && !text->text.empty())
        list.AddText(text->text, r.lowerLeft + r.size * 0.5f, text->fontSize, faded(text->color),
                     TextAlign::Center);
    for (size_t i = 0; i < object.ChildCount(); ++i) Draw(object.Child(i), list, alpha);
}

}  // namespace

void DrawCanvas(UiList& list) {
    auto& scenes = Application::Current().Scenes();
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        Scene& scene = scenes.SceneAt(s);
        for (size_t i = 0; i < scene.RootCount(); ++i) Draw(scene.Root(i), list, 1.0f);
    }
}

}  // namespace Engine::UI
