#pragma once
// Limits on JSON read from files and from the save: how deep it may nest, and how much of
// a value an error message may quote.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Socketfall {

/// Deepest nesting of arrays and objects accepted anywhere; the game's data needs four.
inline constexpr size_t kMaxJsonDepth = 32;
/// Longest piece of a value that an error message quotes.
inline constexpr size_t kMaxQuotedChars = 40;

/// Parses `text` into `out`, refusing nesting deeper than `maxDepth` and numbers too large
/// for a double. On failure returns false and sets `error` to one line saying what is wrong
/// and where ("field 'stages[0].depth' holds the number 1e400, too large for a number").
bool ParseLimitedJson(std::string_view text, nlohmann::json& out, std::string& error,
                      size_t maxDepth = kMaxJsonDepth);

/// `text` in double quotes, cut to kMaxQuotedChars with "..." and with control bytes shown as '?'.
std::string ShortQuote(std::string_view text);
/// The JSON text of `value`, cut to kMaxQuotedChars with "...".
std::string ShortJson(const nlohmann::json& value);

}  // namespace Socketfall
