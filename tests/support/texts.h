// The program's fixed texts, written out independently of the program so
// that a changed character in it shows as a failed test.
#pragma once

#include <string>

#include "support/session.h"

namespace agecalc::testing {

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
// The session's screen is a terminal, so the program ends the quit text's line before it exits.
inline const std::string quit_on_screen = quit + "\n";
inline const std::string C = std::string(cls);

inline const std::string day_prompt = "\n\n Please enter your 'DAY' of birth\n then press 'ENTER' key: ";
inline const std::string month_prompt = "\n\n Please enter your 'MONTH' of birth in range 1-12\n then press 'ENTER' key: ";
inline const std::string year_prompt = "\n\n Please enter your 'YEAR' of birth,last two digit only\n then press 'ENTER' key: ";
inline const std::string not_integer = "\n Must be an integer number";
inline const std::string day_range = "\n DAY must be in range 1-31";
inline const std::string month_range = "\n MONTH must be in range 1-12";
inline const std::string year_range = "\n YEAR must be two digit in range 00-";
inline const std::string check_31 = "Please enter 'DAY' in range 1-31: \nenter day : ";
inline const std::string check_30 = " Please enter 'DAY' in range 1-30 for month 4, 6, 9, and 11: \n enter day : ";
inline const std::string check_feb = "Please enter number in range 1-28 for Feb.: \nenter day : ";
inline const std::string check_month = "Please enter 'MONTH' in range 1-12: \nenter day : ";
inline const std::string month_again = "enter month again : \n";
inline const std::string after_today = "\n Date of birth must not be after today";

// What a day, month or year answer that passes writes around itself.
inline const std::string day_passed = day_prompt + C + C;
inline const std::string month_passed = month_prompt + "\n" + C + C;
inline const std::string year_passed = year_prompt + "\n" + C + C;

}  // namespace agecalc::testing
