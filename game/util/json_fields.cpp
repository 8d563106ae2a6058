#include "game/util/json_fields.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace Socketfall {

JsonFields::JsonFields(const nlohmann::json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path)) {
    if (!object_.is_object())
        throw ConfigError(file_ + ": " + (path_.empty() ? std::string("the file") : "field '" + path_ + "'") +
                          " must be a JSON object");
}

nlohmann::json JsonFields::ParseFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ConfigError(file + ": cannot be opened; check that the data folder is complete");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ConfigError(file + ": is not valid JSON (" + e.what() + ")");
    }
}

std::string JsonFields::FieldPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonFields::Fail(std::string_view key, const std::string& problem) const {
    throw ConfigError(file_ + ": field '" + FieldPath(key) + "' " + problem);
}

const nlohmann::json& JsonFields::Need(std::string_view key) const {
    auto it = object_.find(key);
    if (it == object_.end()) Fail(key, "is missing");
    return *it;
}

std::string JsonFields::String(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_string()) Fail(key, "must be a string, not " + v.dump());
    return v.get<std::string>();
}
std::string JsonFields::String(std::string_view key, std::string fallback) const {
    return Has(key) ? String(key) : std::move(fallback);
}

bool JsonFields::Bool(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_boolean()) Fail(key, "must be true or false, not " + v.dump());
    return v.get<bool>();
}
bool JsonFields::Bool(std::string_view key, bool fallback) const {
    return Has(key) ? Bool(key) : fallback;
}

int JsonFields::Int(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_number_integer()) Fail(key, "must be a whole number, not " + v.dump());
    const auto value = v.get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) Fail(key, "is out of range: " + v.dump());
    return static_cast<int>(value);
}
int JsonFields::Int(std::string_view key, int fallback) const {
    return Has(key) ? Int(key) : fallback;
}

float JsonFields::Float(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_number()) Fail(key, "must be a number, not " + v.dump());
    // A double beyond float's range has no float value (the conversion is undefined).
    const double value = v.get<double>();
    if (std::abs(value) > double(std::numeric_limits<float>::max()))
        Fail(key, "is out of range: " + v.dump());
    return static_cast<float>(value);
}
float JsonFields::Float(std::string_view key, float fallback) const {
    return Has(key) ? Float(key) : fallback;
}

namespace {
template <int N>
glm::vec<N, float> ReadVector(const JsonFields& fields, const nlohmann::json& v, std::string_view key) {
    if (!v.is_array() || v.size() != N ||
        !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number(); }))
        fields.Fail(key, "must be an array of " + std::to_string(N) + " numbers, not " + v.dump());
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i) out[i] = v[static_cast<size_t>(i)].template get<float>();
    return out;
}
}  // namespace

glm::vec2 JsonFields::Vec2(std::string_view key) const {
    return ReadVector<2>(*this, Need(key), key);
}
glm::vec3 JsonFields::Vec3(std::string_view key) const {
    return ReadVector<3>(*this, Need(key), key);
}
glm::vec3 JsonFields::Vec3(std::string_view key, glm::vec3 fallback) const {
    return Has(key) ? Vec3(key) : fallback;
}

glm::vec4 JsonFields::Color(std::string_view key) const {
    const std::string text = String(key);
    const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) Fail(key, "must be a colour written #RRGGBB or #RRGGBBAA, not \"" + text + "\"");
    auto channel = [&](size_t at) {
        return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}
glm::vec4 JsonFields::Color(std::string_view key, glm::vec4 fallback) const {
    return Has(key) ? Color(key) : fallback;
}

const nlohmann::json& JsonFields::Array(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_array()) Fail(key, "must be an array, not " + v.dump());
    return v;
}

JsonFields JsonFields::Element(std::string_view arrayKey, size_t index) const {
    const auto& element = Array(arrayKey)[index];
    return JsonFields(element, file_, FieldPath(arrayKey) + "[" + std::to_string(index) + "]");
}

JsonFields JsonFields::Object(std::string_view key) const {
    return JsonFields(Need(key), file_, FieldPath(key));
}

}  // namespace Socketfall
