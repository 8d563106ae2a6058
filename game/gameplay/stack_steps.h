#pragma once
// A tall stack that steps down: each time a stage drops, every stage still
// standing glides forward and down the staircase into the place of the one
// ahead of it, so the front stage always stands by the shelf and the stages
// waiting above the view come into it one by one.

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/gameplay/stage_controller.h"

class StackSteps : public Engine::Component {
public:
    /// The level's stages front to back as authored, and where each stood
    /// (local to the level): the places the standing stages step through.
    /// Set by the level builder.
    std::vector<Engine::Handle<StageController>> stages;
    std::vector<glm::vec3> places;

    /// Seconds a stage waits after the drop before it glides, so the dropped
    /// stage has tipped out of the way first.
    static constexpr float kStepDelay = 0.15f;
    /// Seconds of the glide, eased in and out.
    static constexpr float kStepTime = 0.45f;
    /// How many places of the staircase the camera frames; stages beyond
    /// wait above the view.
    static constexpr size_t kFramedPlaces = 5;

    /// Follows the drops: a stage standing behind one that fell starts its
    /// glide, and every gliding stage moves a frame along.
    void Update() override;

    /// True from a drop until every standing stage has come to rest in its new place.
    bool Stepping() const;
    /// How many times the stack has started a step.
    int Steps() const { return steps_; }
    /// Where a point riding on `stage` (a socket, its hammer mark) will be once
    /// the step under way has ended; the point itself when the stage is at rest.
    glm::vec3 Settled(const StageController& stage, glm::vec3 world) const;
    /// The stack of the level `object` belongs to, if the level steps.
    static const StackSteps* Of(const Engine::GameObject& object);

private:
    struct Glide {
        /// The place the stage stands in or is gliding to.
        size_t place = 0;
        /// Offsets from its authored place: applied now, at the glide's start and end.
        glm::vec3 applied{0.0f};
        glm::vec3 from{0.0f};
        glm::vec3 to{0.0f};
        float clock = 0.0f;
        bool moving = false;
    };
    void Shift(StageController& stage, glm::vec3 by);

    std::vector<Glide> glides_;
    int steps_ = 0;
};
