#include "menu/menu.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "ages_new_years_eve/ages_new_years_eve.h"
#include "ages_today/ages_today.h"
#include "entry/entry.h"
#include "text/ascii.h"
#include "text/screen_rows.h"
#include "weekday/weekday.h"

namespace agecalc {

using std::chrono::year_month_day;

namespace {

// The menu stands below this many line ends on a window that holds them
// all and what the screen shows above them.
constexpr std::size_t menu_line_ends = 8;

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

static_assert(menu_text.find_first_not_of('\n') == menu_line_ends);

constexpr std::string_view wrong_choice_message = "\n\n Chois; A, B, C, D, E, F, G, H, I or Q only, please";

constexpr std::string_view quit_text = "\n\n\n Please press and hold 'Alt' buton\n then press 'F4' buton to exit...";

// The day a calculation's answers are taken against.
enum class Reference { today, new_years_eve_1997 };

// One menu key: the questions it asks, the day it takes them against and
// the line it prints.
struct Calculation {
    char key;  // upper case; the lower case letter selects it too
    Questions questions;
    Reference reference;
    void (*print)(Console& console, const BirthEntry& birth, year_month_day reference_day);
    bool line_end_before_last_clear = false;
};

constexpr auto calculations = std::to_array<Calculation>({
    {'A', Questions::whole_date, Reference::today, years_today},
    {'B', Questions::whole_date, Reference::today, years_and_months_today},
    {'C', Questions::whole_date, Reference::today, years_months_and_days_today},
    {'D', Questions::whole_date, Reference::today, days_today},
    {'E', Questions::year, Reference::new_years_eve_1997, years_on_new_years_eve},
    {'F', Questions::month_and_year, Reference::new_years_eve_1997, years_and_months_on_new_years_eve},
    {'G', Questions::whole_date, Reference::new_years_eve_1997, years_months_and_days_on_new_years_eve},
    {'H', Questions::whole_date, Reference::new_years_eve_1997, days_on_new_years_eve},
    {'I', Questions::whole_date, Reference::new_years_eve_1997, weekday_of_birth, true},
});

// `value` in decimal with at least `width` digits (zeros in front), after a
// minus sign if it is negative.
std::string padded(int value, std::size_t width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// A date as YYYY-MM-DD, with at least four digits of year: "1899-12-31", "0999-01-05".
std::string iso_date(year_month_day date) {
    return padded(static_cast<int>(date.year()), 4) + "-" + padded(static_cast<int>(unsigned{date.month()}), 2) + "-" +
           padded(static_cast<int>(unsigned{date.day()}), 2);
}

// The reference day itself; for today, the clock is read, and a clock that
// cannot be read, or whose date is before 1900 (when no two-digit year could
// be entered), ends the session.
std::optional<year_month_day> reference_day(Console& console, Reference reference) {
    if (reference == Reference::new_years_eve_1997) return new_years_eve_1997;
    const std::optional<year_month_day> today = console.today();
    if (today && static_cast<int>(today->year()) < first_birth_year) {
        console.end_with_failure("cannot use the clock", Failure{"its date " + iso_date(*today) + " is before " +
                                                                 std::to_string(first_birth_year)});
        return std::nullopt;
    }
    return today;
}

// Whether a calculation printed its line, or the session ended first: the
// input ended (or a read failed) inside its questions, or the clock could
// not be read or used before them.
enum class Outcome { printed, session_over };

// Runs one calculation: its reference day first (before any question, so
// that today is read once), then its questions, then its line.
Outcome run_calculation(Console& console, const Calculation& calculation) {
    const std::optional<year_month_day> day = reference_day(console, calculation.reference);
    if (!day) return Outcome::session_over;
    const auto birth = enter_birth_date(console, {calculation.questions, *day, calculation.line_end_before_last_clear});
    if (!birth) return Outcome::session_over;
    calculation.print(console, *birth, *day);
    return Outcome::printed;
}

// The menu key a typed character stands for, in upper case; a character of
// more than one byte stands for none.
char key_of(const Character& character) {
    const std::string_view bytes = character.bytes();
    return bytes.size() == 1 ? ascii_upper(bytes.front()) : '\0';
}

// The row of each ASCII key in the table of keys, -1 for a key that has
// none: worked out from the table when the program is built, so that a key
// stays where its row is.
constexpr auto row_of_key = [] {
    std::array<int, 128> rows{};
    rows.fill(-1);
    for (std::size_t row = 0; row < calculations.size(); ++row)
        rows[static_cast<unsigned char>(calculations[row].key)] = static_cast<int>(row);
    return rows;
}();
static_assert(
    [] {
        for (std::size_t row = 0; row < calculations.size(); ++row) {
            if (row_of_key[static_cast<unsigned char>(calculations[row].key)] != static_cast<int>(row)) return false;
        }
        return true;
    }(),
    "two rows of the table have the same key");

// The calculation of a key, or none.
const Calculation* calculation_of(char key) {
    const auto code = static_cast<unsigned char>(key);
    if (code >= row_of_key.size() || row_of_key[code] < 0) return nullptr;
    return &calculations[static_cast<std::size_t>(row_of_key[code])];
}

// Writes the menu, fitted to the window as it is now, reads the next
// non-blank character and clears the screen. Returns the key the character
// stands for, or nothing at the end of the input.
std::optional<char> offer_menu(Console& console) {
    const std::size_t line_ends = menu_leading_line_ends(console.window_size(), console.screen_text());
    console.write(menu_text.substr(menu_line_ends - line_ends));
    const std::optional<Character> reply = console.read_character();
    if (!reply) return std::nullopt;
    console.clear_screen();
    return key_of(*reply);
}

// Shows the menu and runs what each typed character selects, until Q or q
// or until the input ends. Returns the exit status the session ends with.
int answer_menu_choices(Console& console) {
    for (;;) {
        const std::optional<char> key = offer_menu(console);
        if (!key) {
            console.end_line_at_end_of_input();
            return 0;
        }
        if (*key == 'Q') {
            console.write(quit_text);
            return 0;
        }
        const Calculation* calculation = calculation_of(*key);
        if (calculation == nullptr) {
            console.write(wrong_choice_message);
        } else if (run_calculation(console, *calculation) == Outcome::session_over) {
            console.end_line_at_end_of_input();
            return 1;
        }
    }
}

}  // namespace

std::size_t menu_leading_line_ends(WindowSize window, std::optional<std::string_view> shown) {
    if (!shown) return 1;  // more is shown than the window holds
    const TextExtent above = extent_of(*shown, window.columns);
    if (above.first_text_row < 0) return menu_line_ends;
    const int menu_rows = extent_of(menu_text.substr(menu_line_ends), window.columns).cursor_row + 1;
    const int room = window.rows - menu_rows - (above.cursor_row - above.first_text_row);
    const int least = above.cursor_at_line_start ? 0 : 1;
    return static_cast<std::size_t>(std::clamp(room, least, static_cast<int>(menu_line_ends)));
}

int run_menu_session(Console& console) { return console.close(answer_menu_choices(console)); }

}  // namespace agecalc
