#pragma once
// Surface description: which shader draws it and its named properties.
// Property names follow the shaders' uniform names ("_BaseColor", "_HColor",
// ...), so game code tweens them by name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// The shader family a material uses.
enum class ShaderKind : uint8_t {
    /// Soft lit surface. Colours: _BaseColor (rgba; alpha < 1 draws it
    /// transparent), _HColor (highlight added on top, alpha = strength).
    /// Floats: _Smoothness (0..1 specular tightness), _Rim (0..1 edge light),
    /// _ShadowStrength (0..1 darkness of received shadows).
    Lit,
    /// Flat colour without lighting: _BaseColor.
    Unlit,
    /// Full-screen vertical gradient behind the scene: _BottomColor, _TopColor.
    Gradient,
};

/// How a material blends with what is behind it.
enum class BlendMode : uint8_t {
    /// Alpha decides: below 1 draws transparent.
    Auto,
    Opaque,
    Transparent,
};

/// A shader kind plus named colour and float properties. Owned by the game;
/// the renderer only reads it during Renderer::Render.
class Material {
public:
    /// A material with the kind's properties at their defaults.
    explicit Material(ShaderKind kind = ShaderKind::Lit);

    ShaderKind Kind() const { return kind_; }

    /// Sets a colour (linear 0..1 rgba), adding the property when it is new.
    void SetColor(std::string_view name, glm::vec4 rgba);
    /// The named colour, or `fallback` when there is no such colour property.
    glm::vec4 GetColor(std::string_view name, glm::vec4 fallback = glm::vec4(0.0f)) const;
    /// Sets a float, adding the property when it is new.
    void SetFloat(std::string_view name, float value);
    /// The named float, or `fallback` when there is no such float property.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    /// True when a colour or float of that name exists.
    bool HasProperty(std::string_view name) const;

    void SetBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode GetBlendMode() const { return blend_; }
    /// True when the renderer draws it in the transparent pass (sorted back to front).
    bool IsTransparent() const;

    /// All colour properties in the order they were added.
    const std::vector<std::pair<std::string, glm::vec4>>& Colors() const { return colors_; }
    /// All float properties in the order they were added.
    const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

private:
    ShaderKind kind_;
    BlendMode blend_ = BlendMode::Auto;
    std::vector<std::pair<std::string, glm::vec4>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace Engine
