// Menu keys A to D: the age on the current day, in completed years; in years
// and months; in years, months and days; and in days. Each writes its
// result line for a person born on `birth`, measured on `today`.
#pragma once

#include <chrono>

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

void years_today(Console& console, const BirthEntry& birth, std::chrono::year_month_day today);
void years_and_months_today(Console& console, const BirthEntry& birth, std::chrono::year_month_day today);
void years_months_and_days_today(Console& console, const BirthEntry& birth, std::chrono::year_month_day today);
void days_today(Console& console, const BirthEntry& birth, std::chrono::year_month_day today);

}  // namespace agecalc
