#pragma once

// Everything of the calendar core: dates and formats, preferences and state,
// the month grid, the holiday rules and navigation.

#include "dayglass/dates.h"
#include "dayglass/equinox.h"
#include "dayglass/holidays.h"
#include "dayglass/lawholidays.h"
#include "dayglass/monthgrid.h"
#include "dayglass/navigation.h"
#include "dayglass/preferences.h"
