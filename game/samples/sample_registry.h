#pragma once
// The template's sample scenes: each shows one template feature working on its own.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace Socketfall::Samples {

/// What a sample's builder gets.
struct SampleContext {
    /// The data folder, ending in '/'; the sample reads samples/<name>.json from it.
    std::string dataDir;
};

/// One sample: its name on the command line, one line saying what it shows,
/// and the builder of its scene.
struct Sample {
    std::string name;
    std::string summary;
    std::function<void(Engine::Scene&, const SampleContext&)> build;
};

/// Every sample, in the order they are listed. Adding a sample is one entry in
/// the table of sample_registry.cpp; "upgrades" is kept for the upgrades
/// panel, listed once it is built.
const std::vector<Sample>& AllSamples();
/// The sample of that name, or nullptr.
const Sample* FindSample(std::string_view name);
/// One line per sample: "<name>  <summary>".
std::string SampleList();

/// The scene name a sample is loaded under.
std::string SampleSceneName(const Sample& sample);
/// Registers the sample's scene with `scenes` and loads it as the only scene.
void StartSample(Engine::SceneManager& scenes, const Sample& sample, const SampleContext& context);

}  // namespace Socketfall::Samples
