#include "ages_today/ages_today.h"

#include <optional>

#include "day_count/day_count.h"

namespace agecalc {

using std::chrono::year_month_day;

namespace {

// Runs the dialogue of key `key` against today's date, read before the first
// prompt, and lets `print(birth, today)` write the result line. A clock that
// cannot be read, or whose date is before 1900, ends the session before any
// question.
template <typename Print>
Outcome on_current_day(Console& console, char key, Print print) {
    const std::optional<year_month_day> today = console.today();
    if (!today) return Outcome::input_ended;
    return run_calculation(console, entry_rules(key, *today),
                           [&](const BirthEntry& entry) { print(entry.date(), *today); });
}

}  // namespace

Outcome age_in_years_current_date(Console& console) {
    return on_current_day(console, 'A', [&](year_month_day birth, year_month_day today) {
        console.print("\n\n   You are now ", period_between(birth, today).years, " years old.\n");
    });
}

Outcome age_in_years_months_current_date(Console& console) {
    return on_current_day(console, 'B', [&](year_month_day birth, year_month_day today) {
        const Period age = period_between(birth, today);
        console.print("\n\n You are now ", age.years, " years ", age.months, " months old.\n");
    });
}

Outcome age_in_years_months_days_current(Console& console) {
    return on_current_day(console, 'C', [&](year_month_day birth, year_month_day today) {
        const Period age = period_between(birth, today);
        console.print("\n\n\n You are ", age.days, " day(s), ", age.months, " month(s) and ", age.years,
                      " year(s) old.\n");
    });
}

Outcome age_in_days_current_date(Console& console) {
    return on_current_day(console, 'D', [&](year_month_day birth, year_month_day today) {
        console.print("\n\n You are ", days_between(birth, today), " day(s) old.\n");
    });
}

}  // namespace agecalc
