#include "engine/render/material.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(Material, KindsDeclareTheirShaderProperties) {
    const Material lit(ShaderKind::Lit);
    for (const char* name : {"_BaseColor", "_HColor", "_Smoothness", "_Rim", "_ShadowStrength"}) {
        EXPECT_TRUE(lit.HasProperty(name)) << name;
    }
    const Material gradient(ShaderKind::Gradient);
    EXPECT_TRUE(gradient.HasProperty("_BottomColor"));
    EXPECT_TRUE(gradient.HasProperty("_TopColor"));
    EXPECT_FALSE(gradient.HasProperty("_BaseColor"));
}

TEST(Material, PropertiesByName) {
    Material m;
    m.SetColor("_HColor", {1.0f, 0.5f, 0.25f, 0.75f});
    EXPECT_EQ(m.GetColor("_HColor"), glm::vec4(1.0f, 0.5f, 0.25f, 0.75f));
    m.SetColor("_HColor", {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.GetColor("_HColor"), glm::vec4(0.0f));
    EXPECT_EQ(m.Colors().size(), 2u) << "setting again replaces, never duplicates";

    m.SetFloat("_Glow", 0.3f);
    EXPECT_TRUE(m.HasProperty("_Glow"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glow"), 0.3f);
    // Colours and floats are separate: a float name is not a colour.
    EXPECT_EQ(m.GetColor("_Glow", glm::vec4(9.0f)), glm::vec4(9.0f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", -1.0f), -1.0f);
    EXPECT_FALSE(m.HasProperty("_basecolor")) << "names are case-sensitive, like shader uniforms";
}

TEST(Material, TransparencyFollowsAlphaUnlessForced) {
    Material m;
    EXPECT_FALSE(m.IsTransparent());
    m.SetColor("_BaseColor", {1.0f, 1.0f, 1.0f, 0.5f});
    EXPECT_TRUE(m.IsTransparent());
    m.SetBlendMode(BlendMode::Opaque);
    EXPECT_FALSE(m.IsTransparent());
    m.SetBlendMode(BlendMode::Transparent);
    m.SetColor("_BaseColor", glm::vec4(1.0f));
    EXPECT_TRUE(m.IsTransparent());
}

}  // namespace
}  // namespace Engine
