// Fuzz target: one level file through the level loader.

#include "game/levels/level_data.h"
#include "game/util/config_error.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Socketfall;
    const auto& dir = Fuzz::ScratchDir();
    std::filesystem::create_directories(dir / "levels");
    Fuzz::WriteFile(dir / "levels" / "f.json", data, size);
    try {
        const LevelData level = LevelData::Load(dir.string() + "/", "levels/f.json");
        // Whatever loads is within the documented limits.
        if (level.stages.empty() || level.stages.size() > kMaxStages || level.plugs.size() > kMaxPlugs)
            __builtin_trap();
    } catch (const ConfigError&) {
    }
    return 0;
}
