#pragma once
// The stored play order: catalogue indices, saved under "LevelList" as {"levels":[0,1,2]}.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvanta::Managers::Scene {

struct LevelList {
    std::vector<int32_t> levels;

    /// The saved form: no spaces, no line breaks.
    std::string ToJson() const;
    /// Reads any JSON object whose "levels" member is an array of 32-bit integers.
    /// On failure returns false and says what was wrong in `error`.
    static bool FromJson(std::string_view text, LevelList& out, std::string& error);
    /// Why this list cannot be a play order over a catalogue of `catalogueLength` levels
    /// (empty, an entry outside 0..length-1, or an entry twice), or empty when it can.
    std::string Problem(int32_t catalogueLength) const;
};

}  // namespace Corvanta::Managers::Scene
