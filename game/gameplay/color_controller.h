#pragma once
// Cycles the background gradient through a shuffled palette.

#include <memory>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/render/material.h"

/// One palette entry: the background's two colours and a block colour.
struct ColorBP {
    glm::vec4 blockColor{1.0f};
    glm::vec4 TopColor{1.0f};
    glm::vec4 BottomColor{1.0f};
};

/// The palette asset.
struct ColorPalette {
    std::vector<ColorBP> colors;
    /// Authoring aid: makes every colour of every entry opaque.
    void FixColorAlpha();
};

/// Eases the background towards the current entry every frame, and moves on
/// every 5 seconds of game time and whenever the bottom colour has arrived.
class ColorController : public Engine::Component {
public:
    std::shared_ptr<const ColorPalette> colorPalette;
    std::vector<ColorBP> colors;
    /// Added to `time` each time BlockColor is read.
    float delta = 0.01f;
    float time = 0.0f;
    int blockIndexFrom = 0;
    int blockIndexTo = 1;
    /// The material with "_TopColor" and "_BottomColor".
    std::shared_ptr<Engine::Material> backgroundMat;
    /// Fraction of the remaining distance closed per second.
    float bgTransitionSpeed = 1.0f;
    glm::vec4 bgTopColor{1.0f};
    glm::vec4 bgBottomColor{1.0f};
    glm::vec4 topBGTo{1.0f};
    glm::vec4 bottomBGTo{1.0f};
    int bgIndexFrom = 0;
    int bgIndexTo = 1;

    void Awake() override;
    void Update() override;
    void Reset();
    /// Every entry leaves its place: one cycle through all of them.
    void Shuffle();
    void nextColor();
    /// Advances the blend and returns the current block colour.
    glm::vec4 BlockColor();

private:
    Engine::Routine Cycle();
    int Next(int index) const;
    void ComputeTargets();
};
