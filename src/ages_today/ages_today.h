// Menu keys A to D: the age on the current day, in completed years; in years
// and months; in years, months and days; and in days. Each reads today's date
// once, before its first question, and runs the whole entry dialogue; when
// the clock cannot be read, or tells a date before 1900, the session ends
// there (Outcome::input_ended) and the console reports it.
#pragma once

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

Outcome age_in_years_current_date(Console& console);
Outcome age_in_years_months_current_date(Console& console);
Outcome age_in_years_months_days_current(Console& console);
Outcome age_in_days_current_date(Console& console);

}  // namespace agecalc
