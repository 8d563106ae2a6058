/*
 * Turns authored JSON into typed values, and turns whatever is wrong with it into a ConfigError
 * naming the file and the dotted path of the field. ParseFile checks, reads and parses a file. A
 * JsonFields wraps one object of the result, and Object and Element make readers for nested
 * objects with a longer path. The getters look the key up through Need, check the type and then
 * the range or shape, and only then convert. Overloads with a fallback use it just for an absent
 * key: a present value of the wrong type, null included, still fails.
 */
#include "game/util/json_fields.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/util/json_limits.h"

namespace Socketfall {

// Only a reference to `object` is kept, so the parsed document must outlive this reader and the
// readers made from it.
JsonFields::JsonFields(const nlohmann::json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path)) {
    // The message uses the members because the parameters have already been moved from. An empty
    // path means the root object, reported as "the file".
    if (!object_.is_object())
        throw ConfigError(file_ + ": " + (path_.empty() ? std::string("the file") : "field '" + path_ + "'") +
                          " must be a JSON object");
}

void JsonFields::CheckDataFile(const std::string& file) {
    namespace fs = std::filesystem;
    // With an error code, a missing file gives a status to test instead of a filesystem exception,
    // so the caller gets a ConfigError.
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!fs::exists(status))
        throw ConfigError(file + ": cannot be opened; check that the data folder is complete");
    if (fs::is_directory(status)) throw ConfigError(file + ": is a folder, not a data file");
    // A FIFO or a device would block or never end.
    if (!fs::is_regular_file(status)) throw ConfigError(file + ": is not a regular file");
    // If the size can't be read, the limit is skipped and opening the file decides. Exactly
    // kMaxDataFileBytes (1048576) is accepted; one byte more is refused.
    const auto size = fs::file_size(file, error);
    if (!error && size > kMaxDataFileBytes)
        throw ConfigError(file + ": is " + std::to_string(size) + " bytes; data files may be at most " +
                          std::to_string(kMaxDataFileBytes));
}

nlohmann::json JsonFields::ParseFile(const std::string& file) {
    CheckDataFile(file);
    // Binary mode passes the bytes on unchanged, so the byte position in a parse error matches the
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ConfigError(file + ": cannot be opened; check that the data folder is complete");
    std::stringstream text;
    // An empty file sets the fail bit on `text`, but str() still returns an empty string, which
    // the parser then refuses as invalid JSON.
    text << in.rdbuf();
    nlohmann::json doc;
    std::string problem;
    if (!ParseLimitedJson(text.str(), doc, problem)) throw ConfigError(file + ": " + problem);
    return doc;
}

// Path "stages[0]" with key "depth" gives "stages[0].depth"; at the root the key stands alone.
std::string JsonFields::FieldPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonFields::Fail(std::string_view key, const std::string& problem) const {
    throw ConfigError(file_ + ": field '" + FieldPath(key) + "' " + problem);
}

// Returns a reference into the document, not a copy. Fail never returns, so the iterator is valid
// when it is dereferenced.
const nlohmann::json& JsonFields::Need(std::string_view key) const {
    auto it = object_.find(key);
    if (it == object_.end()) Fail(key, "is missing");
    return *it;
}

std::string JsonFields::String(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_string()) Fail(key, "must be a string, not " + ShortJson(v));
    return v.get<std::string>();
}
std::string JsonFields::String(std::string_view key, std::string fallback) const {
    return Has(key) ? String(key) : std::move(fallback);
}

bool JsonFields::Bool(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_boolean()) Fail(key, "must be true or false, not " + ShortJson(v));
    return v.get<bool>();
}
bool JsonFields::Bool(std::string_view key, bool fallback) const {
    return Has(key) ? Bool(key) : fallback;
}

int JsonFields::Int(std::string_view key, int min, int max) const {
    const auto& v = Need(key);
    // Tests how the number was written, not its value: 3.0 is stored as floating point and
    // refused, while 3 is accepted.
    if (!v.is_number_integer()) Fail(key, "must be a whole number, not " + ShortJson(v));
    // Unsigned values above int64 would wrap when read as signed; a value the
    // parser stored unsigned (any one not negative) still has to reach `min`.
    const bool inRange = v.is_number_unsigned()
                             ? v.get<uint64_t>() <= static_cast<uint64_t>(max) &&
                                   (min <= 0 || v.get<uint64_t>() >= static_cast<uint64_t>(min))
                             : v.get<int64_t>() >= min && v.get<int64_t>() <= max;
    if (!inRange)
        Fail(key, "must be between " + std::to_string(min) + " and " + std::to_string(max) + ", not " +
                      ShortJson(v));
    return v.get<int>();
}
int JsonFields::Int(std::string_view key, int fallback, int min, int max) const {
    return Has(key) ? Int(key, min, max) : fallback;
}

