// The program's outer loop: the menu, dispatch on the typed letter through
// the table of keys, the wrong-choice message and the quit text.
#pragma once

#include "console/console.h"

namespace agecalc {

// Runs the program on `console` until Q or q, or until the input ends.
// Returns the exit status: 0 after Q or q or when the input ends at the
// menu, 1 when it ends inside a calculation's questions (the answer was cut
// off), and 1 after a failed read or write or a clock that could not be
// read or used for keys A to D, which it reports on the console's error
// sink. Everything written has been handed over when it returns.
int run_menu_session(Console& console);

}  // namespace agecalc
