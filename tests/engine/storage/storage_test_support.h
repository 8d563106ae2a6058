#pragma once
// Shared by the storage tests: a scratch folder per test and values that stress each type.

#include <stdlib.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/storage/key_value_store.h"

namespace Engine::Testing {

/// A fresh folder under the system temp dir, removed with everything in it on destruction.
class TempSaveDir {
public:
    TempSaveDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sf_storage_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("mkdtemp failed for " + pattern);
        }
        path_ = pattern;
    }
    ~TempSaveDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempSaveDir(const TempSaveDir&) = delete;
    TempSaveDir& operator=(const TempSaveDir&) = delete;

    /// `name` inside the folder (not created).
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Entries at the edges of each type, sorted by key as Entries() must list them.
inline std::vector<StoredEntry> EdgeEntries() {
    return {
        {"", StoredValue{int32_t{3}}},
        {"Currency0", StoredValue{int32_t{40}}},
        {"EmptyText", StoredValue{std::string()}},
        {"IntMax", StoredValue{std::numeric_limits<int32_t>::max()}},
        {"IntMin", StoredValue{std::numeric_limits<int32_t>::min()}},
        {"LevelList", StoredValue{std::string(R"({"levels":[0,1,2]})")}},
        {"Long", StoredValue{std::string(70000, 'x')}},
        {"NegZero", StoredValue{-0.0f}},
        {"Odd\tKey=:", StoredValue{std::string("a=b:c\n\"q\" \xc3\xa9")}},
        {"Tiny", StoredValue{std::numeric_limits<float>::denorm_min()}},
        {"Vol", StoredValue{0.1f}},
        {"Widest", StoredValue{-FLT_MAX}},
        {"WithNul", StoredValue{std::string("a\0b", 3)}},
    };
}

/// Entries as text with floats in hex, so a lost sign of zero or a rounded bit shows in a diff.
inline std::vector<std::string> Describe(const std::vector<StoredEntry>& entries) {
    std::vector<std::string> lines;
    for (const StoredEntry& entry : entries) {
        std::string line = "'" + entry.key + "' = ";
        if (const auto* number = std::get_if<int32_t>(&entry.value)) {
            line += "int " + std::to_string(*number);
        } else if (const auto* real = std::get_if<float>(&entry.value)) {
            char hex[64];
            std::snprintf(hex, sizeof(hex), "float %a", static_cast<double>(*real));
            line += hex;
        } else {
            line += "string '" + std::get<std::string>(entry.value) + "'";
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace Engine::Testing
