// The program's fixed texts, written out here by hand rather than taken from
// the program, so that a changed character in one of them fails a test. Every
// C++ test takes them from here; tests/e2e/texts.py holds them for the
// end-to-end scripts.
#pragma once

#include <string>
#include <string_view>

namespace agecalc::testing {

// The menu and what the menu writes.
inline const std::string menu =
    "\n\n\n\n\n\n\n\n"
    " This Program Calculats User's Date of Birth by Their Selections.\n"
    "\n Enter: A to see your age in completed years on the current day;\n"
    "        B to see your age in completed years & months on the current day;\n"
    "        C to see your age in years months & days on the current day;\n"
    "        D to see your age in days on the Current day;\n"
    "        E to see your age in completed years on New Year's Eve's;\n"
    "        F to see your age in completed years & months on New Year's Eve's;\n"
    "        G to see your age in years months & days on New Year's Eve's;\n"
    "        H to see your age in days on New Year's Eve's;\n"
    "        I to see your day of Week that you was born;\n"
    "        Q to quit.\n"
    "\n Enter choice:";
inline const std::string wrong_choice = "\n\n Chois; A, B, C, D, E, F, G, H, I or Q only, please";
inline const std::string quit = "\n\n\n Please press and hold 'Alt' buton\n then press 'F4' buton to exit...";

// The birth-date dialogue's prompts, messages and the day/month loop's requests.
inline const std::string day_prompt = "\n\n Please enter your 'DAY' of birth\n then press 'ENTER' key: ";
inline const std::string month_prompt =
    "\n\n Please enter your 'MONTH' of birth in range 1-12\n then press 'ENTER' key: ";
inline const std::string year_prompt =
    "\n\n Please enter your 'YEAR' of birth,last two digit only\n then press 'ENTER' key: ";
inline const std::string not_integer = "\n Must be an integer number";
inline const std::string day_range = "\n DAY must be in range 1-31";
inline const std::string month_range = "\n MONTH must be in range 1-12";
inline const std::string year_range = "\n YEAR must be two digit in range 00-";  // then the bound
inline const std::string check_31 = "Please enter 'DAY' in range 1-31: \nenter day : ";
inline const std::string check_30 = " Please enter 'DAY' in range 1-30 for month 4, 6, 9, and 11: \n enter day : ";
inline const std::string check_feb = "Please enter number in range 1-28 for Feb.: \nenter day : ";
inline const std::string check_month = "Please enter 'MONTH' in range 1-12: \nenter day : ";
inline const std::string month_again = "enter month again : ";
inline const std::string after_today = "\n Date of birth must not be after today";

// The result line of each key, for its figures.
inline std::string years_today_line(int years) {
    return "\n\n   You are now " + std::to_string(years) + " years old.\n";
}
inline std::string years_and_months_today_line(int years, int months) {
    return "\n\n You are now " + std::to_string(years) + " years " + std::to_string(months) + " months old.\n";
}
inline std::string years_months_and_days_today_line(int days, int months, int years) {
    return "\n\n\n You are " + std::to_string(days) + " day(s), " + std::to_string(months) + " month(s) and " +
           std::to_string(years) + " year(s) old.\n";
}
inline std::string days_today_line(long days) { return "\n\n You are " + std::to_string(days) + " day(s) old.\n"; }
inline std::string years_on_eve_line(int years) {
    return "\n\n\nYou will be " + std::to_string(years) + " years old, on New Year's Eve's, 1997.\n";
}
inline std::string years_and_months_on_eve_line(int years, int months) {
    return "\n\n You will be " + std::to_string(years) + " year(s) and " + std::to_string(months) +
           " month(s) old, on the New Year's Eve's, 1997.\n";
}
inline std::string years_months_and_days_on_eve_line(int days, int months, int years) {
    return "\n\n You are " + std::to_string(days) + " day(s), " + std::to_string(months) + " month and " +
           std::to_string(years) + " year(s) old.\n";
}
inline std::string days_on_eve_line(long days) {
    return "\n\n You are " + std::to_string(days) + " day(s) old, on New Year Eve, 1997.\n";
}
// `date` is the weekday's name, the day as typed, the month's name and the year.
inline std::string weekday_line(std::string_view date) { return "\n\n\n You bone on " + std::string(date) + "\n"; }

// The command line's answers. The help up to its options, and then the rest
// of it on each system.
inline const std::string help_start =
    "Usage: agecalc [OPTION]\n"
    "Tells you your age from your date of birth. A menu offers nine calculations:\n"
    "your age in years, in years and months, in years, months and days, and in\n"
    "days, today or on New Year's Eve 1997, and the weekday you were born on.\n"
    "It asks for your date of birth, or the parts of it that a calculation needs,\n"
    "the year as its years after 1900 (60 for 1960, 105 for 2005).\n"
    "\n";
inline const std::string help_on_posix = help_start +
                                         "  -h, --help     show this help and exit\n"
                                         "      --version  show the version and exit\n"
                                         "      --         end the options (no argument may follow)\n"
                                         "\n"
                                         "With no option the menu starts; Q quits.\n"
                                         "The manual page agecalc(1) has the rest.\n";
inline const std::string help_on_windows = help_start +
                                           "  -h, --help, -?, /?, /h, /help  show this help and exit\n"
                                           "      --version                  show the version and exit\n"
                                           "      --                         end the options (no argument may follow)\n"
                                           "\n"
                                           "With no option the menu starts; Q quits.\n"
                                           "README.txt, beside agecalc.exe, has the rest.\n";
// A line of the program's own on the standard error: "agecalc: ", `text` and a line end.
inline std::string program_line(std::string_view text) { return "agecalc: " + std::string(text) + "\n"; }

// What a refused argument, shown as `shown`, is told with: one that is no
// option, and one after an option.
inline std::string refusal(std::string_view why, std::string_view shown) {
    return program_line(std::string(why) + " '" + std::string(shown) + "'") +
           "Try 'agecalc --help' for more information.\n";
}
inline std::string unrecognized_argument(std::string_view shown) { return refusal("unrecognized argument", shown); }
inline std::string extra_argument(std::string_view shown) { return refusal("extra argument", shown); }

// The lines that tell of a failure that ended the session, for the system's `reason`.
inline std::string write_error(std::string_view reason) { return program_line("write error: " + std::string(reason)); }
inline std::string read_error(std::string_view reason) { return program_line("read error: " + std::string(reason)); }
inline std::string unreadable_clock(std::string_view reason) {
    return program_line("cannot read the clock: " + std::string(reason));
}
inline const std::string out_of_memory = program_line("out of memory");
// For a clock whose date, shown as `date`, is before 1900.
inline std::string clock_before_1900(std::string_view date) {
    return program_line("cannot use the clock: its date " + std::string(date) + " is before 1900");
}

}  // namespace agecalc::testing
