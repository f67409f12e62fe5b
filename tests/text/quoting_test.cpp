// How a person's own text is shown inside a message: every character that
// would act on a terminal, reorder what follows it or hide, every character
// that the system cannot print, and every byte that is not well-formed
// UTF-8, becomes an escape; all else stands. Checked against Unicode's own
// data where Debian's unicode-data is installed. In a character set other
// than UTF-8 every byte from 0x80 up becomes an escape.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "support/unicode_data.h"
#include "text/quoting.h"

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
        {"C1 controls, CSI among them",
         "\xc2\x80\xc2\x9b"
         "2J\xc2\x9f",
         "\\xc2\\x80\\xc2\\x9b2J\\xc2\\x9f"},
        {"a right-to-left override", "a\u202eb", "a\\xe2\\x80\\xaeb"},
        {"isolates and marks of direction", "\u2066x\u2069\u200e\u200f\u061c",
         "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c"},
        {"invisible and soft characters", "a\u200bb\u2060c\ufeffd\u00ade",
         "a\\xe2\\x80\\x8bb\\xe2\\x81\\xa0c\\xef\\xbb\\xbfd\\xc2\\xade"},
        {"the line and paragraph separators", "1\u20282\u2029", "1\\xe2\\x80\\xa82\\xe2\\x80\\xa9"},
        {"format characters of four bytes", "\U000110BD\U0001343F\U000E0001\U000E007F",
         "\\xf0\\x91\\x82\\xbd\\xf0\\x93\\x90\\xbf\\xf3\\xa0\\x80\\x81\\xf3\\xa0\\x81\\xbf"},
        {"letters of other scripts",
         "--gr\xc3\xb6\xc3\x9f"
         "e \xc2\xa0\xc2\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "--gr\xc3\xb6\xc3\x9f"
         "e \xc2\xa0\xc2\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"letters, marks, digits, symbols and emoji", "é 日本 e\u0301 अ१ ع٣ ∑ ☃ 😀", "é 日本 e\u0301 अ१ ع٣ ∑ ☃ 😀"},
        // The default ignorable code points, which a terminal shows as nothing.
        {"a combining grapheme joiner after an option", "--help\u034f", "--help\\xcd\\x8f"},
        {"an emoji's variation selector", "☃\ufe0f 😀\ufe0e", "☃\\xef\\xb8\\x8f 😀\\xef\\xb8\\x8e"},
        {"Hangul fillers", "\u115f\u1160\u3164\uffa0", "\\xe1\\x85\\x9f\\xe1\\x85\\xa0\\xe3\\x85\\xa4\\xef\\xbe\\xa0"},
        {"Khmer inherent vowels and Mongolian free variation selectors", "\u17b4\u17b5\u180b\u180f",
         "\\xe1\\x9e\\xb4\\xe1\\x9e\\xb5\\xe1\\xa0\\x8b\\xe1\\xa0\\x8f"},
        {"variation selectors 17 to 256", "\U000E0100\U000E01EF", "\\xf3\\xa0\\x84\\x80\\xf3\\xa0\\x87\\xaf"},
        {"reserved default ignorables", "\u2065\ufff0\U000E0000\U000E0FFF",
         "\\xe2\\x81\\xa5\\xef\\xbf\\xb0\\xf3\\xa0\\x80\\x80\\xf3\\xa0\\xbf\\xbf"},
        {"the neighbours of default ignorables", "\u034e\u0350\u115e\u1161\u17b3\u17b6\u3165\ufe10\uffa1",
         "\u034e\u0350\u115e\u1161\u17b3\u17b6\u3165\ufe10\uffa1"},
        // The noncharacters, which no text holds and a terminal shows as nothing.
        {"noncharacters after an option", "--help\ufdd0 \ufdef \ufffe \U0001FFFF \U0010FFFF",
         "--help\\xef\\xb7\\x90 \\xef\\xb7\\xaf \\xef\\xbf\\xbe \\xf0\\x9f\\xbf\\xbf \\xf4\\x8f\\xbf\\xbf"},
        {"the neighbours of noncharacters", "\ufdcf\ufdf0\ufffd \U0001FFFD \U00020000 \U0010FFFD",
         "\ufdcf\ufdf0\ufffd \U0001FFFD \U00020000 \U0010FFFD"},
        {"stray and impossible bytes", "\xff\x80\xc0\xaf\xf5", "\\xff\\x80\\xc0\\xaf\\xf5"},
        {"a sequence cut short", "\xe2\x82x\xf0\x9f", "\\xe2\\x82x\\xf0\\x9f"},
        {"overlong forms, surrogates, past U+10FFFF", "\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80",
         "\\xe0\\x80\\xaf\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
        // The first would be U+0000, the second U+FFFD, which would stand.
        {"an overlong four-byte NUL", "\xf0\x80\x80\x80", "\\xf0\\x80\\x80\\x80"},
        {"an overlong four-byte U+FFFD", "\xf0\x8f\xbf\xbd", "\\xf0\\x8f\\xbf\\xbd"},
        // Cut short where the text ends, though the byte after the end would
        // complete it (as U+20AC, U+00E9 and U+1F600): no byte past the end is read.
        {"a sequence cut short at the end", std::string_view("x\xe2\x82\xac", 3), "x\\xe2\\x82"},
        {"a sequence of two cut short at the end", std::string_view("\xc3\xa9", 1), "\\xc3"},
        {"a sequence of four cut short at the end", std::string_view("\xf0\x9f\x98\x80", 3), "\\xf0\\x9f\\x98"},
        // Those before the noncharacters that end the three- and four-byte forms.
        {"the last characters of each length that stand", "\x7e\xdf\xbf\xef\xbf\xbd\xf4\x8f\xbf\xbd",
         "\x7e\xdf\xbf\xef\xbf\xbd\xf4\x8f\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quoted_for_a_terminal(c.text, utf8_everything_printable()), c.shown) << c.name;
    }
}

// A character past ASCII that the character set does not call printable,
// such as a code point that Unicode has not assigned or one newer than the
// system's tables, is escaped; every other character stands as it would,
// and ASCII is shown by the same rules whatever the set says of it.
TEST(QuotedForATerminal, EscapesWhatTheCharacterSetCannotPrint) {
    const CharacterSet older_tables{true, [](char32_t c) { return c != 0x0378 && c != 0x0CF3 && c != 0xE1000; }};
    const CharacterSet no_tables{true, [](char32_t) { return false; }};
    const struct {
        const char* name;
        const CharacterSet& set;
        std::string_view text;
        std::string shown;
    } cases[] = {
        {"an unassigned code point after an option", older_tables, "--help\u0378", "--help\\xcd\\xb8"},
        {"a character newer than the tables, a reserved one", older_tables, "\u0cf3 \U000E1000",
         "\\xe0\\xb3\\xb3 \\xf3\\xa1\\x80\\x80"},
        {"letters, emoji, U+FFFD and private use that the tables know", older_tables,
         "\u00e9\u0377 \U0001F600 \ufffd \ue000 \U000F0000 \U00100000",
         "\u00e9\u0377 \U0001F600 \ufffd \ue000 \U000F0000 \U00100000"},
        {"ASCII, of which the tables are not asked", no_tables, "--x \u00e9", "--x \\xc3\\xa9"},
        {"the quote, the backslash and controls", no_tables, "it's\\\n", "it\\'s\\\\\\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoted_for_a_terminal(c.text, c.set), c.shown) << c.name;
}

// `code_point` in UTF-8.
std::string utf8_of(char32_t code_point) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (code_point < 0x80) return {byte(code_point)};
    if (code_point < 0x800) return {byte(0xC0 | code_point >> 6), byte(0x80 | (code_point & 0x3F))};
    if (code_point < 0x10000) {
        return {byte(0xE0 | code_point >> 12), byte(0x80 | (code_point >> 6 & 0x3F)), byte(0x80 | (code_point & 0x3F))};
    }
    return {byte(0xF0 | code_point >> 18), byte(0x80 | (code_point >> 12 & 0x3F)),
            byte(0x80 | (code_point >> 6 & 0x3F)), byte(0x80 | (code_point & 0x3F))};
}

// Each byte of `text` as \xHH, in lower-case hexadecimal.
std::string hex_escapes_of(std::string_view text) {
    std::string escapes;
    for (const char byte : text) {
        std::array<char, 5> hex{};
        std::snprintf(hex.data(), hex.size(), "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
        escapes += hex.data();
    }
    return escapes;
}

// The escape of its own that the quote, the backslash and each common
// control has, or nothing for any other character.
std::optional<std::string> named_escape_of(char32_t c) {
    constexpr std::string_view named = "\a\b\t\n\v\f\r'\\", letters = "abtnvfr'\\";
    const std::size_t k = c < 0x80 ? named.find(static_cast<char>(c)) : std::string_view::npos;
    if (k == std::string_view::npos) return std::nullopt;
    return std::string("\\") + letters[k];
}

// Every code point, one at a time, against the installed Unicode Character
// Database, where every character is printable (as on Windows): the quote,
// the backslash, and each control, format character, line or paragraph
// separator, default ignorable code point and noncharacter that it names
// become escapes, and each other character it assigns stands as it is. The
// table behind the quoting may hold what a later Unicode version than the
// installed one adds to those classes: so a code point that the installed
// data leaves unassigned may stand or be escaped, but nothing it assigns to
// another class may be escaped (and Unicode takes no character out of these
// classes).
TEST(QuotedForATerminal, EscapesExactlyWhatUnicodesOwnDataMarksAsActingOrInvisible) {
    std::string properties, categories, same_categories, list;
    const auto default_ignorable =
        code_points_in("DerivedCoreProperties.txt", {"Default_Ignorable_Code_Point"}, properties);
    const auto acting = code_points_in("extracted/DerivedGeneralCategory.txt", {"Cc", "Cf", "Zl", "Zp"}, categories);
    const auto unassigned = code_points_in("extracted/DerivedGeneralCategory.txt", {"Cn"}, same_categories);
    const auto noncharacter = code_points_in("PropList.txt", {"Noncharacter_Code_Point"}, list);
    if (!default_ignorable || !acting || !unassigned || !noncharacter) GTEST_SKIP() << no_unicode_data;
    SCOPED_TRACE(properties + ", " + categories + ", " + list);
    const CharacterSet set = utf8_everything_printable();
    std::size_t escaped_ignorables = 0, escaped_noncharacters = 0;
    int wrong = 0;
    for (char32_t c = 0; c <= 0x10FFFF && wrong < 10; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // the surrogates, which UTF-8 does not hold
        const std::string character = utf8_of(c), shown = quoted_for_a_terminal(character, set);
        const std::optional<std::string> named = named_escape_of(c);
        const std::string escaped = named.value_or(hex_escapes_of(character));
        const bool must_escape = named || (*default_ignorable)[c] || (*acting)[c] || (*noncharacter)[c];
        const bool may_escape = must_escape || (*unassigned)[c];
        const bool right = must_escape ? shown == escaped : shown == character || (may_escape && shown == escaped);
        if (!right) {
            ++wrong;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(c) << " is shown as " << shown
                          << (must_escape ? " instead of " + escaped : " instead of as it is");
        }
        if ((*default_ignorable)[c] && shown == escaped) ++escaped_ignorables;
        if ((*noncharacter)[c] && shown == escaped) ++escaped_noncharacters;
    }
    // Unicode 15.0 to 17.0 name 4,174 default ignorable code points, and
    // every version 66 noncharacters: so many are escaped, whatever the
    // files' form, or a file was misread.
    EXPECT_GE(escaped_ignorables, 4174u);
    EXPECT_EQ(escaped_noncharacters, 66u);
}

// In a character set other than UTF-8 (the C locale's, or ISO 8859-9's),
// of which only ASCII is known: every byte from 0x80 up becomes \xHH, and
// the ASCII characters are shown as they are in UTF-8.
TEST(QuotedForATerminal, InAnotherCharacterSetEscapesEveryByteFrom0x80) {
    const struct {
        const char* name;
        std::string_view text;
        std::string shown;
    } cases[] = {
        {"a UTF-8 letter that ISO 8859-9 reads as Ä and a CSI", "--\u011b2J", "--\\xc4\\x9b2J"},
        {"UTF-8 letters and emoji", "é 日本 😀", "\\xc3\\xa9 \\xe6\\x97\\xa5\\xe6\\x9c\\xac \\xf0\\x9f\\x98\\x80"},
        {"a right-to-left override", "a\u202eb", "a\\xe2\\x80\\xaeb"},
        {"ISO 8859-1 letters", "--\xe9t\xe9", "--\\xe9t\\xe9"},
        {"ASCII controls, the quote and the backslash", "it's\n\x1b[2J\\\x7f", "it\\'s\\n\\x1b[2J\\\\\\x7f"},
        {"plain ASCII", "--helpx", "--helpx"},
    };
    // The tables, which such a set has none of, are never asked.
    const CharacterSet other{false, nullptr};
    for (const auto& c : cases) EXPECT_EQ(quoted_for_a_terminal(c.text, other), c.shown) << c.name;
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        const std::string shown = quoted_for_a_terminal(text, other);
        EXPECT_EQ(shown, byte < 0x80 ? quoted_for_a_terminal(text, utf8_everything_printable()) : hex_escapes_of(text))
            << "byte " << byte;
    }
}

}  // namespace
}  // namespace agecalc::testing
