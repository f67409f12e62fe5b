#include "text/quoting.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/utf8.h"

namespace agecalc {

namespace {

// The code points from `first` to `last`, both included.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The well-formed characters that are shown as \xHH bytes on every system,
// besides the noncharacters (below), in ascending order: the controls, which
// a terminal obeys rather than shows; the format characters (general
// category Cf), which reorder the text after them on a terminal that shows
// bidirectional text, or are invisible, or show only where a line breaks;
// the line and paragraph separators, which break the line on some terminals
// and show as nothing on others; and every default ignorable code point (the
// property Default_Ignorable_Code_Point), which a terminal shows as nothing,
// so that "--help" followed by one reads as "--help". Unicode's own data
// checks the table (tests/text/quoting_test.cpp): Unicode 15.0 to 17.0 give
// it the same ranges; a character that a later version adds to these classes
// is a line here, or widens one.
constexpr auto escaped_characters = std::to_array<CodePointRange>({
    {0x0000, 0x001F},    // the C0 controls
    {0x007F, 0x009F},    // DEL and the C1 controls
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x0600, 0x0605},    // Arabic number signs
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian free variation selectors and vowel separator
    {0x200B, 0x200F},    // zero width space, non-joiner and joiner; left-to-right and right-to-left marks
    {0x2028, 0x202E},    // line and paragraph separators; bidirectional embeddings, pop and overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, a reserved one, isolates, deprecated format characters
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors 1 to 16 (the emoji and text presentation selectors among them)
    {0xFEFF, 0xFEFF},    // zero width no-break space (the byte order mark)
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF0, 0xFFFB},    // reserved default ignorables; interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0000, 0xE0FFF},  // language tag, tag characters, variation selectors 17 to 256 and the reserved around them
});

// Whether every range holds a code point or more and follows the one before
// it with a gap, as the search in is_escaped() needs.
constexpr bool ascending_and_apart(const auto& ranges) {
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        if (ranges[k].first > ranges[k].last || (k > 0 && ranges[k - 1].last + 1 >= ranges[k].first)) return false;
    }
    return true;
}
static_assert(ascending_and_apart(escaped_characters));

// Whether a code point is in the table above.
bool is_in_table(char32_t code_point) {
    // The first range that does not end before the code point.
    const auto range = std::lower_bound(escaped_characters.begin(), escaped_characters.end(), code_point,
                                        [](const CodePointRange& r, char32_t c) { return r.last < c; });
    return range != escaped_characters.end() && range->first <= code_point;
}

// Whether a code point is a noncharacter: U+FDD0 to U+FDEF, and the last two
// of each plane (U+FFFE, U+FFFF, U+1FFFE, ... U+10FFFF). Unicode keeps them
// for a program's own use inside it, never assigns them, and never adds to
// them; a terminal shows them as nothing.
constexpr bool is_noncharacter(char32_t code_point) {
    return (code_point >= 0xFDD0 && code_point <= 0xFDEF) || (code_point & 0xFFFE) == 0xFFFE;
}

// Whether a well-formed character is shown as \xHH bytes in `set`.
bool is_escaped(char32_t code_point, const CharacterSet& set) {
    return is_in_table(code_point) || is_noncharacter(code_point) || (code_point >= 0x80 && !set.printable(code_point));
}

// Appends one byte as \xHH, in lower-case hexadecimal.
void append_hex_escape(std::string& text, char byte) {
    constexpr std::string_view digits = "0123456789abcdef";
    const auto value = static_cast<unsigned char>(byte);
    text.append("\\x").append(1, digits[value >> 4]).append(1, digits[value & 0xF]);
}

// The escape that stands for a single-byte character that must not reach a
// terminal as it is, or nothing for one that may.
std::optional<std::string_view> escape_of(char byte) {
    switch (byte) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\v': return "\\v";
        case '\f': return "\\f";
        case '\r': return "\\r";
        case '\'': return "\\'";
        case '\\': return "\\\\";
        default: return std::nullopt;
    }
}

}  // namespace

std::string quoted_for_a_terminal(std::string_view text, const CharacterSet& set) {
    std::string shown;
    while (!text.empty()) {
        // In another character set than UTF-8 only the ASCII characters are
        // known for what they are: a byte from 0x80 up is one byte on its own.
        const bool known = set.utf8 || static_cast<unsigned char>(text.front()) < 0x80;
        const std::optional<Utf8Character> well_formed = known ? first_character(text) : std::nullopt;
        const std::string_view character = text.substr(0, well_formed ? well_formed->length : 1);
        if (const auto escape = character.size() == 1 ? escape_of(character.front()) : std::nullopt) {
            shown.append(*escape);
        } else if (!well_formed || is_escaped(well_formed->code_point, set)) {
            for (const char byte : character) append_hex_escape(shown, byte);
        } else {
            shown.append(character);
        }
        text.remove_prefix(character.size());
    }
    return shown;
}

}  // namespace agecalc
