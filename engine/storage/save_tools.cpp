/*
 * Prints a key-value store as JSON and turns text edits into store writes. An edit goes through
 * two stages: its text is parsed into a checked Assignment without touching the store, and only
 * then does Apply write it. The batch form finishes the first stage for its whole list before
 * starting the second, so a bad last edit stops the first one from being written too.
 */
#include "engine/storage/save_tools.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace Engine {

namespace {

[[noreturn]] void ThrowBadAssignment(std::string_view text, std::string_view fault) {
    throw std::invalid_argument("bad assignment '" + std::string(text) + "': " + std::string(fault) +
                                "; use KEY=int:N, KEY=float:X, KEY=string:TEXT or KEY=delete");
}

// The shortest decimal that reads back as the same float, held as a double so the JSON
// shows "0.1" rather than the double nearest the float (0.10000000149011612).
double ShortestDecimal(float value) {
    // The shortest form of a float takes at most about 15 characters, as in -1.1754944e-38, so the
    // buffer cannot run out and the result code needs no test.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    double shortest = 0.0;
    std::from_chars(digits, result.ptr, shortest);
    return shortest;
}

// Accepts `digits` only if the number uses up all of it: "12x" stops at the x and is refused.
// from_chars also takes no leading space or plus sign, so "+5" fails as well.
template <class Number>
Number ParseNumber(std::string_view text, std::string_view digits, const char* typeName) {
    if (digits.empty()) {
        ThrowBadAssignment(text, std::string("missing ") + typeName + " value");
    }
    Number value{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Tested before the general error so that 2147483648 given as an int is reported as too large,
    // not as malformed.
    if (error == std::errc::result_out_of_range) {
        ThrowBadAssignment(text, std::string(typeName) + " value '" + std::string(digits) +
                                     "' is out of range" +
                                     (std::is_integral_v<Number> ? " (32-bit signed)" : ""));
    }
    if (error != std::errc() || end != digits.data() + digits.size()) {
        ThrowBadAssignment(text, "'" + std::string(digits) + "' is not a valid " + typeName);
    }
    return value;
}

}  // namespace

std::string EntriesToJson(const KeyValueStore& store) {
    nlohmann::json object = nlohmann::json::object();
    for (const StoredEntry& entry : store.Entries()) {
        // Indexing creates a null slot for the key, which becomes an object when its type name is
        // assigned below.
        nlohmann::json& slot = object[entry.key];
        if (const auto* number = std::get_if<int32_t>(&entry.value)) {
            slot["int"] = *number;
        } else if (const auto* real = std::get_if<float>(&entry.value)) {
            slot["float"] = ShortestDecimal(*real);
        } else {
            // std::get throws if the value is not a string, so a type added to StoredValue needs
            // its own branch above.
            slot["string"] = std::get<std::string>(entry.value);
        }
    }
    // Saved strings are bytes; show bad UTF-8 as U+FFFD instead of refusing to print the save.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// One checked edit, ready to apply: a value to set, or none for a delete.
struct Assignment {
    std::string key;
    std::optional<StoredValue> value;
};

// Splits at the first '=' and then at the first ':' after it, so "Name=string:a=b:c" gives key
// Name and text "a=b:c". A key therefore cannot contain '='.
Assignment ParseAssignment(std::string_view text) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        ThrowBadAssignment(text, "no '='");
    }
    const std::string_view key = text.substr(0, equals);
    const std::string_view rest = text.substr(equals + 1);
    if (key.empty()) {
        ThrowBadAssignment(text, "empty key");
    }
    // Matches only the bare word; "K=string:delete" stores the text "delete".
    if (rest == "delete") {
        return {std::string(key), std::nullopt};
    }
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        ThrowBadAssignment(text, "expected TYPE:VALUE or 'delete' after '='");
    }
    const std::string_view type = rest.substr(0, colon);
    if (type != "int" && type != "float" && type != "string") {
        ThrowBadAssignment(text, "unknown type '" + std::string(type) + "'");
    }
    const std::string_view payload = rest.substr(colon + 1);
    if (type == "int") {
        return {std::string(key), StoredValue{ParseNumber<int32_t>(text, payload, "int")}};
    }
    if (type == "float") {
        const float value = ParseNumber<float>(text, payload, "float");
        // from_chars reads "inf" and "nan" without an error, so they have to be refused here.
        if (!std::isfinite(value)) {
            ThrowBadAssignment(text, "float value must be finite");
        }
        return {std::string(key), StoredValue{value}};
    }
    // Only string is left. An empty payload is valid here, unlike for numbers: "K=string:" stores
    // an empty string.
    return {std::string(key), StoredValue{std::string(payload)}};
}

void Apply(KeyValueStore& store, const Assignment& assignment) {
    if (assignment.value) {
        store.Set(assignment.key, *assignment.value);
    } else {
        store.DeleteKey(assignment.key);
    }
}

}  // namespace

void ApplyAssignment(KeyValueStore& store, std::string_view text) {
    Apply(store, ParseAssignment(text));
}

void ApplyAssignments(KeyValueStore& store, const std::vector<std::string>& texts,
                      const AssignmentCheck& check) {
    std::vector<Assignment> parsed;
    parsed.reserve(texts.size());
    for (const std::string& text : texts) {
        parsed.push_back(ParseAssignment(text));
        // Deletes carry no value to judge, so they skip the check.
        if (!check || !parsed.back().value) continue;
        if (const std::string problem = check(parsed.back().key, *parsed.back().value); !problem.empty()) {
            std::string message = "bad assignment '" + text;
            message += "': ";
            message += problem;
            throw std::invalid_argument(message);
        }
    }
    // Edits run in list order, so the last one for a key wins: "A=int:1" followed by "A=delete"
    // leaves no A. An exception from a write must leave this body, since that is what makes the
    // store undo the earlier edits.
    store.Atomically([&] {
        for (const Assignment& assignment : parsed) {
            Apply(store, assignment);
        }
    });
}

}  // namespace Engine
