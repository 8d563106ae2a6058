// Fuzz target: the command line, its --set-save edits applied to a save, and the output checks.
// The input is the arguments separated by NUL bytes.

#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/output_paths.h"
#include "engine/storage/memory_store.h"
#include "engine/storage/save_tools.h"
#include "game/levels/save_repair.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() < 64; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    Socketfall::CommandLine cl;
    try {
        cl = Socketfall::ParseCommandLine(args);
        const auto& dir = Socketfall::Fuzz::ScratchDir();
        Socketfall::CheckOutputPaths(cl, dir / "save.sqlite", (dir / "data/").string());
    } catch (const Socketfall::UsageError&) {
        return 0;
    }
    // A parsed line is consistent: the exclusions the parser promises hold.
    if (cl.memoryStore && !cl.saveFile.empty()) __builtin_trap();
    if (cl.printSave && !cl.setSave.empty()) __builtin_trap();
    if (cl.memoryStore && !cl.setSave.empty()) __builtin_trap();
    Engine::MemoryStore store;
    store.SetInt("Level", 3);
    try {
        Engine::ApplyAssignments(store, cl.setSave, Socketfall::StoredValueProblem);
    } catch (const std::invalid_argument&) {
        // A refused edit leaves the save as it was.
        if (store.Entries().size() != 1 || store.GetInt("Level") != 3) __builtin_trap();
        return 0;
    }
    // Whatever the game's own keys were given passes the check the game makes at start.
    for (const Engine::StoredEntry& entry : store.Entries())
        if (!Socketfall::StoredValueProblem(entry.key, entry.value).empty()) __builtin_trap();
    return 0;
}
