#pragma once
// The pools of ready-made objects. Row i of the pool data serves the pool whose
// value is i, and carries the member's name, so the order never changes.

#include <cstdint>
#include <string_view>

#include "game/util/name_table.h"

namespace Corvanta::Managers {

enum class PoolID : int32_t {
    Currency = 0,
    CurrencyDropElement = 1,
    CurrencyText = 2,
    Poke = 3,
    Poof = 4,
    Hammer = 5,
};

/// The members' names as spelled in the code, in value order (Hammer is the last member).
inline constexpr auto kPoolIdNames = Corvanta::Utility::MakeNameTable<PoolID, PoolID::Hammer>(
    {"Currency", "CurrencyDropElement", "CurrencyText", "Poke", "Poof", "Hammer"}, "?");

/// Number of PoolID members.
inline constexpr int kPoolIdCount = static_cast<int>(kPoolIdNames.size());

/// The member's name as spelled in the code ("Poke"); pool rows are named after it.
constexpr std::string_view PoolIdName(PoolID id) {
    return kPoolIdNames.Name(id);
}

}  // namespace Corvanta::Managers
