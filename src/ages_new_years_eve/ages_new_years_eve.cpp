#include "ages_new_years_eve/ages_new_years_eve.h"

#include "day_count/day_count.h"

namespace agecalc {

namespace {

// On the last day of the year's last month nothing ever borrows, so each
// figure of E to G is that part of the reference day less that part of the
// birth date.
constexpr int reference_year = 1997;
constexpr int reference_month = 12;
constexpr int reference_day = 31;

}  // namespace

Outcome age_in_years_New_Years_Eves(Console& console) {
    return run_calculation(console, entry_rules('E'), [&](const BirthEntry& birth) {
        console.write("\n\n\nYou will be ");
        console.write_number(reference_year - birth.full_year());
        console.write(" years old, on New Year's Eve's, 1997.\n");
    });
}

Outcome age_in_years_months_New_Years_Ev(Console& console) {
    return run_calculation(console, entry_rules('F'), [&](const BirthEntry& birth) {
        console.write("\n\n You will be ");
        console.write_number(reference_year - birth.full_year());
        console.write(" year(s) and ");
        console.write_number(reference_month - birth.month);
        console.write(" month(s) old, on the New Year's Eve's, 1997.\n");
    });
}

Outcome age_in_years_months_days_New_Yea(Console& console) {
    return run_calculation(console, entry_rules('G'), [&](const BirthEntry& birth) {
        console.write("\n\n You are ");
        console.write_number(reference_day - birth.day);
        console.write(" day(s), ");
        console.write_number(reference_month - birth.month);
        console.write(" month and ");
        console.write_number(reference_year - birth.full_year());
        console.write(" year(s) old.\n");
    });
}

Outcome age_in_days_New_Years_Eves(Console& console) {
    return run_calculation(console, entry_rules('H'), [&](const BirthEntry& birth) {
        console.write("\n\n You are ");
        console.write_number(days_between(birth.date(), new_years_eve_1997));
        console.write(" day(s) old, on New Year Eve, 1997.\n");
    });
}

}  // namespace agecalc
