/*
 * Parses JSON under a nesting limit and shortens values for error messages. ParseLimitedJson runs
 * the library's parser over a LimitedSax, which passes each accepted event to the library's DOM
 * builder and keeps a stack of the open arrays and objects. That stack gives both the depth and
 * the path of the value being read. A refusal records its message and returns false, which stops
 * the parser, and the caller's document is replaced only after a full success.
 */
#include "game/util/json_limits.h"

#include <set>
#include <vector>

namespace Socketfall {

namespace {

std::string Cut(std::string text) {
    if (text.size() > kMaxQuotedChars) {
        text.resize(kMaxQuotedChars);
        text += "...";
    }
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, count as
    // below 0x20 and turn into '?'.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// The library's message without its "[json.exception...] parse error at line 1, column 3: " preamble.
std::string LibraryReason(std::string_view what) {
    // Cuts at the first ": " only, so a later one inside the reason survives; a message without
    // one stays whole.
    if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    std::string text(what.substr(0, 100));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// The DOM builder of the library, with a depth limit and the path of the value being read.
class LimitedSax {
public:
    using Json = nlohmann::json;

    LimitedSax(Json& out, size_t maxDepth) : dom_(out, true), maxDepth_(maxDepth) {}

    bool null() { return Value(dom_.null()); }
    bool boolean(bool v) { return Value(dom_.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return Value(dom_.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Value(dom_.number_float(v, s));
    }
    bool string(Json::string_t& v) { return Value(dom_.string(v)); }
    bool binary(Json::binary_t& v) { return Value(dom_.binary(v)); }
    // Open comes first, so a level that is too deep never reaches the DOM builder.
    bool start_object(size_t n) { return Open(false) && dom_.start_object(n); }
    bool key(Json::string_t& k) {
        // Stored before the duplicate check so that Where names the repeated key:
        // {"a":{"b":1,"b":2}} reports 'a.b'.
        frames_.back().key = k;
        // The library would keep the last of two; the author meant one of them.
        if (!frames_.back().keys.insert(k).second) {
            error_ = Where() + "appears twice in one object; give each key once";
            return false;
        }
        return dom_.key(k);
    }
    bool end_object() { return Close(dom_.end_object()); }
    bool start_array(size_t n) { return Open(true) && dom_.start_array(n); }
    bool end_array() { return Close(dom_.end_array()); }
    bool parse_error(size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // 406 is the library's id for a number that overflows a double. The frames still point at
        // that number, as its value event never came.
        if (e.id == 406) {
            error_ = Where() + "holds the number " + Cut(token) + ", too large for a number";
        } else {
            error_ = "is not valid JSON (at byte " + std::to_string(position) + ": " +
                     LibraryReason(e.what()) + ")";
        }
        return false;
    }

    const std::string& Error() const { return error_; }

private:
    // One open array or object. `index` is the element being read, `key` the latest key and `keys`
    // those seen so far; an array leaves the last two empty.
    struct Frame {
        bool array;
        size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // Joins the frames from the outside in. An object whose first key hasn't been read adds
    // nothing, and an empty path gives no "field" prefix.
    std::string Where() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.array)
                path += "[" + std::to_string(f.index) + "]";
            else if (!f.key.empty())
                path += (path.empty() ? "" : ".") + f.key;
        }
        return path.empty() ? std::string() : "field '" + Cut(path) + "' ";
    }
    // Counts a finished value in the enclosing array. In [4, 5, 1e400] two values have raised the
    // index to 2, so the error names [2].
    bool Value(bool ok) {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return ok;
    }
    bool Open(bool array) {
        // With a limit of 32, the 32nd level opens and the 33rd is refused.
        if (frames_.size() >= maxDepth_) {
            error_ =
                Where() + "nests arrays and objects deeper than " + std::to_string(maxDepth_) + " levels";
            return false;
        }
        frames_.push_back(Frame{array, 0, {}, {}});
        return true;
    }
    bool Close(bool ok) {
        // The pop must precede Value, because the closed container counts as one element of its
        // parent.
        frames_.pop_back();
        return Value(ok);
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    size_t maxDepth_;
    std::vector<Frame> frames_;
    std::string error_;
};

}  // namespace

bool ParseLimitedJson(std::string_view text, nlohmann::json& out, std::string& error, size_t maxDepth) {
    nlohmann::json parsed;
    LimitedSax sax(parsed, maxDepth);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::exception& e) {
        // The DOM builder throws for what it refuses itself; say it on one line.
        error = "is not valid JSON (" + LibraryReason(e.what()) + ")";
        return false;
    }
    if (!ok) {
        error = sax.Error().empty() ? "is not valid JSON" : sax.Error();
        return false;
    }
    // Reached only on success, so a failed parse leaves `out` as it was.
    out = std::move(parsed);
    return true;
}

std::string ShortQuote(std::string_view text) {
    // Taking one character more than the limit lets Cut see that text was dropped, without copying
    // all of a long string.
    return "\"" + Cut(std::string(text.substr(0, kMaxQuotedChars + 1))) + "\"";
}

std::string ShortJson(const nlohmann::json& value) {
    // The replace handler substitutes invalid UTF-8; the default would throw while an error
    // message is being built.
    return Cut(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace Socketfall
