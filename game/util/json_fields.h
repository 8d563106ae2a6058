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

/// A JSON object together with where it came from, for error messages.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string file, std::string path = "");

    /// Reads and parses a whole file; throws ConfigError naming it when it can't.
    static nlohmann::json ParseFile(const std::string& file);

    bool Has(std::string_view key) const { return object_.contains(key); }
    std::string String(std::string_view key) const;
    std::string String(std::string_view key, std::string fallback) const;
    bool Bool(std::string_view key) const;
    bool Bool(std::string_view key, bool fallback) const;
    int Int(std::string_view key) const;
    int Int(std::string_view key, int fallback) const;
    float Float(std::string_view key) const;
    float Float(std::string_view key, float fallback) const;
    glm::vec2 Vec2(std::string_view key) const;
    glm::vec3 Vec3(std::string_view key) const;
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback) const;
    /// "#RRGGBB" or "#RRGGBBAA".
    glm::vec4 Color(std::string_view key) const;
    glm::vec4 Color(std::string_view key, glm::vec4 fallback) const;
    /// An array member; each element is handed out as a JsonFields with its index in the path.
    const nlohmann::json& Array(std::string_view key) const;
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
