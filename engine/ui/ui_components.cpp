#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_particle_effect.h"

namespace Engine::UI {

void Slider::SetValue(float value) {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value_ = std::clamp(value, lo, hi);
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : (value_ - minValue) / span;
}

void UIParticleEffect::Play() {
    playing_ = true;
    ++plays_;
    if (sparks_.empty())
        for (int i = 0; i < count; ++i) {
            GameObject& spark = GetGameObject().AddChild("Spark");
            auto& rect = spark.AddComponent<RectTransform>();
            rect.size = glm::vec2(size);
            auto& look = spark.AddComponent<Image>();
            look.circle = true;
            look.color = color;
            sparks_.push_back({Handle<GameObject>(&spark), 0.0f});
        }
    // Spread over a life so they do not all rise together.
    for (size_t i = 0; i < sparks_.size(); ++i) {
        Respawn(sparks_[i]);
        sparks_[i].age = lifetime * float(i) / float(sparks_.size());
        if (GameObject* o = sparks_[i].object.Get()) o->SetActive(true);
    }
}

void UIParticleEffect::Stop() {
    playing_ = false;
    for (Spark& spark : sparks_)
        if (GameObject* o = spark.object.Get()) o->SetActive(false);
}

int UIParticleEffect::VisibleCount() const {
    int n = 0;
    for (const Spark& spark : sparks_)
        if (const GameObject* o = spark.object.Get(); o && o->ActiveInHierarchy()) ++n;
    return n;
}

float UIParticleEffect::Next01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
}

void UIParticleEffect::Respawn(Spark& spark) {
    spark.age = 0.0f;
    if (GameObject* o = spark.object.Get())
        if (auto* rect = o->GetComponent<RectTransform>())
            rect->anchoredPosition = {(Next01() - 0.5f) * spread.x, (Next01() - 0.5f) * spread.y};
}

void UIParticleEffect::Update() {
    if (!playing_) return;
    const float dt = Application::Current().Time().deltaTime;
    for (Spark& spark : sparks_) {
        spark.age += dt;
        if (spark.age >= lifetime) Respawn(spark);
        GameObject* o = spark.object.Get();
        if (!o) continue;
        if (auto* rect = o->GetComponent<RectTransform>()) rect->anchoredPosition.y += speed * dt;
        if (auto* look = o->GetComponent<Image>())
            look->color.a = color.a * (1.0f - std::min(spark.age / lifetime, 1.0f));
    }
}

}  // namespace Engine::UI
