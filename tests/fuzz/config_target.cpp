// Fuzz target: the catalogue and config readers. The first byte picks the file that the
// rest of the input replaces in a copy of the shipped data.

#include <array>

#include "game/pool/pool_config.h"
#include "game/util/config_error.h"
#include "game/scenes/game_config.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Socketfall;
    static const std::array<const char*, 6> kFiles = {"game_settings.json", "currencies.json", "assets.json",
                                                      "palette.json",       "levels.json",     "pool.json"};
    if (size == 0) return 0;
    const auto& scratch = Fuzz::ScratchDir();
    const auto dir = scratch / "data";
    static bool copied = false;
    if (!copied) {
        std::filesystem::copy(SOCKETFALL_DATA, dir, std::filesystem::copy_options::recursive);
        copied = true;
    }
    const char* name = kFiles[data[0] % kFiles.size()];
    const auto file = dir / "config" / name;
    const auto backup = scratch / "backup.json";
    std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing);
    Fuzz::WriteFile(file, data + 1, size - 1);
    try {
        GameConfig::Load(dir.string());
        Corvanta::Managers::Pool::LoadPoolData(dir.string());
    } catch (const ConfigError&) {
    }
    std::filesystem::copy_file(backup, file, std::filesystem::copy_options::overwrite_existing);
    return 0;
}
