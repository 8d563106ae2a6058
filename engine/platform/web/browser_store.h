#pragma once
// The save in the browser's localStorage: every write reaches the page's
// storage before the frame ends, so closing the tab loses nothing shown as done.

#include <functional>
#include <memory>
#include <string>

#include "engine/storage/key_value_store.h"

namespace Engine {

/// Opens the save kept under keys starting with `prefix`. When the browser's
/// storage is blocked (private mode, disabled storage) or fills up, `warn` is
/// called once with the reason, then `refused` (for the player's notice), and
/// the game plays on from memory. A damaged item is told to `warn` alone.
std::unique_ptr<KeyValueStore> OpenBrowserStore(std::string prefix,
                                                std::function<void(const std::string&)> warn,
                                                std::function<void()> refused = {});

}  // namespace Engine
