// Checks a JSON document for a loader: syntax, repeated and unknown fields, types and ranges,
// each error naming the file and the path in it. Keeps the first errors only, so a file full of
// mistakes costs no more than its size. The loader using it holds what the fields are.
#pragma once

#include <climits>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class JsonChecker {
  public:
    // Ordered so that unknown fields are reported in the order they appear in the file.
    using Json = nlohmann::ordered_json;
    enum class Need { Optional, Required };

    // Errors past this many are counted, not kept.
    static constexpr size_t kMaxErrors = 50;
    // Beyond these a document is no configuration; the limits keep checking it linear.
    static constexpr size_t kMaxFieldsPerObject = 1000;
    static constexpr size_t kMaxDepth = 64;

    explicit JsonChecker(std::string_view file) : file_(file) {}

    // Parses text, reporting repeated fields. Not JSON (or nested too deep): the one error says
    // where, and the result is empty.
    std::optional<Json> parse(std::string_view text);

    // "file: path: text"; the top level when path is empty.
    void report(const std::string& path, const std::string& text);
    // "expected what, found ..." with a short description of the value found.
    void expected(const std::string& path, const std::string& what, const Json& found);
    // An error past the cap, for a caller that skips building its message.
    void countOnly() { ++count_; }
    size_t errorCount() const { return count_; }
    bool full() const { return count_ >= kMaxErrors; }
    // The errors kept, and a last line "... and N more errors" when some were only counted.
    // Starts the collection afresh.
    std::vector<std::string> takeErrors();

    // Looks key up in obj and hands it to check; an absent required field is reported.
    template <class Check>
    void read(const Json& obj, const std::string& path, std::string_view key, Need need,
              const std::string& what, Check check) {
        const std::string p = member(path, key);
        auto it = obj.find(std::string(key));
        if (it == obj.end()) {
            if (need == Need::Required) report(p, "missing (expected " + what + ")");
            return;
        }
        check(*it, p);
    }

    // Typos must not pass silently, so every field has to be one the loader knows.
    void onlyKnown(const Json& obj, const std::string& path,
                   std::initializer_list<std::string_view> known);
    bool isObject(const Json& v, const std::string& path);

    std::optional<int> checkInt(const Json& v, const std::string& path, int min = INT_MIN,
                                int max = INT_MAX);
    void readInt(const Json& obj, const std::string& path, std::string_view key, Need need,
                 int& out, int min = INT_MIN, int max = INT_MAX);
    // At least 0, or above 0 when positive, and within a float.
    std::optional<float> checkNumber(const Json& v, const std::string& path, bool positive);
    void readNumber(const Json& obj, const std::string& path, std::string_view key, float& out,
                    bool positive);
    // Any number a float holds; the raw value is kept for messages about the pair it is in.
    void readFloat(const Json& obj, const std::string& path, std::string_view key, float& out,
                   Json& raw);
    void readBool(const Json& obj, const std::string& path, std::string_view key, bool& out);
    std::optional<std::string> checkString(const Json& v, const std::string& path,
                                           const std::string& what, bool nonEmpty);
    void readString(const Json& obj, const std::string& path, std::string_view key, Need need,
                    std::string& out, bool nonEmpty);
    // Reports a value already taken by an earlier entry of the same list.
    void checkDistinct(std::map<std::string, size_t>& seen, const std::string& value,
                       const std::string& listPath, size_t index, std::string_view key,
                       const std::string& what);

    static std::string member(const std::string& path, std::string_view key);
    static std::string element(const std::string& path, size_t i);
    // What was found, short enough for a message line.
    static std::string describe(const Json& v);
    // A default as the file would have written it: 700, not 700.0.
    static Json numberJson(float f);
    static std::string intWhat(int min, int max);

  private:
    std::string file_;
    std::vector<std::string> errors_;
    size_t count_ = 0;

    void add(std::string line);
};

}  // namespace game
