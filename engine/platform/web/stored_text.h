#pragma once
// The text form of saved values in the browser's storage, which holds text only.
// Plain C++, so the desktop tests check it too.

#include <string>
#include <string_view>

#include "engine/storage/key_value_store.h"

namespace Engine::StoredText {

/// Any bytes as printable ASCII: bytes outside 0x20..0x7e, and '%', become %XX.
std::string Escape(std::string_view bytes);
/// The bytes of an Escape()d text; false for a broken %XX.
bool Unescape(std::string_view text, std::string& out);
/// A value with its type in front: "i:42", "f:0.5" (exact for every float), "s:" + Escape(text).
std::string Encode(const StoredValue& value);
/// The value of an Encode()d text; false for anything else (a damaged or foreign item).
bool Decode(std::string_view text, StoredValue& out);

}  // namespace Engine::StoredText
