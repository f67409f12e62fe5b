// The program's command line: no arguments start the menu; --help (or -h,
// or on Windows also -?, /? and /help or /h in any case) and --version
// answer and end; anything else is refused.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"
#include "text/quoting.h"

namespace agecalc {

// Tells the character set in which the arguments' bytes are read.
using ArgumentCharacterSet = CharacterSet (*)();

// Runs agecalc as `arguments` ask: the menu on `input` and `output`, or the
// help or version text on `output`; a refused argument, and a failed read
// or write, are told on `errors`. A refused argument is shown as its
// character set (asked of `character_set` then, and only then) lets it be
// shown: UTF-8, with every character printable, unless told otherwise.
// Returns the exit status: 0, 1 after a failed read or write or when the
// input ends inside a calculation's questions, 2 for a refused argument.
int run_command_line(std::span<const std::string_view> arguments, ByteSource& input, ByteSink& output, ByteSink& errors,
                     Calendar calendar, ArgumentCharacterSet character_set = utf8_everything_printable);

}  // namespace agecalc
