// The program's outer loop: the menu, dispatch on the typed letter, the
// wrong-choice message and the quit text.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"

namespace agecalc {

// Writes the menu, reads the next non-blank character and clears the
// screen. Returns the character's bytes (one UTF-8 character), or nothing at
// end of input.
std::optional<std::string> offer_menu(Console& console);

// Runs the program on `console` until Q or q, or until the input ends.
// Returns the exit status: 0 after Q or q or when the input ends at the
// menu, 1 when it ends inside a calculation's questions (the answer was cut
// off). Everything written has been flushed when it returns.
int run_agecalc(Console& console);

}  // namespace agecalc
