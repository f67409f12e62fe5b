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

// `text` as it can be shown between single quotes on a terminal. The
// quote, the backslash and the common controls become \', \\, \a, \b, \t,
// \n, \v, \f and \r, and every other character that a terminal would obey
// or not show (those of the classes that the table in quoting.cpp lists,
// and the noncharacters), every one past ASCII that `set` does not call
// printable and every byte that is not part of well-formed UTF-8 become
// \xHH, byte by byte, in lower-case hexadecimal; the rest stands as it is.
// In another character set than UTF-8 every byte from 0x80 up becomes \xHH
// too. Reads no byte outside `text`.
std::string quoted_for_a_terminal(std::string_view text, const CharacterSet& set);

}  // namespace agecalc
