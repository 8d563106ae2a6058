// save_damage SAVE N [SEED]: damages copies of the save at SAVE (with its last-good copy beside
// it) N times at random, the way a failing disk or a bad copy would (bits flipped, runs of bytes
// overwritten, blocks zeroed, the file cut short, a page scrambled), opens each as the game does
// (the store, then the game's own repair) in a child process, and counts:
//   lockouts      the game would refuse the save (an error, or a crash)
//   silent losses a game value differs from both the save's and the last-good copy's, and the
//                 player was told nothing
//   below last good  told, but a value is neither the save's nor the last-good copy's
//   repaired, untouched  the rest.
// Exits 0 when there are no lockouts and no silent losses.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/sqlite_store.h"
#include "game/levels/save_repair.h"

namespace {

namespace fs = std::filesystem;

enum Outcome { kUntouched = 0, kRepaired = 1, kLockout = 2, kSilentLoss = 3, kBelowLastGood = 4 };

std::map<std::string, Engine::StoredValue> Values(const fs::path& path) {
    std::map<std::string, Engine::StoredValue> values;
    for (const auto& entry : Engine::SqliteStore(path, Engine::SqliteStore::Access::ReadOnly).Entries())
        values.emplace(entry.key, entry.value);
    return values;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One random damage of `bytes`, described in `what`.
void Damage(std::string& bytes, std::mt19937& random, std::string& what) {
    const auto pick = [&](size_t below) {
        return std::uniform_int_distribution<size_t>(0, below - 1)(random);
    };
    const auto byte = [&] { return static_cast<char>(pick(256)); };
    switch (pick(5)) {
        case 0: {
            const size_t flips = 1 + pick(16);
            for (size_t i = 0; i < flips; ++i) bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
            what = std::to_string(flips) + " bits flipped";
            break;
        }
        case 1: {
            const size_t length = 1 + pick(64), at = pick(bytes.size());
            for (size_t i = at; i < at + length && i < bytes.size(); ++i) bytes[i] = byte();
            what = std::to_string(length) + " bytes overwritten at " + std::to_string(at);
            break;
        }
        case 2: {
            const size_t at = pick(bytes.size()) / 512 * 512;
            for (size_t i = at; i < at + 512 && i < bytes.size(); ++i) bytes[i] = 0;
            what = "512 bytes zeroed at " + std::to_string(at);
            break;
        }
        case 3: {
            const size_t length = pick(bytes.size());
            bytes.resize(length);
            what = "cut to " + std::to_string(length) + " bytes";
            break;
        }
        default: {
            const size_t page = pick((bytes.size() + 4095) / 4096);
            for (size_t i = page * 4096; i < page * 4096 + 4096 && i < bytes.size(); ++i) bytes[i] = byte();
            what = "page " + std::to_string(page + 1) + " scrambled";
            break;
        }
    }
}

// The game's side of one damaged save: what the player would meet.
int Open(const fs::path& path, const std::map<std::string, Engine::StoredValue>& before,
         const std::map<std::string, Engine::StoredValue>& lastGood) {
    Engine::Log log;
    log.SetConsole(false);
    log.SetCapture(true);
    try {
        Engine::SqliteStore store(path);
        for (const std::string& warning : store.Warnings()) log.Warning(warning);
        Socketfall::RepairStoredProgress(store, log);
        bool changed = false, belowLastGood = false;
        for (const auto& [key, value] : before) {
            const Engine::StoredValue* now = store.Find(key);
            if (now && *now == value) continue;
            changed = true;
            // A key the last-good copy does not hold yet may go with the damage; any other is
            // kept at its last-good value at least.
            const auto good = lastGood.find(key);
            const bool asLastGood = good == lastGood.end() ? !now : now && *now == good->second;
            if (!asLastGood) belowLastGood = true;
        }
        if (changed && log.Captured().empty()) return kSilentLoss;
        if (belowLastGood) return kBelowLastGood;
        return log.Captured().empty() ? kUntouched : kRepaired;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "save_damage: locked out: %s\n", error.what());
        return kLockout;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: save_damage SAVE N [SEED]\n");
        return 2;
    }
    const fs::path source = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1u;
    const fs::path lastGoodSource = Engine::SqliteStore::LastGoodPath(source);
    if (!fs::exists(lastGoodSource)) {
        std::fprintf(stderr, "save_damage: '%s' has no last-good copy beside it\n", source.c_str());
        return 2;
    }
    const auto before = Values(source);
    const auto lastGood = Values(lastGoodSource);
    const std::string bytes = ReadBytes(source);
    const fs::path dir = fs::temp_directory_path() / ("socketfall-save-damage-" + std::to_string(getpid()));
    long counts[5] = {};
    for (long i = 0; i < count; ++i) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path path = dir / "save.sqlite";
        std::mt19937 random(seed * 1000003u + static_cast<unsigned>(i));
        std::string damaged = bytes, what;
        Damage(damaged, random, what);
        WriteBytes(path, damaged);
        fs::copy_file(lastGoodSource, Engine::SqliteStore::LastGoodPath(path));
        std::fflush(stderr);
        const pid_t child = fork();
        if (child == 0) _exit(Open(path, before, lastGood));
        int status = 0;
        waitpid(child, &status, 0);
        const int outcome =
            WIFEXITED(status) && WEXITSTATUS(status) <= kBelowLastGood ? WEXITSTATUS(status) : kLockout;
        ++counts[outcome];
        if (outcome == kLockout || outcome == kSilentLoss)
            std::fprintf(stderr, "save_damage: damage %ld (%s): %s\n", i, what.c_str(),
                         outcome == kLockout ? "locked out" : "lost progress without a word");
    }
    fs::remove_all(dir);
    std::printf(
        "save-damage: %ld damages: %ld lockouts, %ld silent losses, %ld below last good (told), "
        "%ld repaired (told), %ld untouched\n",
        count, counts[kLockout], counts[kSilentLoss], counts[kBelowLastGood], counts[kRepaired],
        counts[kUntouched]);
    return counts[kLockout] == 0 && counts[kSilentLoss] == 0 ? 0 : 1;
}
