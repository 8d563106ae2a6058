/*
 * Converts a stored integer, float or string to a line of text and back. Encode puts a type letter
 * and a colon before the payload, and Decode picks the parser by that letter. Strings also pass
 * through Escape and Unescape, so line breaks and non-ASCII bytes in them never reach the stored
 * text.
 */
#include "engine/platform/web/stored_text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Engine::StoredText {

// Keys and strings may hold any bytes; localStorage holds text. Bytes outside
// printable ASCII, '%' and the line break used by the dump are written as %XX.
std::string Escape(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // A plain char may be negative, while `b >> 4` must index kHex from 0 to 15. Byte 0x0A
        // becomes %0A.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7f && b != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it.
        if (i + 2 >= text.size()) return false;
        const int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// A value as text with its type in front: "i:42", "f:0.5", "s:text".
std::string Encode(const StoredValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "f:%.9g", static_cast<double>(*f));
        return buf;
    }
    return "s:" + Escape(std::get<std::string>(value));
}

bool Decode(std::string_view text, StoredValue& out) {
    if (text.size() < 2 || text[1] != ':') return false;
    const std::string body(text.substr(2));
    char* end = nullptr;
    errno = 0;
    switch (text[0]) {
        case 'i': {
            const long long v = std::strtoll(body.c_str(), &end, 10);
            if (body.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        case 'f': {
            // strtof gives infinity on overflow and also accepts "inf" and "nan"; isfinite refuses
            // them all. errno is not consulted, since a tiny subnormal value may set it although
            // it parsed correctly.
            const float v = std::strtof(body.c_str(), &end);
            if (body.empty() || *end || !std::isfinite(v)) return false;
            out = v;
            return true;
        }
        case 's': {
            // Decoded into a local first, so a broken escape leaves the caller's `out` untouched.
            std::string s;
            if (!Unescape(body, s)) return false;
            out = std::move(s);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace Engine::StoredText
