#include "game/scenes/ui_widgets.h"

#include <algorithm>

#include "game/art/icons.h"
#include "game/ui/card_fit.h"
#include "game/ui/hx_controls.h"

namespace Socketfall::Ui {

using namespace Engine::UI;

glm::vec4 Darker(glm::vec4 color, float share) {
    return {color.r * (1.0f - share), color.g * (1.0f - share), color.b * (1.0f - share), color.a};
}

Engine::GameObject& Element(Engine::GameObject& parent, std::string name, const Place& place) {
    Engine::GameObject& object = parent.AddChild(std::move(name));
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchor(place.anchor);
    rect.pivot = place.pivot;
    rect.anchoredPosition = place.position;
    rect.size = place.size;
    return object;
}

Engine::GameObject& Stretched(Engine::GameObject& parent, std::string name) {
    Engine::GameObject& object = parent.AddChild(std::move(name));
    object.AddComponent<RectTransform>().Stretch();
    return object;
}

Engine::GameObject& FittedCard(Engine::GameObject& panel, glm::vec2 size, float offset, float ribbonHeight) {
    // The card's shadow falls below it; a margin keeps the whole clear of the screen's edges.
    constexpr float kShadow = 24.0f, kMargin = 40.0f;
    Engine::GameObject& fit = Stretched(panel, "CardFit");
    const float up = offset + size.y * 0.5f + ribbonHeight * 0.5f;
    const float down = size.y * 0.5f - offset + kShadow;
    fit.AddComponent<Corvanta::Managers::Menu::CardFit>().needed = {size.x + 2.0f * kMargin,
                                                                    2.0f * (std::max(up, down) + kMargin)};
    return Element(fit, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, offset}, size});
}

Engine::UI::CanvasGroup& HiddenGroup(Engine::GameObject& object) {
    auto& group = object.AddComponent<Engine::UI::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.interactable = group.blocksRaycasts = false;
    return group;
}

Image& Panel(Engine::GameObject& object, glm::vec4 color, float radius, bool shadow) {
    auto& image = object.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = radius;
    image.shadow = shadow;
    return image;
}

Text& Label(Engine::GameObject& object, std::string text, float fontSize, glm::vec4 color,
            Engine::TextAlign align) {
    auto& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    return label;
}

Text& Icon(Engine::GameObject& object, const char* glyph, float size, glm::vec4 color) {
    return Label(object, glyph, size, color);
}

Button& PillButton(Engine::GameObject& parent, std::string name, const Place& place, glm::vec4 color,
                   std::string label, const char* icon) {
    Engine::GameObject& object = Element(parent, std::move(name), place);
    const float radius = place.size.y * 0.5f;
    // The lip: the face's darker edge showing below it, so the button reads as raised.
    Engine::GameObject& lip = Stretched(object, "Lip");
    lip.GetComponent<RectTransform>()->anchoredPosition = {0.0f, -12.0f};
    Panel(lip, Darker(color), radius, true);
    Engine::GameObject& face = Stretched(object, "Face");
    Panel(face, color, radius);
    Engine::GameObject& shine = Element(
        face, "Shine",
        {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -10.0f}, {place.size.x - radius * 1.2f, place.size.y * 0.28f}});
    Panel(shine, {1.0f, 1.0f, 1.0f, 0.22f}, place.size.y * 0.14f);
    const float fontSize = place.size.y * 0.42f;
    if (icon) {
        Engine::GameObject& text = Element(
            face, "Label",
            {{0.5f, 0.5f}, {0.5f, 0.5f}, {-fontSize * 0.55f, 0.0f}, {place.size.x * 0.6f, place.size.y}});
        Label(text, std::move(label), fontSize, Colors::kWhite);
        Engine::GameObject& glyph =
            Element(face, "Icon", {{1.0f, 0.5f}, {1.0f, 0.5f}, {-radius * 0.9f, 0.0f}, {fontSize, fontSize}});
        Icon(glyph, icon, fontSize * 0.95f, Colors::kWhite);
    } else {
        Label(Stretched(face, "Label"), std::move(label), fontSize, Colors::kWhite);
    }
    return object.AddComponent<Corvanta::Extensions::HXButton>();
}

Button& RoundButton(Engine::GameObject& parent, std::string name, const Place& place, const char* icon) {
    Engine::GameObject& object = Element(parent, std::move(name), place);
    auto& disc = Panel(object, Colors::kPill, place.size.y * 0.5f, true);
    disc.circle = true;
    Icon(Stretched(object, "Icon"), icon, place.size.y * 0.52f, Colors::kInk);
    return object.AddComponent<Corvanta::Extensions::HXButton>();
}

Engine::GameObject& Coin(Engine::GameObject& parent, std::string name, Place place, float diameter) {
    place.size = glm::vec2(diameter);
    Engine::GameObject& coin = Element(parent, std::move(name), place);
    Panel(coin, Colors::kGoldRim, diameter * 0.5f).circle = true;
    Engine::GameObject& face = Element(
        coin, "Face", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, diameter * 0.03f}, glm::vec2(diameter * 0.80f)});
    Panel(face, Colors::kGold, diameter * 0.4f).circle = true;
    Icon(Stretched(face, "Star"), Socketfall::Art::Icons::kStar, diameter * 0.46f, Colors::kGoldRim);
    return coin;
}

}  // namespace Socketfall::Ui
