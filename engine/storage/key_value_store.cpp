/*
 * Reads typed values on top of a backend's Find and rejects floats that are not finite. The
 * getters share FindAs, so a missing key and a value of another type both end in the fallback.
 */
#include "engine/storage/key_value_store.h"

#include <cmath>
#include <stdexcept>

namespace Engine {

namespace {

// The pointer leads into the store's own value, so the getters copy from it at once, before a
// write can make it stale.
template <class T>
const T* FindAs(const KeyValueStore& store, std::string_view key) {
    const StoredValue* value = store.Find(key);
    return value ? std::get_if<T>(value) : nullptr;
}

}  // namespace

int32_t KeyValueStore::GetInt(std::string_view key, int32_t fallback) const {
    const int32_t* value = FindAs<int32_t>(*this, key);
    return value ? *value : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const float* value = FindAs<float>(*this, key);
    return value ? *value : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string fallback) const {
    if (const std::string* value = FindAs<std::string>(*this, key)) {
        return *value;
    }
    return fallback;
}

void KeyValueStore::CheckStorable(std::string_view key, const StoredValue& value) {
    // SQLite turns NaN into NULL and JSON has no infinity, so neither could be read back.
    const float* number = std::get_if<float>(&value);
    // Ints and strings give a null pointer here and pass unchecked.
    if (number && !std::isfinite(*number)) {
        throw std::invalid_argument("cannot save float for key '" + std::string(key) +
                                    "': NaN and infinity are not allowed; store a finite number");
    }
}

}  // namespace Engine
