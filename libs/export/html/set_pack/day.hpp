// The day blocks of the set pack: the call sheet of one projected day, the
// day's sides set as a screenplay and the shot list with its check boxes
// and progress seed. Every project text is escaped. A cast recipient is
// never shown the general call: without a cast call their hero reads
// "Your call" and "Pending". Pure; safe from any thread.
#pragma once

#include "core/projections/project_day.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::exports::html::set_pack {

namespace day {

void call_sheet(std::string& out, const projection::ProjectedDay& day, RolePreset role);
void sides(std::string& out, const projection::ProjectedDay& day);

// A field of the label and the 12-hour time; nothing without a time.
void time(std::string& out, std::string_view label, const std::optional<Time>& time);

// "dusk", or "int-"/"ext-" with "day"/"night", from the heading's words.
[[nodiscard]] std::string_view strip(std::string_view heading);

}  // namespace day

// The pace card, the shots grouped by scene, wrap notes, export button and
// the progress seed (which cannot fail to encode: it is written field by
// field).
void shots(std::string& out, const projection::ProjectedPack& pack);

// `<script type="application/json" id="pack-progress-data">` with the seed
// object: call, offset_minutes, project_id, recipient_id, role_preset,
// shoot_day_id, version; "<", ">" and "&" written as \u escapes.
[[nodiscard]] std::string progress_seed(const projection::ProjectedPack& pack);

}  // namespace kelvo::exports::html::set_pack
