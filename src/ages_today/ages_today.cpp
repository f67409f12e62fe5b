/*
 * Prints an age from the birth date to `today`, each function building its own sentence from the
 * result of period_between() or days_between(). Nothing is kept between calls.
 */
#include "ages_today/ages_today.h"

#include "day_count/day_count.h"

namespace agecalc {

using std::chrono::year_month_day;

void years_today(Console& console, const BirthEntry& birth, year_month_day today) {
    console.print("\n\n   You are now ", period_between(birth.date(), today).years, " years old.\n");
}

void years_and_months_today(Console& console, const BirthEntry& birth, year_month_day today) {
    const Period age = period_between(birth.date(), today);
    console.print("\n\n You are now ", age.years, " years ", age.months, " months old.\n");
}

// Days come first here: an age of 30 years, 2 months and 5 days prints as 5 day(s), 2 month(s) and
// 30 year(s).
void years_months_and_days_today(Console& console, const BirthEntry& birth, year_month_day today) {
    const Period age = period_between(birth.date(), today);
    console.print("\n\n\n You are ", age.days, " day(s), ", age.months, " month(s) and ", age.years, " year(s) old.\n");
}

void days_today(Console& console, const BirthEntry& birth, year_month_day today) {
    console.print("\n\n You are ", days_between(birth.date(), today), " day(s) old.\n");
}

}  // namespace agecalc
