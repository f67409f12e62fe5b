// How a person's own text is shown back inside a message on a terminal, so
// that nothing in it acts on the terminal or hides from the reader.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace agecalc {

// The character set in which a text's bytes are read, and which of its
// characters the reader's system can show.
struct CharacterSet {
    // UTF-8, or one that is not (a locale's ISO 8859-9 or the C locale's
    // ASCII, say), of which only the ASCII characters are known for what
    // they are.
    bool utf8;
    // In UTF-8, whether the system can show a character past ASCII: no for
    // one that its tables do not call printable, such as a code point that
    // Unicode has not assigned or a character newer than the tables, which a
    // terminal shows as nothing. Never asked in another character set.
    std::function<bool(char32_t)> printable;
};

// UTF-8, with every character printable: the character set of a system
// that has no tables to ask.
inline CharacterSet utf8_everything_printable() {
    return {true, [](char32_t) { return true; }};
}

// `text` as it can be shown between single quotes on a terminal. In UTF-8
// every well-formed character stands as it is (letters, marks, digits,
// symbols and emoji of every script), except these: the quote, the
// backslash and the common controls become \', \\, \a, \b, \t, \n, \v, \f
// and \r; every other control (C0, DEL and C1), every format character
// (general category Cf, such as U+202E, the right-to-left override, and
// U+200B, the zero width space), the line and paragraph separators U+2028
// and U+2029, every default ignorable code point (such as U+034F, the
// combining grapheme joiner, and the variation selectors, U+FE0F after an
// emoji among them), every noncharacter (U+FDD0 to U+FDEF, and the last two
// code points of each plane, U+FFFE and U+FFFF to U+10FFFE and U+10FFFF),
// every character past ASCII that `set` does not call printable, and every
// byte that is not part of well-formed UTF-8 become \xHH, byte by byte, in
// lower-case hexadecimal. In another character set the ASCII characters are
// shown in the same way, and every byte from 0x80 up becomes \xHH. Reads no
// byte outside `text`.
std::string quoted_for_a_terminal(std::string_view text, const CharacterSet& set);

}  // namespace agecalc
