// The program's outer loop: the menu, dispatch on the typed letter through
// the table of keys, the wrong-choice message and the quit text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/console.h"

namespace agecalc {

// Runs the program on `console` until Q or q, or until the input ends.
// Returns the exit status: 0 after Q or q or when the input ends at the
// menu, 1 when it ends inside a calculation's questions (the answer was cut
// off), and 1 after a failed read or write or a clock that could not be
// read or used for keys A to D, which it reports on the console's error
// sink. Everything written has been handed over when it returns.
int run_menu_session(Console& console);

// How many of its eight leading line ends the menu is written with, on a
// window of `window`'s size whose screen shows `shown` (from its top left;
// nothing when more is shown than is kept). They are all written where the
// window holds them below the screen's first text (a result line or the
// wrong-choice message), wrapped lines counted at the window's width, and
// the whole menu below them; fewer where it holds no more, so that the first
// text stays in view above the whole menu; and never fewer than end the
// line the cursor is on. A screen that shows nothing, or no text but
// blanks, gets them all: the menu's own title is then its first text, and
// no line end before it pushes it off.
std::size_t menu_leading_line_ends(WindowSize window, std::optional<std::string_view> shown);

}  // namespace agecalc
