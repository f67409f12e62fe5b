// The case of ASCII letters, which the menu's keys, Windows' help options
// and the names of character sets leave aside: the same in every locale,
// unlike std::toupper's.
#pragma once

#include <algorithm>
#include <string_view>

namespace agecalc {

// `c` in upper case where it is an ASCII letter; any other byte as it is.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `a` and `b` are the same bytes but for the case of ASCII letters.
constexpr bool same_but_for_ascii_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
}

}  // namespace agecalc
