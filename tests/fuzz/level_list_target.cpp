// Fuzz target: the stored play order. Whatever reads must write back and read the same.

#include <string>

#include "game/levels/level_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Corvanta::Managers::Scene::LevelList;
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelList list;
    std::string error;
    if (!LevelList::FromJson(text, list, error)) {
        if (error.empty() || error.size() > 400) __builtin_trap();
        return 0;
    }
    LevelList again;
    if (!LevelList::FromJson(list.ToJson(), again, error) || again.levels != list.levels) __builtin_trap();
    if (list.Problem(8).size() > 400) __builtin_trap();
    return 0;
}
