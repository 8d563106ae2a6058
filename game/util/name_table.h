#pragma once
// One helper for the game's enum-to-name tables (events, pools, plug shapes):
// the names in value order, checked at compile time. A table whose length does
// not match the enum (up to its `Last` member), or with an empty or repeated
// name, does not compile.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace Corvanta::Utility {

template <class Enum, size_t N>
class NameTable {
public:
    /// Use MakeNameTable, which checks the length against the enum.
    consteval NameTable(const std::array<std::string_view, N>& names, std::string_view unknown)
        : names_(names), unknown_(unknown) {
        for (size_t i = 0; i < N; ++i) {
            if (names_[i].empty()) throw "a name table has an empty name";
            for (size_t j = 0; j < i; ++j)
                if (names_[i] == names_[j]) throw "a name table names two members alike";
        }
    }

    /// Number of members.
    static constexpr size_t size() { return N; }
    /// The member's name, or the table's "unknown" text for a value outside the enum.
    constexpr std::string_view Name(Enum value) const {
        const auto index = static_cast<long long>(value);
        return index >= 0 && index < static_cast<long long>(N) ? names_[static_cast<size_t>(index)]
                                                               : unknown_;
    }
    /// The member spelled exactly `name`, or nothing.
    constexpr std::optional<Enum> FromName(std::string_view name) const {
        for (size_t i = 0; i < N; ++i)
            if (names_[i] == name) return static_cast<Enum>(i);
        return std::nullopt;
    }
    /// The names in value order.
    constexpr const std::array<std::string_view, N>& Names() const { return names_; }

private:
    std::array<std::string_view, N> names_;
    std::string_view unknown_;
};

/// A table for an enum whose members run 0, 1, ... up to `Last`, named in
/// value order; one name too many or too few stops the build.
template <class Enum, Enum Last, size_t N>
consteval NameTable<Enum, N> MakeNameTable(const std::string_view (&names)[N], std::string_view unknown) {
    static_assert(static_cast<size_t>(Last) + 1 == N,
                  "the name table must name every member of the enum, in value order, up to its last member");
    std::array<std::string_view, N> copy{};
    for (size_t i = 0; i < N; ++i) copy[i] = names[i];
    return NameTable<Enum, N>(copy, unknown);
}

}  // namespace Corvanta::Utility
