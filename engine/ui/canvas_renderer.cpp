#include "engine/ui/canvas_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Engine::UI {

float Canvas::ScaleFactor() const {
    const float w = float(std::max(1, Screen::Width())), h = float(std::max(1, Screen::Height()));
    if (scaleMode == ScaleMode::ShorterSide) {
        const float shorter = std::max(1.0f, std::min(referenceResolution.x, referenceResolution.y));
        return std::exp2(std::log2(std::min(w, h) / shorter));
    }
    const float byWidth = std::log2(w / std::max(1.0f, referenceResolution.x));
    const float byHeight = std::log2(h / std::max(1.0f, referenceResolution.y));
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * t);
}

namespace {

// A parent's local space as seen on screen: screen = origin + scale × local,
// for local points in [0, size].
struct Frame {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 size{0.0f};
    ScreenRect Rect() const { return {origin, size * scale}; }
};

Frame ScreenFrame() {
    return {glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(float(Screen::Width()), float(Screen::Height()))};
}

// The frame of `object` inside its parent's frame.
Frame Resolve(const GameObject& object, const Frame& parent) {
    Frame frame = parent;
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && canvas->Enabled()) {
        const float factor = canvas->ScaleFactor();
        frame = {glm::vec2(0.0f), glm::vec2(factor), ScreenFrame().size / factor};
    }
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect) return frame;
    const glm::vec2 spanMin = rect->anchorMin * frame.size, spanMax = rect->anchorMax * frame.size;
    const glm::vec2 size = glm::max(spanMax - spanMin + rect->size, glm::vec2(0.0f));
    const glm::vec2 pivotPoint = spanMin + rect->pivot * (spanMax - spanMin) + rect->anchoredPosition;
    const glm::vec3 local = object.GetTransform().LocalScale();
    glm::vec2 k(local.x, local.y);
    if (const auto* button = object.GetComponent<Button>(); button && button->IsPressed())
        k *= button->pressedScale;
    return {frame.origin + frame.scale * (pivotPoint - k * rect->pivot * size), frame.scale * k, size};
}

Frame FrameOf(const GameObject& object) {
    const GameObject* parent = object.Parent();
    return Resolve(object, parent ? FrameOf(*parent) : ScreenFrame());
}

