#pragma once
// The pools of ready-made objects. Row i of the pool data serves the pool whose
// value is i, and carries the member's name, so the order never changes.

#include <array>
#include <cstdint>
#include <string_view>

namespace Corvanta::Managers {

enum class PoolID : int32_t {
    Currency = 0,
    CurrencyDropElement = 1,
    CurrencyText = 2,
    Poke = 3,
    Poof = 4,
    Hammer = 5,
};

/// Number of PoolID members.
inline constexpr int kPoolIdCount = 6;

/// The member's name as spelled in the code ("Poke"); pool rows are named after it.
constexpr std::string_view PoolIdName(PoolID id) {
    constexpr std::array<std::string_view, kPoolIdCount> names = {
        "Currency", "CurrencyDropElement", "CurrencyText", "Poke", "Poof", "Hammer"};
    const auto index = static_cast<int>(id);
    return index >= 0 && index < kPoolIdCount ? names[static_cast<size_t>(index)] : std::string_view("?");
}

}  // namespace Corvanta::Managers
