#include "weekday/weekday.h"

#include <array>
#include <string_view>

namespace agecalc {

using namespace std::chrono;

namespace {

// The names as the result line writes them, blanks around each (and a comma
// after Thursday). The dialogue hands over a real date; a value that is no
// weekday or month still reads no memory outside the table: its name is
// an empty text of its own (never a view of nothing).
std::string_view weekday_name(weekday day) {
    // Indexed from Sunday, as the calendar counts weekdays.
    static constexpr std::array<std::string_view, 7> names{
        " Sunday ", " Monday ", " Tuesday ", " Wednesday ", " Thursday, ", " Friday ", " Saturday ",
    };
    return day.ok() ? names[day.c_encoding()] : std::string_view("");
}

std::string_view month_name(month month_of_year) {
    static constexpr std::array<std::string_view, 12> names{
        " Janury ", " February ", " March ",     " April ",   " May ",      " June ",
        " July ",   " August ",   " September ", " October ", " Novamber ", " December ",
    };
    return month_of_year.ok() ? names[static_cast<unsigned>(month_of_year) - 1] : std::string_view("");
}

}  // namespace

void weekday_of_birth(Console& console, const BirthEntry& birth, year_month_day) {
    const year_month_day date = birth.date();
    console.print("\n\n\n You bone on", weekday_name(weekday{sys_days{date}}), birth.day_word.kept(),
                  month_name(date.month()), birth.full_year(), "\n");
}

}  // namespace agecalc
