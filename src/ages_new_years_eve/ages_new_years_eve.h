// Menu keys E to H: the age on New Year's Eve 1997 (31 December 1997), in
// completed years; in years and months; in years, months and days; and in
// days. Each writes its result line for a person born on `birth`, measured
// on `eve`, the New Year's Eve that the lines name.
#pragma once

#include <chrono>

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

// New Year's Eve 1997, the day on which these keys measure the age; the
// weekday's dialogue (key I) takes its years up to 1997 too.
inline constexpr std::chrono::year_month_day new_years_eve_1997{std::chrono::year{1997} / std::chrono::December /
                                                                std::chrono::day{31}};

void years_on_new_years_eve(Console& console, const BirthEntry& birth, std::chrono::year_month_day eve);
void years_and_months_on_new_years_eve(Console& console, const BirthEntry& birth, std::chrono::year_month_day eve);
void years_months_and_days_on_new_years_eve(Console& console, const BirthEntry& birth, std::chrono::year_month_day eve);
void days_on_new_years_eve(Console& console, const BirthEntry& birth, std::chrono::year_month_day eve);

}  // namespace agecalc
