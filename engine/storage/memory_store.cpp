/*
 * Keeps the entries in an ordered map and undoes a failed group of writes by putting back a full
 * copy.
 */
#include "engine/storage/memory_store.h"

namespace Engine {

const StoredValue* MemoryStore::Find(std::string_view key) const {
    // std::less<> lets the map compare a string_view directly, so Set builds a string only when it
    // inserts a new key.
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::Set(std::string_view key, StoredValue value) {
    // Checked first, so a refused float leaves the old value in place.
    CheckStorable(key, value);
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

void MemoryStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void MemoryStore::Atomically(const std::function<void()>& body) {
    auto before = values_;
    try {
        body();
    } catch (...) {
        // A nested call restores only to its own start; the rethrow then lets the outer call undo
        // the rest.
        values_ = std::move(before);
        throw;
    }
}

std::vector<StoredEntry> MemoryStore::Entries() const {
    std::vector<StoredEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        entries.push_back({key, value});
    }
    return entries;
}

}  // namespace Engine
