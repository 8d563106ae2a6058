/*
 * Refuses output paths that would land on the save, on the game's data or on another output, and
 * keeps note of writes that failed. CheckOutputPaths takes the given outputs one after another and
 * throws at the first clash; its helpers compare resolved paths rather than the text the user
 * typed. ReportOutputFailure and AnyOutputFailed share one flag for the whole process, which
 * nothing here sets back.
 */
#include "app/output_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/storage/sqlite_store.h"

namespace Socketfall {

namespace fs = std::filesystem;

namespace {

// The path with every link and "..", as far as it exists, resolved: two names for one file
// compare equal.
fs::path Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    // When the links cannot be resolved, the path is only made absolute and tidied as text, so
    // there is still something to compare.
    return error ? fs::absolute(path).lexically_normal() : resolved;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    if (Resolved(a) == Resolved(b)) return true;
    std::error_code error;
    // Catches what resolved names cannot show, such as two hard links to one file. An error, as
    // when neither file exists yet, counts as different files.
    return fs::equivalent(a, b, error) && !error;
}

bool Inside(const fs::path& file, const fs::path& folder) {
    const fs::path resolvedFolder = Resolved(folder);
    // For the folder /g/data, /g/data/a.json gives "a.json" and is inside, while /g/save.db gives
    // "../save.db" and is not. An empty result means that no relative path exists.
    const fs::path relative = Resolved(file).lexically_relative(resolvedFolder);
    return !relative.empty() && *relative.begin() != ".." && !relative.is_absolute();
}

// Which of the save's own files `output` is, or empty.
std::string SaveFileHit(const fs::path& output, const fs::path& save) {
    for (const fs::path& file : Engine::SqliteStore::SaveFiles(save)) {
        if (SameFile(output, file)) return file.string();
    }
    // The dated copies a damaged save is kept as.
    const fs::path resolved = Resolved(output);
    const fs::path resolvedSave = Resolved(save);
    if (resolved.parent_path() == resolvedSave.parent_path() &&
        resolved.filename().string().starts_with(resolvedSave.filename().string() + ".damaged-"))
        return resolved.string();
    return {};
}

// A file of the game's data the game reads: a level, a setting, a sound, a font. Other files a
// test run leaves in a copy of the data folder (its own recordings) are not.
bool IsDataFile(const fs::path& output, const fs::path& dataDir) {
    if (!Inside(output, dataDir)) return false;
    // The resolved name decides, so a link called out.log that leads to a level's .json counts as
    // data.
    const std::string extension = Resolved(output).extension().string();
    for (const char* read : {".json", ".wav", ".ogg", ".ttf", ".otf", ".sdf", ".png", ".md", ".txt"})
        if (extension == read) return true;
    return false;
}

bool& Failed() {
    static bool failed = false;
    return failed;
}

}  // namespace

void CheckOutputPaths(const CommandLine& cl, const fs::path& save, const std::string& dataDir) {
    if (cl.memoryStore && !cl.setSave.empty())
        throw UsageError(
            "--set-save edits the save file, and --memory-store plays without one; drop one of them");
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--events-log", &cl.eventsLog}, {"--record-input", &cl.recordInput}, {"--layout-log", &cl.layoutLog},
        {"--audio-out", &cl.audioOut},   {"--screenshot", &cl.screenshot},
    };
    std::vector<std::pair<const char*, fs::path>> given;
    for (const auto& [option, path] : outputs) {
        if (path->empty()) continue;
        const fs::path output(*path);
        if (!save.empty()) {
            if (const std::string hit = SaveFileHit(output, save); !hit.empty())
                throw UsageError(std::string(option) + " '" + *path + "' would overwrite the save ('" + hit +
                                 "'); write it somewhere else");
        }
        if (!dataDir.empty() && IsDataFile(output, dataDir))
            throw UsageError(std::string(option) + " '" + *path + "' would overwrite the game's data in '" +
                             dataDir + "'; write it somewhere else");
        // Compares with the earlier outputs only, which still covers each pair once; the output
        // joins the list after its own checks, so it does not clash with itself.
        for (const auto& [other, otherPath] : given) {
            if (SameFile(output, otherPath))
                throw UsageError(std::string(option) + " and " + other + " both write '" + *path +
                                 "'; give each its own file");
        }
        given.emplace_back(option, output);
    }
}

void ReportOutputFailure(const std::string& what, const std::string& path) {
    static std::set<std::string> told;
    Failed() = true;
    // The flag is set before this return, so repeats still count as failures. Writers call this
    // for line after line on a broken stream, and one message per output and path is enough.
    if (!told.insert(what + '\n' + path).second) return;
    const int cause = errno;
    std::fprintf(stderr, "socketfall: could not write %s '%s' (%s); playing on without it\n", what.c_str(),
                 path.c_str(), cause ? std::strerror(cause) : "write failed");
}

bool AnyOutputFailed() {
    return Failed();
}

}  // namespace Socketfall
