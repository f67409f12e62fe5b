// The console's connection to the real process: the standard input and
// output (and error) descriptors, whether the output is a screen and how it
// is cleared, and the system's local calendar. There is one implementation
// for POSIX systems and one for Windows; the build picks the one it needs.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "text/quoting.h"

namespace agecalc {

// Reads from an open file descriptor (standard input is 0). A read that a
// signal interrupts is tried again; one that would block waits until input
// is ready; any other failure is reported. On a Windows console what is
// typed arrives as UTF-8 (so `capacity` must hold one character, 4 bytes),
// and a line holding only Ctrl+Z ends the input, as it does for every
// console program there, with the line ended by the console's echo of the
// Enter; anywhere else only the end of the data ends the input.
class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd);
    ReadResult read_some(char* into, std::size_t capacity) override;

private:
    int fd_;
};

// Writes to an open file descriptor (standard output is 1), finishing
// partial writes. A write that a signal interrupts is tried again; one that
// would block waits until the descriptor takes output; any other failure is
// reported. It is a terminal when the descriptor is one (on Windows, a real
// console), and a screen when that terminal can be cleared too (on POSIX,
// one whose TERM is set and not "dumb"; on Windows, every console). A
// Windows console is given the UTF-8 written as UTF-16, whatever its code
// page; a character that one write ends inside of is finished by the next.
std::unique_ptr<ByteSink> file_sink(int fd);

// A text of at most `room` bytes, held in place rather than on the heap.
template <std::size_t room>
struct FixedText {
    std::array<char, room> bytes{};
    std::size_t length = 0;

    constexpr FixedText& append(std::string_view text) {
        for (const char byte : text) bytes[length++] = byte;
        return *this;
    }
    constexpr const char* data() const { return bytes.data(); }
    constexpr std::size_t size() const { return length; }
};

// The line a failed allocation ends the program with, made at compile time:
// there is no memory left to make it then.
inline constexpr FixedText<32> out_of_memory_line = message_line<FixedText<32>>("out of memory");

// Makes a failed allocation end the program at once, writing
// out_of_memory_line on the standard error and exiting with status 1,
// rather than throwing an exception that there may be no memory left to
// handle, which would abort it.
void end_the_program_when_memory_runs_out();

// Today's date in the local time zone, from the operating system's clock;
// or, on POSIX, why it cannot be told: a time that time_t cannot hold, or a
// local date whose year a struct tm or std::chrono::year cannot hold. A
// date before 1900 is told as it is: the menu refuses it, on every system.
CalendarAnswer local_today();

// The arguments that follow the program's name, as UTF-8, given those that
// main() received. On POSIX they are those bytes; on Windows they are read
// again from the system's UTF-16 command line, since the C runtime's argv
// has them in the ANSI code page, which loses every character outside it.
std::vector<std::string> program_arguments(int argc, char** argv);

// The character set in which the arguments' bytes are read. On POSIX it is
// the locale's, as the environment names it (LC_ALL, LC_CTYPE or LANG):
// UTF-8 or another; a locale that is not installed is the C locale, whose
// ASCII is not UTF-8. In UTF-8 the locale's tables tell which characters
// are printable. The program's own locale is left as it is. On Windows it
// is UTF-8 always, since program_arguments() brings them from UTF-16, and
// Windows' own tables tell which characters it knows: one of the first
// 65,536 that they give no type at all is not printable, nor one beyond
// them that Windows' ICU calls unassigned; where the system has no ICU
// (wine), a character beyond them counts as printable.
CharacterSet argument_character_set();

// An argument that asks for the help, as the help lists it.
struct HelpOption {
    std::string_view name;
    bool any_case;  // also taken in upper case or mixed case, as Windows takes /HELP for /help
};

// The arguments that ask for the help on this system: -h and --help; and on
// Windows also -?, /?, /h and /help, the last two in any case, as Windows'
// own tools take them.
std::span<const HelpOption> help_options();

// Where the whole of the program's documentation is on this system, as the
// last line of --help says it: the manual page, or on Windows the README
// that comes with the program.
std::string_view where_the_rest_is_written();

}  // namespace agecalc
