#include "engine/render/ui_list.h"

namespace Engine {

void UiList::AddRect(glm::vec2 lowerLeft, glm::vec2 size, glm::vec4 color, float cornerRadius,
                     float softness) {
    UiItem& item = items_.emplace_back();
    item.kind = UiItem::Kind::Rect;
    item.position = lowerLeft;
    item.size = size;
    item.color = color;
    item.radius = cornerRadius;
    item.softness = softness;
}

void UiList::AddCircle(glm::vec2 centre, float radius, glm::vec4 color, float softness) {
    UiItem& item = items_.emplace_back();
    item.kind = UiItem::Kind::Circle;
    item.position = centre;
    item.size = glm::vec2(radius * 2.0f);
    item.color = color;
    item.radius = radius;
    item.softness = softness;
}

void UiList::AddHole(glm::vec2 holeCentre, glm::vec2 holeSize, float cornerRadius, glm::vec4 color,
                     glm::vec2 coverLowerLeft, glm::vec2 coverSize, float softness) {
    UiItem& item = items_.emplace_back();
    item.kind = UiItem::Kind::Hole;
    item.position = holeCentre;
    item.size = holeSize;
    item.radius = cornerRadius;
    item.color = color;
    item.coverLowerLeft = coverLowerLeft;
    item.coverSize = coverSize;
    item.softness = softness;
}

void UiList::AddText(std::string text, glm::vec2 anchor, float pixelSize, glm::vec4 color, TextAlign align) {
    UiItem& item = items_.emplace_back();
    item.kind = UiItem::Kind::Text;
    item.position = anchor;
    item.color = color;
    item.text = std::move(text);
    item.pixelSize = pixelSize;
    item.align = align;
}

}  // namespace Engine
