// What makes a run of bytes one well-formed UTF-8 character, and the code
// point it holds.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "text/utf8.h"

namespace agecalc::testing {
namespace {

// Gives first_character a table of byte strings and checks the length and code point of the
// character at the start, or that there is none. The accepted rows sit on the edges of each
// length's range, and the rejected ones lie just outside them or break off early.
TEST(FirstCharacter, IsTheWellFormedCharacterThatStartsTheTextOrNone) {
    const struct {
        const char* name;
        // A view built from a bare literal ends at its first NUL byte. The rows cut short at the
        // end pass a length instead, so the missing byte is in memory but outside the view.
        std::string_view text;
        // Counts the bytes of the first character alone, so the A that has two more bytes after it
        // still gives 1.
        std::size_t length;  // 0 for none
        // The payload bits joined: C3 A9 holds 00011 and 101001, which make 0xE9.
        char32_t code_point;
    } cases[] = {
        {"a single byte, before more", "A\xc3\xa9", 1, 0x41},
        {"two bytes, before more", "\xc3\xa9!", 2, 0xE9},
        {"three bytes", "\xe2\x82\xac", 3, 0x20AC},
        {"four bytes", "\xf0\x9f\x98\x80", 4, 0x1F600},
        {"the first of two bytes", "\xc2\x80", 2, 0x80},
        {"the first of three bytes", "\xe0\xa0\x80", 3, 0x800},
        {"the first of four bytes", "\xf0\x90\x80\x80", 4, 0x10000},
        {"the last of one byte", "\x7f", 1, 0x7F},
        {"the last of two bytes", "\xdf\xbf", 2, 0x7FF},
        {"the last before the surrogates", "\xed\x9f\xbf", 3, 0xD7FF},
        {"the last of three bytes", "\xef\xbf\xbf", 3, 0xFFFF},
        {"the last of all", "\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
        {"a stray continuation byte", "\x80", 0, 0},
        {"a lead that starts nothing", "\xf5\x80\x80\x80", 0, 0},
        {"an overlong two-byte form", "\xc1\xbf", 0, 0},
        {"an overlong three-byte form", "\xe0\x9f\xbf", 0, 0},
        {"an overlong four-byte NUL", "\xf0\x80\x80\x80", 0, 0},
        {"the last overlong four-byte form", "\xf0\x8f\xbf\xbf", 0, 0},
        {"a surrogate", "\xed\xa0\x80", 0, 0},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0, 0},
        {"cut short by a byte that does not continue it", "\xe2\x82x", 0, 0},
        // Cut short where the text ends, though the byte after the end would
        // complete it: no byte past the end is read.
        {"two bytes cut short at the end", std::string_view("\xc3\xa9", 1), 0, 0},
        {"three bytes cut short at the end", std::string_view("\xe2\x82\xac", 2), 0, 0},
        {"four bytes cut short at the end", std::string_view("\xf0\x9f\x98\x80", 3), 0, 0},
    };
    for (const auto& c : cases) {
        const std::optional<Utf8Character> found = first_character(c.text);
        // An empty result counts as length 0, so one comparison covers both rejected and accepted
        // rows.
        EXPECT_EQ(found ? found->length : 0, c.length) << c.name;
        // An empty optional must not be dereferenced, so the code point of a rejected row is never
        // compared.
        if (found) {
            EXPECT_EQ(static_cast<unsigned long>(found->code_point), static_cast<unsigned long>(c.code_point))
                << c.name;
        }
    }
}

}  // namespace
}  // namespace agecalc::testing
