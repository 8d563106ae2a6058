#pragma once
// What the game's command line offers testers for looking at and editing a save.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/key_value_store.h"

namespace Engine {

/// Every entry of `store` as one JSON object, keys sorted, each value tagged with its type:
/// {"Currency0":{"int":40},"Vol":{"float":0.5}}. Floats are printed so they read back exactly.
std::string EntriesToJson(const KeyValueStore& store);

/// Applies one tester edit to `store`: KEY=int:N, KEY=float:X, KEY=string:TEXT (TEXT may hold
/// '=' and ':') or KEY=delete. Throws std::invalid_argument naming the fault and the accepted forms.
void ApplyAssignment(KeyValueStore& store, std::string_view text);

/// Why a value may not be stored under a key (empty when it may): the game's own rules for its keys.
using AssignmentCheck = std::function<std::string(std::string_view key, const StoredValue& value)>;

/// Checks every edit first (throwing as ApplyAssignment does, before any write; also when `check`
/// names a problem with the value), then applies them all in one transaction: a crash leaves
/// either all of them or none.
void ApplyAssignments(KeyValueStore& store, const std::vector<std::string>& texts,
                      const AssignmentCheck& check = {});

}  // namespace Engine
