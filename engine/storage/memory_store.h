#pragma once
// A save that lives only as long as the process: for tests and `--memory-store` runs.

#include <map>

#include "engine/storage/key_value_store.h"

namespace Engine {

/// KeyValueStore kept in memory only; nothing survives the object.
class MemoryStore final : public KeyValueStore {
public:
    /// The value under `key` or nullptr; valid until the next write to this store.
    const StoredValue* Find(std::string_view key) const override;
    /// Stores a copy in memory; throws std::invalid_argument for a non-finite float.
    void Set(std::string_view key, StoredValue value) override;
    /// Forgets `key`; a missing key is not an error.
    void DeleteKey(std::string_view key) override;
    /// Forgets every key.
    void DeleteAll() override { values_.clear(); }
    /// Copies of every entry, sorted by key.
    std::vector<StoredEntry> Entries() const override;
    /// Restores the values as they were if `body` throws.
    void Atomically(const std::function<void()>& body) override;

private:
    std::map<std::string, StoredValue, std::less<>> values_;
};

}  // namespace Engine
