/*
 * Turns JSON text into an ordered document, then checks its values one by one, gathering messages
 * instead of stopping at the first mistake. parse() feeds the parser's events to a
 * DocumentBuilder, which fills the tree in place and reports repeated keys to the checker that
 * created it. The read functions then look up a field and assign the caller's variable just when
 * its check passes, so a default survives an absent or refused value. Messages share one count and
 * one capped list until takeErrors() hands them over and resets both. A document can come back
 * from parse() with errors already recorded, so a caller has to look at the errors as well as the
 * result.
 */
#include "game/base/JsonChecker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>

namespace game {

using Json = JsonChecker::Json;

namespace {

// "line 3, column 7 (byte 42): syntax error while parsing ..."
std::string syntaxError(std::string_view fileName, std::string_view text,
                        const Json::parse_error& e) {
    // The parser counts bytes from 1, so byte 9 is index 8; a position of 0 must not wrap around,
    // and one past the end is held to the text's size.
    const size_t at = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    // With a newline at index 1 and the error at index 8, line becomes 2 and lineStart 2, which
    // gives column 8 - 2 + 1 = 7. Columns count bytes, so a multi-byte character takes up several.
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // The parser's own text starts with its exception id and position, given here already.
    std::string reason = e.what();
    if (size_t p = reason.find("] "); p != std::string::npos) reason.erase(0, p + 2);
    if (reason.rfind("parse error", 0) == 0) {
        if (size_t p = reason.find(": "); p != std::string::npos) reason.erase(0, p + 2);
    }
    return std::string(fileName) + ": invalid JSON at line " + std::to_string(line) + ", column " +
           std::to_string(at - lineStart + 1) + " (byte " + std::to_string(e.byte) + "): " + reason;
}

// Builds the document from the parser's events. The parser keeps the last of two equal keys;
// that hides a mistake, so it is reported here with its path. Objects and nesting are capped:
// the ordered objects take time in their size for every key added. (nlohmann's own callback
// parser is no use here: it scans the parent of every closed object, so a long array of
// objects took time in the square of its length.)
class DocumentBuilder {
  public:
    // The file name is copied but the text is only viewed, so the text has to outlive the builder.
    DocumentBuilder(JsonChecker& checker, std::string_view file, std::string_view text)
        : checker_(checker), file_(file), text_(text) {}

    // Open frames point into this tree, so it must stay where it is until parsing ends; parse()
    // moves it out afterwards.
    Json root;
    std::string failure;  // why the text is no document

    // The parser goes on after an event that returns true and stops at one that returns false, so
    // each path that returns false sets failure first.
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return add(Json(v)); }
    bool string(Json::string_t& v) { return add(Json(std::move(v))); }
    // JSON text has no binary values, but the parser's event interface demands this member.
    bool binary(Json::binary_t& v) { return add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Json::object(), false); }
    bool start_array(std::size_t) { return open(Json::array(), true); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(Json::string_t& k);

    // Chosen over the template below when the exception is a real parse_error, which carries the
    // byte position that syntaxError needs.
    bool parse_error(std::size_t, const std::string&, const Json::parse_error& e) {
        failure = syntaxError(file_, text_, e);
        return false;
    }
    // e.g. a number too large for a double; the parser gives no position for those.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        std::string reason = e.what();
        if (size_t p = reason.find("] "); p != std::string::npos) reason.erase(0, p + 2);
        failure = file_ + ": invalid JSON: " + reason;
        return false;
    }

  private:
    // One open object or array. Frames are kept up to date inside dropped values too, so paths
    // stay right and repeated keys are still found there.
    struct Frame {
        bool array = false;
        bool keepNext = true;  // false: the value after the current key is dropped
        bool overflowed = false;
        size_t index = 0;
        std::string key;
        std::set<std::string, std::less<>> keys;
        Json* value = nullptr;  // null inside a dropped value
    };
    JsonChecker& checker_;
    std::string file_;
    std::string_view text_;
    std::vector<Frame> frames_;

