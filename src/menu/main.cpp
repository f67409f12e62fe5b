// agecalc: tells a person their age from their date of birth.
#include <unistd.h>

#include "console/system_console.h"
#include "menu/menu.h"

int main() {
    agecalc::FileSource input(STDIN_FILENO);
    agecalc::FileSink output(STDOUT_FILENO);
    agecalc::Console console(input, output, agecalc::clear_sequence_for(STDOUT_FILENO), agecalc::local_today);
    return agecalc::run_agecalc(console);
}
