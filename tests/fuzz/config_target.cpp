// Fuzz target: the catalogue and config readers. The first byte picks the file that the
// rest of the input replaces in a copy of the shipped data.

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "game/pool/pool_config.h"
#include "game/scenes/game_config.h"
#include "game/util/config_error.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Socketfall;
    static const std::array<const char*, 7> kFiles = {"game_settings.json", "currencies.json", "assets.json",
                                                      "palette.json",       "levels.json",     "pool.json",
                                                      "sounds.json"};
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
    // The shipped text of each file, kept in memory to put back after each input.
    static std::map<std::string, std::string> shipped;
    if (!shipped.count(name)) {
        std::ifstream in(file, std::ios::binary);
        shipped[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Fuzz::WriteFile(file, data + 1, size - 1);
    try {
        GameConfig::Load(dir.string());
        Corvanta::Managers::Pool::LoadPoolData(dir.string());
    } catch (const ConfigError&) {
    }
    const std::string& original = shipped[name];
    Fuzz::WriteFile(file, reinterpret_cast<const uint8_t*>(original.data()), original.size());
    return 0;
}