glm::vec4 Tinted(glm::vec4 c, glm::vec4 tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

void DrawImage(const Image& image, const Frame& frame, const Frame& parent, UiList& list, glm::vec4 tint,
               float alpha) {
    const ScreenRect r = frame.Rect();
    const float unit = std::min(frame.scale.x, frame.scale.y);
    const glm::vec4 color = Tinted(image.color, tint, alpha);
    if (image.invert) {
        const ScreenRect cover = parent.Rect();
        const float softness = std::max(image.holeSoftness * unit, 1.0f);
        const glm::vec2 far =
            glm::max(glm::abs(cover.lowerLeft - r.Center()), glm::abs(cover.UpperRight() - r.Center()));
        if (image.rectangularHole) {
            const float radius = std::min(image.cornerRadius * unit, std::min(r.size.x, r.size.y) * 0.5f);
            // A hole that holds the whole cover, fade included, paints nothing: the
            // cover's farthest corner lies that deep inside the rounded box.
            const glm::vec2 q = far - r.size * 0.5f + radius;
            const float depth = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
            if (depth < -softness) return;
            list.AddHole(r.Center(), r.size, radius, color, cover.lowerLeft, cover.size, softness);
            return;
        }
        const float diameter = std::min(r.size.x, r.size.y);
        // A hole that encloses the whole cover paints nothing: skip the full-screen quad.
        if (glm::length(far) + 2.0f * softness < diameter * 0.5f) return;
        list.AddHole(r.Center(), glm::vec2(diameter), diameter * 0.5f, color, cover.lowerLeft, cover.size,
                     softness);
        return;
    }
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    const glm::vec2 size{r.size.x * fill, r.size.y};
    const float radius = image.circle ? std::min(r.size.x, r.size.y) * 0.5f : image.cornerRadius * unit;
    if (image.shadow) {
        glm::vec4 shadow = image.shadowColor;
        shadow.a *= alpha * tint.a;
        list.AddRect(r.lowerLeft + glm::vec2(0.0f, -image.shadowOffset * unit), size, shadow, radius,
                     10.0f * unit);
    }
    if (image.circle && fill >= 1.0f)
        list.AddCircle(r.Center(), radius, color);
    else
        list.AddRect(r.lowerLeft, size, color, radius);
}

void Draw(const GameObject& object, const Frame& parent, UiList& list, glm::vec4 tint, float alpha) {
    if (!object.ActiveSelf()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled())
        alpha *= group->Alpha();
    if (alpha <= 0.001f) return;
    const Frame frame = Resolve(object, parent);
    if (const auto* button = object.GetComponent<Button>(); button && button->Enabled()) {
        if (!button->IsInteractable())
            tint *= button->disabledTint;
        else if (button->IsPressed())
            tint *= button->pressedTint;
    }
    if (const auto* image = object.GetComponent<Image>(); image && image->Enabled())
        DrawImage(*image, frame, parent, list, tint, alpha);
    if (const auto* slider = object.GetComponent<Slider>(); slider && slider->Enabled()) {
        const ScreenRect r = frame.Rect();
        const float radius = r.size.y * 0.5f;
        list.AddRect(r.lowerLeft, r.size, Tinted(slider->backColor, tint, alpha), radius);
        const float filled = r.size.x * slider->NormalizedValue();
        if (filled > 1.0f)
            list.AddRect(r.lowerLeft, {filled, r.size.y}, Tinted(slider->fillColor, tint, alpha), radius);
    }
    if (const auto* text = object.GetComponent<Text>(); text && text->Enabled() && !text->text.empty()) {
        const ScreenRect r = frame.Rect();
        glm::vec2 anchor = r.Center();
        if (text->align == TextAlign::Left) anchor.x = r.lowerLeft.x;
        if (text->align == TextAlign::Right) anchor.x = r.UpperRight().x;
        list.AddText(text->text, anchor, text->fontSize * frame.scale.y, Tinted(text->color, tint, alpha),
                     text->align);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Draw(object.Child(i), frame, list, tint, alpha);
}

void Hit(GameObject& object, const Frame& parent, glm::vec2 pixel, GameObject*& top) {
    if (!object.ActiveSelf()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>();
        group && group->Enabled() && !group->blocksRaycasts)
        return;
    const Frame frame = Resolve(object, parent);
    if (object.GetComponent<RectTransform>()) {
        const ScreenRect r = frame.Rect();
        const auto* image = object.GetComponent<Image>();
        const auto* button = object.GetComponent<Button>();
        if (image && image->Enabled() && image->invert) {
            // An inverted image takes presses around its hole, within its parent.
            if (image->raycastTarget && parent.Rect().Contains(pixel) &&
                glm::length(pixel - r.Center()) > std::min(r.size.x, r.size.y) * 0.5f)
                top = &object;
        } else if (r.Contains(pixel) &&
                   ((image && image->Enabled() && image->raycastTarget) || (button && button->Enabled()))) {
            top = &object;
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Hit(object.Child(i), frame, pixel, top);
}

}  // namespace

Placement PlacementOf(const GameObject& object) {
    const Frame frame = FrameOf(object);
    return {frame.Rect(), frame.scale};
}

ScreenRect RectOf(const GameObject& object) {
    return PlacementOf(object).rect;
}

void DrawCanvas(UiList& list) {
    auto& scenes = Application::Current().Scenes();
    const Frame screen = ScreenFrame();
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        Scene& scene = scenes.SceneAt(s);
        for (size_t i = 0; i < scene.RootCount(); ++i)
            Draw(scene.Root(i), screen, list, glm::vec4(1.0f), 1.0f);
    }
}

GameObject* HitTest(glm::vec2 pixel) {
    auto& scenes = Application::Current().Scenes();
    const Frame screen = ScreenFrame();
    GameObject* top = nullptr;
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        Scene& scene = scenes.SceneAt(s);
        for (size_t i = 0; i < scene.RootCount(); ++i) Hit(scene.Root(i), screen, pixel, top);
    }
    return top;
}

}  // namespace Engine::UI
