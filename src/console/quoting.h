// How a person's own text is shown back inside a message on a terminal, so
// that nothing in it acts on the terminal or hides from the reader.
#pragma once

#include <string>
#include <string_view>

namespace agecalc {

// `text` as it can be shown between single quotes on a terminal. Every
// well-formed UTF-8 character stands as it is (letters, marks, digits,
// symbols and emoji of every script), except these: the quote, the backslash
// and the common controls become \', \\, \a, \b, \t, \n, \v, \f and \r; every
// other control (C0, DEL and C1), every format character (Unicode 15's
// general category Cf, such as U+202E, the right-to-left override, and
// U+200B, the zero width space), the line and paragraph separators U+2028
// and U+2029, and every byte that is not part of well-formed UTF-8 become
// \xHH, byte by byte, in lower-case hexadecimal. Reads no byte outside `text`.
std::string quoted_for_a_terminal(std::string_view text);

}  // namespace agecalc
