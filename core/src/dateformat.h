#pragma once

// Formatting into a caller's string, so that a repaint can reuse the
// capacity of the text it overwrites instead of building a new string.

#include "dayglass/dates.h"

#include <string>
#include <string_view>

namespace dayglass {

// Replaces the contents of `out` with FormatDate(date, pattern).
void FormatDateInto(std::string &out, OleDate date, std::string_view pattern);

} // namespace dayglass