    // Where the next value goes; null when it is dropped. A container's slot stays put while
    // it is open, since its parent takes no other value until it closes.
    Json* place() {
        if (frames_.empty()) return &root;
        Frame& f = frames_.back();
        // Both tests are needed: a null value means an enclosing container is being dropped,
        // keepNext only that the current field is.
        if (!f.value || !f.keepNext) return nullptr;
        if (f.array) {
            f.value->push_back(Json());
            return &f.value->back();
        }
        // For a repeated key this finds the slot already there, so the later value replaces the
        // earlier one.
        return &(*f.value)[f.key];
    }
    bool add(Json v) {
        if (Json* slot = place()) *slot = std::move(v);
        // Runs for dropped values as well, or the array index shown in later paths would fall
        // behind.
        advance();
        return true;
    }
    bool open(Json empty, bool array) {
        // The frames are the containers already open, so 64 levels pass and the 65th ends the
        // parse before anything is stored for it.
        if (frames_.size() >= JsonChecker::kMaxDepth) {
            const std::string p = path(true);
            failure = file_ + ": " + (p.empty() ? "top level" : p) + ": nested more than " +
                      std::to_string(JsonChecker::kMaxDepth) + " levels deep";
            return false;
        }
        Json* slot = place();
        if (slot) *slot = std::move(empty);
        Frame f;
        f.array = array;
        // A null slot is inherited: place() then returns null for everything inside this
        // container.
        f.value = slot;
        frames_.push_back(std::move(f));
        return true;
    }
    bool close() {
        // The closed container is itself an element of its parent, so its frame has to go before
        // advance() moves the parent's index.
        if (!frames_.empty()) frames_.pop_back();
        advance();
        return true;
    }
    void advance() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }
    // Built by appending, so a deep document costs its depth per message, not its square.
    std::string path(bool withLastKey) const {
        std::string p;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.array) {
                p += '[';
                p += std::to_string(f.index);
                p += ']';
            } else if (withLastKey || i + 1 < frames_.size()) {
                if (!p.empty()) p += '.';
                p += f.key;
            }
        }
        return p;
    }
};

// Records the key for place() and path(), and always lets parsing continue, so one pass finds
// every repeat among the keys remembered. A repeat is tested before the cap, so it is still
// reported in an object that is already full.
bool DocumentBuilder::key(Json::string_t& k) {
    Frame& top = frames_.back();
    top.key = k;
    top.keepNext = true;
    if (top.keys.contains(k)) {
        // Past the cap the path is not even built: counting is enough.
        if (checker_.full())
            checker_.countOnly();
        else
            checker_.report(path(true), "duplicate field");
        return true;
    }
    if (top.keys.size() < JsonChecker::kMaxFieldsPerObject) {
        top.keys.insert(k);
        return true;
    }
    // The cap is reported once per object: the 1001st distinct key gives the error, and later ones
    // are dropped silently because overflowed is set.
    if (!top.overflowed && checker_.full()) {
        checker_.countOnly();
    } else if (!top.overflowed) {
        checker_.report(path(false), "expected at most " +
                                         std::to_string(JsonChecker::kMaxFieldsPerObject) +
                                         " fields, found more");
    }
    top.overflowed = true;
    top.keepNext = false;
    return true;
}

}  // namespace

std::optional<Json> JsonChecker::parse(std::string_view text) {
    DocumentBuilder builder(*this, file_, text);
    // False comes from a parser error or from open() refusing the depth; both have filled failure
    // by then.
    if (Json::sax_parse(text.begin(), text.end(), &builder)) return std::move(builder.root);
    // Only the reason the text is no document counts then.
    errors_.clear();
    // The count must go back to zero with the list. After 60 repeated keys it would be past the
    // cap, and add() would count the failure message without keeping it.
    count_ = 0;
    add(std::move(builder.failure));
    return std::nullopt;
}

