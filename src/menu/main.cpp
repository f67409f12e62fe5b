// agecalc: tells a person their age from their date of birth.
#include <string>
#include <string_view>
#include <vector>

#include "menu/command_line.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    // Comes before the argument lists are built, since those already allocate memory.
    agecalc::end_the_program_when_memory_runs_out();
    const std::vector<std::string> utf8_arguments = agecalc::program_arguments(argc, argv);
    // These views borrow the bytes held by `utf8_arguments`, so that vector must stay alive and
    // unchanged until run_command_line returns.
    const std::vector<std::string_view> arguments(utf8_arguments.begin(), utf8_arguments.end());
    agecalc::FileSource input(0);
    const auto output = agecalc::file_sink(1);
    const auto errors = agecalc::file_sink(2);
    return agecalc::run_command_line(arguments, input, *output, *errors, agecalc::local_today,
                                     agecalc::argument_character_set);
}
