// The stripboard side of a scheduling exchange import: with the exchange's
// round-trip metadata, its shoot days matched by number (or created) and its
// strips appended after the existing strips of their day or the boneyard,
// each existing strip absorbing at most one equal strip of the file; without
// it, every imported scene on no strip yet gets one in the boneyard.
// Existing strips never move. Pure; plain values.
#pragma once

#include "core/commands/command.hpp"
#include "core/mms_exchange/mms_metadata.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::imports {

// Exchange scene id to the project scene it became.
using ImportedScenes = std::map<std::uint16_t, std::string>;

// Appends the SetShootDay commands, then the SetStrip commands, to
// `commands`; refuses with the sentence when the metadata disagrees with the
// project or a strip order is full.
[[nodiscard]] std::expected<void, std::string_view> import_strips(
    const ProjectSnapshot& snapshot, const std::optional<mms_exchange::MmsMetadata>& metadata,
    const ImportedScenes& scenes, std::vector<Command>& commands);

}  // namespace kelvo::desktop::imports
