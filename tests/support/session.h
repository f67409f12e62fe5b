// Runs the whole program on a scripted input with today's date fixed and
// captures what it writes. Clearing the screen shows as "[CLS]".
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "menu/command_line.h"
#include "menu/menu.h"
#include "support/memory_streams.h"
#include "support/texts.h"

namespace agecalc::testing {

// What a clear of the session's screen leaves in the text written on it.
inline const std::string clear_mark = "[CLS]";

// The session's screen is a terminal, so the program ends the quit text's line before it exits.
inline const std::string quit_on_screen = quit + "\n";

// What a day, month or year answer that passes writes around itself, on a screen.
inline const std::string day_passed = day_prompt + clear_mark + clear_mark;
inline const std::string month_passed = month_prompt + "\n" + clear_mark + clear_mark;
inline const std::string year_passed = year_prompt + "\n" + clear_mark + clear_mark;
// A year above `bound`, refused on a screen.
inline std::string year_above(int bound) {
    return year_prompt + "\n" + clear_mark + year_range + std::to_string(bound);
}

struct SessionResult {
    std::string output;
    int status;
    std::string errors;  // what was said on standard error
};

inline std::chrono::year_month_day date(int year, unsigned month, unsigned day) {
    return std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day};
}

inline std::string describe(std::chrono::year_month_day day) {
    return std::to_string(static_cast<int>(day.year())) + "-" + std::to_string(static_cast<unsigned>(day.month())) +
           "-" + std::to_string(static_cast<unsigned>(day.day()));
}

// A date from the year 0 on as a test's name may hold it: "1997_03_15".
inline std::string name_of(std::chrono::year_month_day day) {
    const auto digits = [](unsigned value, std::size_t width) {
        const std::string text = std::to_string(value);
        return std::string(width - std::min(width, text.size()), '0') + text;
    };
    return digits(static_cast<unsigned>(static_cast<int>(day.year())), 4) + "_" +
           digits(static_cast<unsigned>(day.month()), 2) + "_" + digits(static_cast<unsigned>(day.day()), 2);
}

// A word of the given bytes, as if typed.
inline Word typed_word(std::string_view typed) {
    Word word;
    for (const char byte : typed) word.add(byte);
    return word;
}

inline SessionResult run_session(std::string_view typed, Calendar calendar) {
    StringSource input(typed);
    StringSink output{clear_mark};
    StringSink errors;
    Console console(input, output, errors, std::move(calendar));
    const int status = run_menu_session(console);
    return {output.text(), status, errors.text()};
}

inline SessionResult run_session(std::string_view typed, std::chrono::year_month_day today = date(1997, 3, 15)) {
    return run_session(typed, [today] { return today; });
}

// What the whole program did, started with `arguments` on the input "q".
struct ProgramRun {
    std::string output;
    std::string errors;
    int status;
};

// Runs the whole program with `arguments` on the input "q", today 15 March
// 1997; its output fails after `output_fails_after` bytes, and
// `character_set` tells the arguments' character set (UTF-8, with every
// character printable, unless given).
inline ProgramRun run_with(const std::vector<std::string_view>& arguments, std::size_t output_fails_after = never,
                           ArgumentCharacterSet character_set = utf8_everything_printable) {
    StringSource input("q");
    StringSink output(std::nullopt, output_fails_after);
    StringSink errors;
    const int status = run_command_line(
        arguments, input, output, errors, [] { return date(1997, 3, 15); }, character_set);
    return {output.text(), errors.text(), status};
}

// The text between the last clear and the next menu: the result line of a
// session that runs one calculation and quits.
inline std::string result_of(const std::string& output) {
    const std::size_t next_menu = output.rfind(menu);
    const std::size_t start = output.rfind(clear_mark, next_menu);
    if (next_menu == std::string::npos || start == std::string::npos) return "<no result>";
    return output.substr(start + clear_mark.size(), next_menu - start - clear_mark.size());
}

}  // namespace agecalc::testing
