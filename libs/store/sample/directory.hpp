// The sample's places and people: a location per row with its nearest
// hospital, and a directory entry per crew row with an office extension and
// a mail address made from the person's id. The crew rows' work days are
// read by the call sheets only. Pure functions; safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "store/sample/content.hpp"
#include "store/sample/tables.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// The name of the location `id`; empty for an id not in the table.
[[nodiscard]] std::string location_name(std::span<const LocationRow> locations,
                                        std::string_view id);

// Per row a SetLocation, all at the same UTC offset.
void append_locations(std::vector<Command>& commands, std::span<const LocationRow> locations);

// Per row n (from 0) a SetPerson: phone the header's prefix and 101 + n,
// mail the id after its first "crew-" at the header's domain; a day rate
// above 0 becomes a rate per 12-hour day, none otherwise.
void append_crew(std::vector<Command>& commands, std::span<const CrewRow> crew,
                 const ProjectHeader& header);

}  // namespace kelvo::store::sample
