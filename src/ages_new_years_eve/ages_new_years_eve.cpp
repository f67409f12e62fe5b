/*
 * Works out an age from the birth date to `eve` and prints it through the console as a sentence.
 * The functions that speak of years share period_between(), while the one that counts days uses
 * days_between().
 */
#include "ages_new_years_eve/ages_new_years_eve.h"

#include "day_count/day_count.h"

namespace agecalc {

using std::chrono::year_month_day;

void years_on_new_years_eve(Console& console, const BirthEntry& birth, year_month_day eve) {
    // Adds a third line end to the two that open the text below.
    console.end_line();
    console.print("\n\nYou will be ", period_between(birth.date(), eve).years,
                  " years old, on New Year's Eve's, 1997.\n");
}

void years_and_months_on_new_years_eve(Console& console, const BirthEntry& birth, year_month_day eve) {
    const Period age = period_between(birth.date(), eve);
    console.print("\n\n You will be ", age.years, " year(s) and ", age.months,
                  " month(s) old, on the New Year's Eve's, 1997.\n");
}

void years_months_and_days_on_new_years_eve(Console& console, const BirthEntry& birth, year_month_day eve) {
    const Period age = period_between(birth.date(), eve);
    console.print("\n\n You are ", age.days, " day(s), ", age.months, " month and ", age.years, " year(s) old.\n");
}

// bench/floor.c spells out the bytes of this line too, so a change of wording must be made in
// both.
void days_on_new_years_eve(Console& console, const BirthEntry& birth, year_month_day eve) {
    console.print("\n\n You are ", days_between(birth.date(), eve), " day(s) old, on New Year Eve, 1997.\n");
}

}  // namespace agecalc