// The count grows even when the line is not kept: the 50th error finds 49 and is stored, the 51st
// finds 50 and is only counted.
void JsonChecker::add(std::string line) {
    if (count_++ < kMaxErrors) errors_.push_back(std::move(line));
}

void JsonChecker::report(const std::string& path, const std::string& text) {
    if (full()) {
        countOnly();
        return;
    }
    add(file_ + ": " + (path.empty() ? "top level" : path) + ": " + text);
}

void JsonChecker::expected(const std::string& path, const std::string& what, const Json& found) {
    // Tested here as well as in report(), so that past the cap describe() does not write out a
    // value for a message nobody will see.
    if (full()) {
        countOnly();
        return;
    }
    report(path, "expected " + what + ", found " + describe(found));
}

std::vector<std::string> JsonChecker::takeErrors() {
    std::vector<std::string> errors = std::move(errors_);
    // With 53 errors counted, 50 lines are kept and the last one reads "... and 3 more errors".
    // Every kept line was also counted, so the subtraction cannot wrap.
    if (const size_t more = count_ - errors.size(); more > 0)
        errors.push_back(file_ + ": ... and " + std::to_string(more) +
                         (more == 1 ? " more error" : " more errors"));
    errors_.clear();
    count_ = 0;
    return errors;
}

// Call it with an object, since key() throws on an array's iterator.
void JsonChecker::onlyKnown(const Json& obj, const std::string& path,
                            std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (std::string_view k : known)
            found = found || k == it.key();
        if (!found) report(member(path, it.key()), "unknown field");
    }
}

bool JsonChecker::isObject(const Json& v, const std::string& path) {
    if (v.is_object()) return true;
    expected(path, "an object", v);
    return false;
}

std::optional<int> JsonChecker::checkInt(const Json& v, const std::string& path, int min, int max) {
    if (v.is_number()) {
        const double d = v.get<double>();
        // Accepts a float without a fraction, so 5.0 passes as 5 while 5.5 does not.
        const bool whole = !v.is_number_float() || (std::isfinite(d) && std::floor(d) == d);
        if (whole) {
            // The range is compared as a double, which holds every int exactly, so 3000000000 is
            // refused before the cast could overflow. For a range of 1 to 10, 12 gives "at most
            // 10", while 2.5 falls through to the message with the whole range.
            if (d < min) {
                expected(path, "an integer of at least " + std::to_string(min), v);
                return std::nullopt;
            }
            if (d > max) {
                expected(path, "an integer of at most " + std::to_string(max), v);
                return std::nullopt;
            }
            return static_cast<int>(d);
        }
    }
    expected(path, intWhat(min, max), v);
    return std::nullopt;
}

void JsonChecker::readInt(const Json& obj, const std::string& path, std::string_view key, Need need,
                          int& out, int min, int max) {
    read(obj, path, key, need, intWhat(min, max), [&](const Json& v, auto& p) {
        if (auto n = checkInt(v, p, min, max)) out = *n;
    });
}

std::optional<float> JsonChecker::checkNumber(const Json& v, const std::string& path,
                                              bool positive) {
    const std::string what = positive ? "a number greater than 0" : "a number of at least 0";
    if (!v.is_number()) {
        expected(path, what, v);
        return std::nullopt;
    }
    const double d = v.get<double>();
    // Written as a negation so that a NaN, which fails every comparison, is refused too.
    if (positive ? !(d > 0) : !(d >= 0)) {
        expected(path, what, v);
        return std::nullopt;
    }
    // Converting a double beyond the float range is undefined, so it is turned away before the
    // cast.
    if (d > FLT_MAX) {
        expected(path, "a number of at most 3.4e+38", v);
        return std::nullopt;
    }
    return static_cast<float>(d);
}

void JsonChecker::readNumber(const Json& obj, const std::string& path, std::string_view key,
                             float& out, bool positive) {
    const std::string what = positive ? "a number greater than 0" : "a number of at least 0";
    read(obj, path, key, Need::Optional, what, [&](const Json& v, auto& p) {
        if (auto n = checkNumber(v, p, positive)) out = *n;
    });
}

