#include "menu/menu.h"

#include <array>

#include "ages_new_years_eve/ages_new_years_eve.h"
#include "ages_today/ages_today.h"
#include "console/ascii.h"
#include "entry/keyed_table.h"
#include "weekday/weekday.h"

namespace agecalc {

namespace {

constexpr std::string_view menu_text =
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

constexpr std::string_view wrong_choice_message = "\n\n Chois; A, B, C, D, E, F, G, H, I or Q only, please";

constexpr std::string_view quit_text = "\n\n\n Please press and hold 'Alt' buton\n then press 'F4' buton to exit...";

struct Operation {
    char key;
    Outcome (*run)(Console&);
};

constexpr std::array<Operation, key_count> operations{{
    {'A', age_in_years_current_date},
    {'B', age_in_years_months_current_date},
    {'C', age_in_years_months_days_current},
    {'D', age_in_days_current_date},
    {'E', age_in_years_New_Years_Eves},
    {'F', age_in_years_months_New_Years_Ev},
    {'G', age_in_years_months_days_New_Yea},
    {'H', age_in_days_New_Years_Eves},
    {'I', day_of_Week},
}};
static_assert(rows_follow_keys(operations));

// The menu key a typed character stands for, in upper case; a character of
// more than one byte stands for none.
char key_of(const Character& character) {
    const std::string_view bytes = character.bytes();
    if (bytes.size() != 1) return '\0';
    return ascii_upper(bytes.front());
}

// Shows the menu and runs what each typed character selects, until Q or q
// or until the input ends. Returns the exit status the session ends with.
int run_menu_loop(Console& console) {
    for (;;) {
        const auto choice = offer_menu(console);
        if (!choice) {
            console.end_line_at_end_of_input();
            return 0;
        }
        const char key = key_of(*choice);
        if (key == 'Q') {
            console.write(quit_text);
            return 0;
        }
        if (!is_calculation_key(key)) {
            console.write(wrong_choice_message);
        } else if (operations[row_of(key)].run(console) == Outcome::input_ended) {
            console.end_line_at_end_of_input();
            return 1;
        }
    }
}

}  // namespace

std::optional<Character> offer_menu(Console& console) {
    console.write(menu_text);
    auto reply = console.read_character();
    if (reply) console.clear_screen();
    return reply;
}

int run_agecalc(Console& console) { return console.close(run_menu_loop(console)); }

}  // namespace agecalc
