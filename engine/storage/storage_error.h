#pragma once
// The one error type the save system throws for anything wrong with the save file.

#include <stdexcept>

namespace Engine {

/// The save file could not be opened, read or written. The message names the
/// file, says what was wrong and what the player or tester can do about it.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine
