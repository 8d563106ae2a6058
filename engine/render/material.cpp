/*
 * Keeps a material's properties in two name-value lists, one for colours and one for floats. The
 * constructor fills them with the defaults of the shader kind through the same setters that game
 * code uses. Setters overwrite an entry in place or append it, so the order of the lists stays
 * stable. The blend mode, and in Auto the alpha of _BaseColor, decide whether the material counts
 * as transparent.
 */
#include "engine/render/material.h"

#include <algorithm>

namespace Engine {

namespace {
// Linear search by exact name, returning end() when absent. The non-const overload lets the
// setters write through the iterator.
template <class Value>
auto FindByName(std::vector<std::pair<std::string, Value>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}
template <class Value>
auto FindByName(const std::vector<std::pair<std::string, Value>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first == name; });
}
}  // namespace

Material::Material(ShaderKind kind) : kind_(kind) {
    switch (kind) {
        case ShaderKind::Lit:
            SetColor("_BaseColor", glm::vec4(1.0f));
            SetColor("_HColor", glm::vec4(0.0f));
            SetFloat("_Smoothness", 0.5f);
            SetFloat("_Rim", 0.35f);
            SetFloat("_ShadowStrength", 0.55f);
            break;
        case ShaderKind::Unlit:
            SetColor("_BaseColor", glm::vec4(1.0f));
            break;
        case ShaderKind::Gradient:
            SetColor("_BottomColor", glm::vec4(0.98f, 0.62f, 0.55f, 1.0f));
            SetColor("_TopColor", glm::vec4(0.45f, 0.62f, 0.98f, 1.0f));
            break;
    }
}

void Material::SetColor(std::string_view name, glm::vec4 rgba) {
    auto it = FindByName(colors_, name);
    if (it != colors_.end()) {
        it->second = rgba;
    } else {
        colors_.emplace_back(std::string(name), rgba);
    }
}

glm::vec4 Material::GetColor(std::string_view name, glm::vec4 fallback) const {
    auto it = FindByName(colors_, name);
    return it != colors_.end() ? it->second : fallback;
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = FindByName(floats_, name);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace_back(std::string(name), value);
    }
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = FindByName(floats_, name);
    return it != floats_.end() ? it->second : fallback;
}

// The two lists are independent: one name can exist as both a colour and a float, and setting one
// leaves the other alone.
bool Material::HasProperty(std::string_view name) const {
    return FindByName(colors_, name) != colors_.end() || FindByName(floats_, name) != floats_.end();
}

bool Material::IsTransparent() const {
    switch (blend_) {
        case BlendMode::Opaque:
            return false;
        case BlendMode::Transparent:
            return true;
        case BlendMode::Auto:
            break;
    }
    // Reached only in Auto. A missing _BaseColor falls back to alpha 1 and counts as opaque. The
    // 0.999 limit absorbs rounding, so a fade that ends at 0.9995 is opaque while 0.99 is still
    // transparent.
    return kind_ != ShaderKind::Gradient && GetColor("_BaseColor", glm::vec4(1.0f)).a < 0.999f;
}

}  // namespace Engine
