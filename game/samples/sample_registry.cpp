#include "game/samples/sample_registry.h"

#include "engine/core/scene_manager.h"
#include "game/samples/samples.h"

namespace Socketfall::Samples {

const std::vector<Sample>& AllSamples() {
    static const std::vector<Sample> samples = {
        {"runner",
         "a capsule walks among boxes with the on-screen joystick; the chase camera follows, S shakes it",
         BuildRunner},
        {"swerve", "a block slides left and right on a track with the finger's swerve (HorizontalSwerve)",
         BuildSwerve},
        {"stack", "a stack of boxes follows a moving block; the camera controller keeps it framed",
         BuildStack},
        {"debug",
         "the debug overlay: a label at each of the nine anchors, a check box, a filling progress bar",
         BuildDebug},
    };
    return samples;
}

const Sample* FindSample(std::string_view name) {
    for (const Sample& sample : AllSamples())
        if (sample.name == name) return &sample;
    return nullptr;
}

std::string SampleList() {
    std::string list;
    for (const Sample& sample : AllSamples()) list += sample.name + "  " + sample.summary + "\n";
    return list;
}

std::string SampleSceneName(const Sample& sample) {
    return "Sample_" + sample.name;
}

void StartSample(Engine::SceneManager& scenes, const Sample& sample, const SampleContext& context) {
    const std::string name = SampleSceneName(sample);
    if (!scenes.IsRegistered(name))
        scenes.Register(name, "Scenes/Samples/" + sample.name + ".scene",
                        [build = sample.build, context](Engine::Scene& scene) { build(scene, context); });
    scenes.LoadScene(name, Engine::LoadSceneMode::Single);
}

}  // namespace Socketfall::Samples
