// Menu keys E to H: the age on New Year's Eve 1997 (31 December 1997), in
// completed years; in years and months; in years, months and days; and in
// days. The day is fixed, so no clock is read.
#pragma once

#include <chrono>

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

inline constexpr std::chrono::year_month_day new_years_eve_1997{std::chrono::year{1997} / std::chrono::December /
                                                                 std::chrono::day{31}};

Outcome age_in_years_New_Years_Eves(Console& console);
Outcome age_in_years_months_New_Years_Ev(Console& console);
Outcome age_in_years_months_days_New_Yea(Console& console);
Outcome age_in_days_New_Years_Eves(Console& console);

}  // namespace agecalc