void JsonChecker::readFloat(const Json& obj, const std::string& path, std::string_view key,
                            float& out, Json& raw) {
    read(obj, path, key, Need::Optional, "a number", [&](const Json& v, auto& p) {
        if (!v.is_number()) {
            expected(p, "a number", v);
        } else if (std::fabs(v.get<double>()) > FLT_MAX) {
            expected(p, "a number from -3.4e+38 to 3.4e+38", v);
        } else {
            out = static_cast<float>(v.get<double>());
            // Set together with out, so the pair always agrees; on absence or error both keep what
            // the caller put there.
            raw = v;
        }
    });
}

void JsonChecker::readBool(const Json& obj, const std::string& path, std::string_view key,
                           bool& out) {
    read(obj, path, key, Need::Optional, "a boolean", [&](const Json& v, auto& p) {
        if (v.is_boolean())
            out = v.get<bool>();
        else
            expected(p, "a boolean", v);
    });
}

std::optional<std::string> JsonChecker::checkString(const Json& v, const std::string& path,
                                                    const std::string& what, bool nonEmpty) {
    // The type test must come first, since get_ref throws on a value that is not a string.
    if (!v.is_string() || (nonEmpty && v.get_ref<const std::string&>().empty())) {
        expected(path, what, v);
        return std::nullopt;
    }
    return v.get<std::string>();
}

void JsonChecker::readString(const Json& obj, const std::string& path, std::string_view key,
                             Need need, std::string& out, bool nonEmpty) {
    const std::string what = nonEmpty ? "a non-empty string" : "a string";
    read(obj, path, key, need, what, [&](const Json& v, auto& p) {
        if (auto s = checkString(v, p, what, nonEmpty)) out = std::move(*s);
    });
}

// The caller passes the same map for each entry of a list. It keeps the first index of every
// value, so a third copy is also reported against the first: entries 0 and 2 sharing an id give an
// error at [2] that points to [0].
void JsonChecker::checkDistinct(std::map<std::string, size_t>& seen, const std::string& value,
                                const std::string& listPath, size_t index, std::string_view key,
                                const std::string& what) {
    // Empty values never clash, so several entries may leave the field blank.
    if (value.empty()) return;
    auto [it, inserted] = seen.emplace(value, index);
    if (inserted) return;
    report(member(element(listPath, index), key),
           "expected " + what + ", found " + Json(value).dump() + " (also " +
               member(element(listPath, it->second), key) + ")");
}

std::string JsonChecker::member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonChecker::element(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

std::string JsonChecker::describe(const Json& v) {
    if (v.is_object()) return v.empty() ? "an empty object" : "an object";
    if (v.is_array()) {
        if (v.empty()) return "an empty array";
        return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " entry" : " entries");
    }
    // The replace handler substitutes invalid UTF-8, where the default one would throw while an
    // error is being described.
    std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr size_t kLimit = 64;
    // Keeps 60 bytes and adds three dots and a quote, 64 in all. Objects and arrays returned
    // earlier and numbers are far shorter, so only a string gets here, and the cut has taken its
    // closing quote.
    if (text.size() > kLimit) text = text.substr(0, kLimit - 4) + "...\"";
    return text;
}

Json JsonChecker::numberJson(float f) {
    // 700.0f becomes the integer 700, while 0.5f stays a float. The 1e9 bound keeps the cast in
    // range and sends infinity to the float branch.
    if (std::floor(f) == f && std::fabs(f) < 1e9f) return Json(static_cast<long long>(f));
    return Json(f);
}

// The open-ended cases come first so that INT_MAX is not printed as if it were a chosen limit.
std::string JsonChecker::intWhat(int min, int max) {
    if (min == INT_MIN && max == INT_MAX) return "an integer";
    if (max == INT_MAX) return "an integer of at least " + std::to_string(min);
    return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

}  // namespace game