namespace {
// Stream formatting keeps limits short: 0.5 prints as "0.5", where std::to_string would give
// "0.500000".
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The value as a float when it is a finite number inside [min, max]; fails naming the field otherwise.
float RangedFloat(const JsonFields& fields, std::string_view key, const nlohmann::json& v, float min,
                  float max, const std::string& what) {
    if (!v.is_number()) fields.Fail(key, "must be " + what + ", not " + ShortJson(v));
    const double value = v.get<double>();
    // Compared as double, before narrowing. With a limit of 1e6, 1000000.01 is refused here, but
    // as a float it would round to 1000000 and pass.
    if (!std::isfinite(value) || value < static_cast<double>(min) || value > static_cast<double>(max))
        fields.Fail(key, "must hold numbers between " + Number(min) + " and " + Number(max) + ", not " +
                             ShortJson(v));
    return static_cast<float>(value);
}

template <int N>
glm::vec<N, float> ReadVector(const JsonFields& fields, const nlohmann::json& v, std::string_view key,
                              float limit) {
    // The shape is checked before any component is read, so a wrong length or a non-number element
    // quotes the array itself. A component out of range is quoted alone, under the array's key
    // without an index.
    if (!v.is_array() || v.size() != N ||
        !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number(); }))
        fields.Fail(key, "must be an array of " + std::to_string(N) + " numbers, not " + ShortJson(v));
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i)
        out[i] = RangedFloat(fields, key, v[static_cast<size_t>(i)], -limit, limit, "a number");
    return out;
}
}  // namespace

int JsonFields::Int(std::string_view key) const {
    return Int(key, INT32_MIN, INT32_MAX);
}
int JsonFields::Int(std::string_view key, int fallback) const {
    return Int(key, fallback, INT32_MIN, INT32_MAX);
}
float JsonFields::Float(std::string_view key) const {
    return Float(key, -kDefaultNumberLimit, kDefaultNumberLimit);
}
// The number of arguments picks the meaning for Int and Float: one number after the key is a
// fallback, two are a range, three are a fallback followed by a range. Swapping a one-number call
// for a two-number one makes the field required.
float JsonFields::Float(std::string_view key, float fallback) const {
    return Float(key, fallback, -kDefaultNumberLimit, kDefaultNumberLimit);
}
glm::vec2 JsonFields::Vec2(std::string_view key) const {
    return Vec2(key, kDefaultNumberLimit);
}
glm::vec3 JsonFields::Vec3(std::string_view key) const {
    return Vec3(key, kDefaultNumberLimit);
}
glm::vec3 JsonFields::Vec3(std::string_view key, glm::vec3 fallback) const {
    return Vec3(key, fallback, kDefaultNumberLimit);
}

float JsonFields::Float(std::string_view key, float min, float max) const {
    return RangedFloat(*this, key, Need(key), min, max, "a number");
}
// The fallback is returned as given, without a range check.
float JsonFields::Float(std::string_view key, float fallback, float min, float max) const {
    return Has(key) ? Float(key, min, max) : fallback;
}

glm::vec2 JsonFields::Vec2(std::string_view key, float limit) const {
    return ReadVector<2>(*this, Need(key), key, limit);
}
glm::vec3 JsonFields::Vec3(std::string_view key, float limit) const {
    return ReadVector<3>(*this, Need(key), key, limit);
}
// A float after the key is a limit and a vec3 is a fallback; glm's conversion from one scalar is
// explicit, so the two don't mix.
glm::vec3 JsonFields::Vec3(std::string_view key, glm::vec3 fallback, float limit) const {
    return Has(key) ? Vec3(key, limit) : fallback;
}

glm::vec4 JsonFields::Color(std::string_view key) const {
    const std::string text = String(key);
    // The length is tested before text[0] is read, and the search starts at 1 to skip the '#'.
    // Once this holds, std::stoi below sees two hex digits each time and can't throw.
    const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                         text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) Fail(key, "must be a colour written #RRGGBB or #RRGGBBAA, not " + ShortQuote(text));
    auto channel = [&](size_t at) {
        return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    // "#FF8000" gives 255/255 = 1, 128/255 ≈ 0.502 and 0, with alpha 1 because there is no fourth
    // pair.
    return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}
glm::vec4 JsonFields::Color(std::string_view key, glm::vec4 fallback) const {
    return Has(key) ? Color(key) : fallback;
}

const nlohmann::json& JsonFields::Array(std::string_view key) const {
    const auto& v = Need(key);
    if (!v.is_array()) Fail(key, "must be an array, not " + ShortJson(v));
    return v;
}

// A value that isn't an array fails on its type first; exactly `maxSize` entries pass.
const nlohmann::json& JsonFields::Array(std::string_view key, size_t maxSize) const {
    const auto& v = Array(key);
    if (v.size() > maxSize)
        Fail(key, "holds " + std::to_string(v.size()) + " entries; at most " + std::to_string(maxSize) +
                      " are allowed");
    return v;
}

// `index` must be below the array's size, since operator[] on a const array does no bounds check.
// The element must itself be an object, or the constructor throws with a path such as "stages[2]";
// read arrays of plain values through Array.
JsonFields JsonFields::Element(std::string_view arrayKey, size_t index) const {
    const auto& element = Array(arrayKey)[index];
    return JsonFields(element, file_, FieldPath(arrayKey) + "[" + std::to_string(index) + "]");
}

// A missing key fails in Need, and a value that isn't an object fails in the constructor, both
// with the full path.
JsonFields JsonFields::Object(std::string_view key) const {
    return JsonFields(Need(key), file_, FieldPath(key));
}

}  // namespace Socketfall
