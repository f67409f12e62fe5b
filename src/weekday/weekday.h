// Menu key I: the weekday on which a person was born, with the date repeated.
#pragma once

#include <chrono>

#include "console/console.h"
#include "entry/entry.h"

namespace agecalc {

// Writes the line that names the weekday of `birth`, the day as it was
// typed, the month's name and the year. It measures nothing: the table of
// keys hands it a reference day as it hands every calculation one.
void weekday_of_birth(Console& console, const BirthEntry& birth, std::chrono::year_month_day);

}  // namespace agecalc
