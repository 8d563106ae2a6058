#pragma once
// Reading authored JSON with errors that say which file and field were wrong.

#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/util/config_error.h"

namespace Socketfall {

/// The range of a number read without a range of its own: ±one million.
inline constexpr float kDefaultNumberLimit = 1e6f;
/// Largest data file read (config or level), bytes.
inline constexpr size_t kMaxDataFileBytes = 1 << 20;

/// A JSON object together with where it came from, for error messages.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string file, std::string path = "");

    /// Reads and parses a whole file; throws ConfigError naming it when it can't: missing,
    /// not a regular file, larger than kMaxDataFileBytes, not JSON, nested deeper than
    /// kMaxJsonDepth, or holding a number too large for a double.
    static nlohmann::json ParseFile(const std::string& file);
    /// The checks of ParseFile that need no reading: there, a regular file, not too large.
    static void CheckDataFile(const std::string& file);

    bool Has(std::string_view key) const { return object_.contains(key); }
    std::string String(std::string_view key) const;
    std::string String(std::string_view key, std::string fallback) const;
    bool Bool(std::string_view key) const;
    bool Bool(std::string_view key, bool fallback) const;
    /// Every number has a range: outside [min, max] is refused naming the field. Without
    /// one, whole numbers must fit in 32 bits and other numbers within ±kDefaultNumberLimit.
    int Int(std::string_view key) const;
    int Int(std::string_view key, int fallback) const;
    float Float(std::string_view key) const;
    float Float(std::string_view key, float fallback) const;
    glm::vec2 Vec2(std::string_view key) const;
    glm::vec3 Vec3(std::string_view key) const;
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback) const;
    int Int(std::string_view key, int min, int max) const;
    int Int(std::string_view key, int fallback, int min, int max) const;
    float Float(std::string_view key, float min, float max) const;
    float Float(std::string_view key, float fallback, float min, float max) const;
    /// Each component within [-limit, limit].
    glm::vec2 Vec2(std::string_view key, float limit) const;
    glm::vec3 Vec3(std::string_view key, float limit) const;
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback, float limit) const;
    /// "#RRGGBB" or "#RRGGBBAA".
    glm::vec4 Color(std::string_view key) const;
    glm::vec4 Color(std::string_view key, glm::vec4 fallback) const;
    /// An array member; each element is handed out as a JsonFields with its index in the path.
    const nlohmann::json& Array(std::string_view key) const;
    /// An array member of at most `maxSize` elements.
    const nlohmann::json& Array(std::string_view key, size_t maxSize) const;
    JsonFields Element(std::string_view arrayKey, size_t index) const;
    JsonFields Object(std::string_view key) const;

    /// Throws ConfigError: "<file>: field '<path.key>' <problem>".
    [[noreturn]] void Fail(std::string_view key, const std::string& problem) const;
    const std::string& File() const { return file_; }

private:
    const nlohmann::json& Need(std::string_view key) const;
    std::string FieldPath(std::string_view key) const;

    const nlohmann::json& object_;
    std::string file_;
    std::string path_;
};

}  // namespace Socketfall
