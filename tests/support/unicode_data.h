// The Unicode Character Database as Debian's unicode-data installs it, read
// for the tests that check what is escaped against Unicode's own classes.
#pragma once

#include <algorithm>
#include <charconv>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agecalc::testing {

// Where Debian's unicode-data puts the Unicode Character Database, the same
// on Debian 12 (Unicode 15.0), 13 (15.1) and unstable (17.0).
inline const std::string unicode_data = "/usr/share/unicode/";

// Where a test that needs the database says it is missing.
inline const std::string no_unicode_data =
    "no Unicode Character Database in " + unicode_data + " (Debian: unicode-data)";

// One flag for each code point, U+0000 to U+10FFFF.
using CodePointSet = std::vector<bool>;

// Calls `each(first, last, value)` for every line of a file of the Unicode
// Character Database that gives the code points `first` to `last` a value,
// from its lines "0000..001F ; Cc # ..." and "034F ; Default_Ignorable_Code_Point
// # ...", the comments left out. The first line of such a file, which names
// it and its version, goes into `version`. Returns false when the file
// cannot be read.
template <typename Each>
bool for_each_range_in(const std::string& file, std::string& version, Each each) {
    std::ifstream lines(unicode_data + file);
    if (!lines) return false;
    std::getline(lines, version);
    const auto trimmed = [](std::string_view text) {
        const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
        return first == std::string_view::npos ? std::string_view{} : text.substr(first, last - first + 1);
    };
    const auto hex = [](std::string_view digits) {
        unsigned long value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        return static_cast<char32_t>(std::min(value, 0x10FFFFul));
    };
    for (std::string line; std::getline(lines, line);) {
        const std::string_view data = std::string_view(line).substr(0, line.find('#'));
        const std::size_t semicolon = data.find(';');
        if (semicolon == std::string_view::npos) continue;
        const std::string_view range = trimmed(data.substr(0, semicolon));
        const std::size_t dots = range.find("..");
        const char32_t first = hex(range.substr(0, dots));
        const char32_t last = dots == std::string_view::npos ? first : hex(range.substr(dots + 2));
        each(first, last, trimmed(data.substr(semicolon + 1)));
    }
    return true;
}

// The code points to which a file of the Unicode Character Database gives
// one of `values`, or nothing when the file cannot be read; its first line
// goes into `version`.
inline std::optional<CodePointSet> code_points_in(const std::string& file,
                                                  std::initializer_list<std::string_view> values,
                                                  std::string& version) {
    CodePointSet set(0x110000, false);
    const bool read = for_each_range_in(file, version, [&](char32_t first, char32_t last, std::string_view value) {
        if (std::find(values.begin(), values.end(), value) == values.end()) return;
        for (char32_t c = first; c <= last; ++c) set[c] = true;
    });
    if (!read) return std::nullopt;
    return set;
}

}  // namespace agecalc::testing
