#pragma once
// A component that records its hooks into a shared journal, for lifecycle tests.

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace EngineTest {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component {
public:
    explicit Recorder(Journal* journal, std::string tag = {}) : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        ++updates;
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    int updates = 0;
    int fixedUpdates = 0;

private:
    void Note(const char* hook) { journal_->push_back(tag_.empty() ? hook : tag_ + "." + hook); }
    Journal* journal_;
    std::string tag_;
};

inline Engine::ApplicationConfig QuietConfig(uint32_t seed = 1) {
    Engine::ApplicationConfig config;
    config.seeded = true;
    config.seed = seed;
    config.consoleLog = false;
    return config;
}

}  // namespace EngineTest
