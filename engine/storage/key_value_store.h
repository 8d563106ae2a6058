#pragma once
// The game's save: typed values by key ("Level", "Currency0", "SoundFxState", ...).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

/// One saved value. The variant index doubles as the type tag written to disk,
/// so the order of the alternatives must never change.
using StoredValue = std::variant<int32_t, float, std::string>;

/// A key and its value, as listed by KeyValueStore::Entries().
struct StoredEntry {
    /// Any bytes; the empty key is allowed.
    std::string key;
    /// The value with its type.
    StoredValue value;

    /// Same key and same typed value (floats compare as numbers, so 0 equals -0).
    friend bool operator==(const StoredEntry&, const StoredEntry&) = default;
};

/// Typed key-value store. A key holds exactly one value: setting it with
/// another type replaces it, and reading it as another type gives the fallback.
/// Not thread-safe: use it from the main thread only.
class KeyValueStore {
public:
    /// Backends release their files or memory here.
    virtual ~KeyValueStore() = default;

    /// The value stored under `key`, or nullptr. Owned by the store; valid until the next write.
    virtual const StoredValue* Find(std::string_view key) const = 0;
    /// Stores `value` under `key`, replacing any value of any type. Throws
    /// std::invalid_argument for a float that is not finite (NaN or infinity).
    virtual void Set(std::string_view key, StoredValue value) = 0;
    /// Removes `key` if present; a missing key is not an error.
    virtual void DeleteKey(std::string_view key) = 0;
    /// Removes every key.
    virtual void DeleteAll() = 0;
    /// Every stored entry, sorted by key (byte order).
    virtual std::vector<StoredEntry> Entries() const = 0;
    /// Folds recent writes into the main file. The game calls it where a short
    /// pause goes unseen (level end, pause); backends without such upkeep ignore it.
    virtual void Checkpoint() {}
    /// Runs `body` so that its writes land together or not at all: if `body` throws,
    /// every write it made is undone (in memory and on disk) and the error passes on.
    virtual void Atomically(const std::function<void()>& body) = 0;
    /// One line per damaged entry found at open, naming its key and where its old value was
    /// kept aside; empty for a healthy save and for stores that find none.
    virtual std::vector<std::string> Warnings() const { return {}; }
    /// Where the store tells the player, once per outage, that progress cannot reach the disk
    /// (and that it does again). Stores that cannot fail that way never call it.
    virtual void SetNotice(const std::function<void(const std::string&)>& /*notice*/) {}
    /// False while some writes are kept only in memory, waiting for the disk to take them.
    virtual bool AllSaved() const { return true; }

    /// True if `key` holds a value of any type.
    bool HasKey(std::string_view key) const { return Find(key) != nullptr; }
    /// The int under `key`, or `fallback` if it is missing or holds another type.
    int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
    /// The float under `key`, or `fallback` if it is missing or holds another type.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    /// The string under `key`, or `fallback` if it is missing or holds another type.
    std::string GetString(std::string_view key, std::string fallback = "") const;

    /// Stores an int under `key`, replacing any previous value.
    void SetInt(std::string_view key, int32_t value) { Set(key, StoredValue{value}); }
    /// Stores a finite float under `key`, replacing any previous value.
    void SetFloat(std::string_view key, float value) { Set(key, StoredValue{value}); }
    /// Stores a string (any bytes) under `key`, replacing any previous value.
    void SetString(std::string_view key, std::string value) { Set(key, StoredValue{std::move(value)}); }

protected:
    /// Throws std::invalid_argument if `value` cannot be saved; backends call it before storing.
    static void CheckStorable(std::string_view key, const StoredValue& value);
};

}  // namespace Engine
