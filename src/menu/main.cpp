// agecalc: tells a person their age from their date of birth.
#include <string_view>
#include <vector>

#include "console/system_console.h"
#include "menu/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    agecalc::FileSource input(0);
    agecalc::FileSink output(1);
    agecalc::FileSink errors(2);
    return agecalc::run_program(arguments, input, output, errors, agecalc::local_today);
}
