#include "ages_new_years_eve/ages_new_years_eve.h"

#include "day_count/day_count.h"

namespace agecalc {

namespace {

using namespace std::chrono;

constexpr year_month_day new_years_eve_1997{year{1997} / December / day{31}};

// On the last day of the year's last month nothing ever borrows, so each
// figure of E to G is that part of the reference day less that part of the
// birth date.
constexpr int reference_year = static_cast<int>(new_years_eve_1997.year());
constexpr int reference_month = static_cast<int>(static_cast<unsigned>(new_years_eve_1997.month()));
constexpr int reference_day = static_cast<int>(static_cast<unsigned>(new_years_eve_1997.day()));

}  // namespace

Outcome age_in_years_New_Years_Eves(Console& console) {
    return run_calculation(console, entry_rules('E'), [&](const BirthEntry& birth) {
        console.end_line();
        console.print("\n\nYou will be ", reference_year - birth.full_year(), " years old, on New Year's Eve's, 1997.\n");
    });
}

Outcome age_in_years_months_New_Years_Ev(Console& console) {
    return run_calculation(console, entry_rules('F'), [&](const BirthEntry& birth) {
        console.print("\n\n You will be ", reference_year - birth.full_year(), " year(s) and ",
                      reference_month - birth.month, " month(s) old, on the New Year's Eve's, 1997.\n");
    });
}

Outcome age_in_years_months_days_New_Yea(Console& console) {
    return run_calculation(console, entry_rules('G'), [&](const BirthEntry& birth) {
        console.print("\n\n You are ", reference_day - birth.day, " day(s), ", reference_month - birth.month,
                      " month and ", reference_year - birth.full_year(), " year(s) old.\n");
    });
}

Outcome age_in_days_New_Years_Eves(Console& console) {
    return run_calculation(console, entry_rules('H'), [&](const BirthEntry& birth) {
        console.print("\n\n You are ", days_between(birth.date(), new_years_eve_1997),
                      " day(s) old, on New Year Eve, 1997.\n");
    });
}

}  // namespace agecalc
