// How a person's own text is shown inside a message: every character that
// would act on a terminal, reorder what follows it or hide, and every byte
// that is not well-formed UTF-8, becomes an escape; all else stands.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/quoting.h"

namespace agecalc::testing {
namespace {

TEST(QuotedForATerminal, ShowsWhatWouldActOrHideAsEscapesAndAllElseAsItIs) {
    const struct {
        const char* name;
        std::string_view text;
        std::string shown;
    } cases[] = {
        {"a title and a clear", "\x1b]0;title\a\x1b[2J", "\\x1b]0;title\\a\\x1b[2J"},
        {"a forged second line", "x\nagecalc: write error", "x\\nagecalc: write error"},
        {"the common controls", "\b\t\v\f\r", "\\b\\t\\v\\f\\r"},
        {"other C0 controls and DEL", std::string_view("\0\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
        {"the quote and the backslash", "it's a\\b", "it\\'s a\\\\b"},
        {"C1 controls, CSI among them", "\xc2\x80\xc2\x9b" "2J\xc2\x9f", "\\xc2\\x80\\xc2\\x9b2J\\xc2\\x9f"},
        {"a right-to-left override", "a\u202eb", "a\\xe2\\x80\\xaeb"},
        {"isolates and marks of direction", "\u2066x\u2069\u200e\u200f\u061c",
         "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
        {"invisible and soft characters", "a\u200bb\u2060c\ufeffd\u00ade",
         "a\\xe2\\x80\\x8bb\\xe2\\x81\\xa0c\\xef\\xbb\\xbfd\\xc2\\xade"},
        {"the line and paragraph separators", "1\u20282\u2029", "1\\xe2\\x80\\xa82\\xe2\\x80\\xa9"},
        {"format characters of four bytes", "\U000110BD\U0001343F\U000E0001\U000E007F",
         "\\xf0\\x91\\x82\\xbd\\xf0\\x93\\x90\\xbf\\xf3\\xa0\\x80\\x81\\xf3\\xa0\\x81\\xbf"},
        {"letters of other scripts", "--gr\xc3\xb6\xc3\x9f" "e \xc2\xa0\xc2\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "--gr\xc3\xb6\xc3\x9f" "e \xc2\xa0\xc2\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"letters, marks, digits, symbols and emoji", "é 日本 e\u0301 अ१ ع٣ ∑ ☃\ufe0f 😀",
         "é 日本 e\u0301 अ१ ع٣ ∑ ☃\ufe0f 😀"},
        {"stray and impossible bytes", "\xff\x80\xc0\xaf\xf5", "\\xff\\x80\\xc0\\xaf\\xf5"},
        {"a sequence cut short", "\xe2\x82x\xf0\x9f", "\\xe2\\x82x\\xf0\\x9f"},
        {"overlong forms, surrogates, past U+10FFFF", "\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80",
         "\\xe0\\x80\\xaf\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
        // The first would be U+0000, the second U+FFFF, which would stand.
        {"an overlong four-byte NUL", "\xf0\x80\x80\x80", "\\xf0\\x80\\x80\\x80"},
        {"the last overlong four-byte form", "\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
        // Cut short where the text ends, though the byte after the end would
        // complete it (as U+20AC, U+00E9 and U+1F600): no byte past the end is read.
        {"a sequence cut short at the end", std::string_view("x\xe2\x82\xac", 3), "x\\xe2\\x82"},
        {"a sequence of two cut short at the end", std::string_view("\xc3\xa9", 1), "\\xc3"},
        {"a sequence of four cut short at the end", std::string_view("\xf0\x9f\x98\x80", 3),
         "\\xf0\\x9f\\x98"},
        {"the last characters of each length", "\x7e\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf",
         "\x7e\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_for_a_terminal(c.text), c.shown) << c.name;
}

// `code_point` in UTF-8.
std::string utf8_of(char32_t code_point) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (code_point < 0x80) return {byte(code_point)};
    if (code_point < 0x800) return {byte(0xC0 | code_point >> 6), byte(0x80 | (code_point & 0x3F))};
    if (code_point < 0x10000) {
        return {byte(0xE0 | code_point >> 12), byte(0x80 | (code_point >> 6 & 0x3F)), byte(0x80 | (code_point & 0x3F))};
    }
    return {byte(0xF0 | code_point >> 18), byte(0x80 | (code_point >> 12 & 0x3F)), byte(0x80 | (code_point >> 6 & 0x3F)),
            byte(0x80 | (code_point & 0x3F))};
}

// Whether a character is shown as its bytes in \xHH: a control, a format
// character of Unicode 15 (general category Cf) or a line or paragraph separator.
bool shown_as_bytes(char32_t c) {
    const struct {
        char32_t first, last;
    } ranges[] = {
        {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
        {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x2028, 0x2029},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    for (const auto& range : ranges) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

// What a character is shown as: the escape of its own that the quote, the
// backslash and the common controls have; \xHH for each of its bytes; or itself.
std::string expected_shown(char32_t c) {
    constexpr std::string_view named = "\a\b\t\n\v\f\r'\\", letters = "abtnvfr'\\";
    const std::string character = utf8_of(c);
    if (const auto k = named.find(character.front()); c < 0x80 && k != std::string_view::npos) {
        return std::string("\\") + letters[k];
    }
    if (!shown_as_bytes(c)) return character;
    std::string bytes;
    for (const char byte : character) {
        std::array<char, 5> hex{};
        std::snprintf(hex.data(), hex.size(), "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        bytes += hex.data();
    }
    return bytes;
}

// Every code point, one at a time: only those named above become escapes;
// every other character, whatever its script or kind, stands as it is.
TEST(QuotedForATerminal, EscapesExactlyTheControlsFormatCharactersAndSeparators) {
    int wrong = 0;
    for (char32_t c = 0; c <= 0x10FFFF && wrong < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // the surrogates, which UTF-8 does not hold
        const std::string shown = quoted_for_a_terminal(utf8_of(c));
        if (shown != expected_shown(c)) {
            ++wrong;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(c) << " is shown as " << shown
                          << " instead of " << expected_shown(c);
        }
    }
}

}  // namespace
}  // namespace agecalc::testing
