// Fills the numbered places of a display text ("Unlocks At Level {1}, Buy Now for {0} Coins"):
// {n} takes the n-th value; a place without a value is left as it stands.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

inline std::string formatText(std::string_view pattern, std::initializer_list<std::string> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close != std::string_view::npos && close > i + 1) {
            const std::string_view digits = pattern.substr(i + 1, close - i - 1);
            size_t n = 0;
            bool number = digits.size() <= 2;
            for (char c : digits) {
                number = number && c >= '0' && c <= '9';
                n = n * 10 + static_cast<size_t>(c - '0');
            }
            if (number && n < values.size()) {
                out += *(values.begin() + n);
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace game
