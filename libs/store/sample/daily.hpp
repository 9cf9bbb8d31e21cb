// The first shoot day of the sample, already reported: its actual call,
// first shot, meal and wrap, the scenes completed, a production note and the
// outcome of the five shots of its first scene. Pure, safe from any thread.
#pragma once

#include "core/commands/command.hpp"

#include <vector>

namespace kelvo::store::sample {

// Appends SetDailyActuals for "day-1", then one SetDailyShotStatus per shot.
void append_daily(std::vector<Command>& commands);

}  // namespace kelvo::store::sample
