// Menu keys E to H: the age on New Year's Eve 1997 (31 December 1997), in
// completed years; in years and months; in years, months and days; and in
// days. The day is fixed, so no clock is read.
#pragma once

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

Outcome age_in_years_New_Years_Eves(Console& console);
Outcome age_in_years_months_New_Years_Ev(Console& console);
Outcome age_in_years_months_days_New_Yea(Console& console);
Outcome age_in_days_New_Years_Eves(Console& console);

}  // namespace agecalc
