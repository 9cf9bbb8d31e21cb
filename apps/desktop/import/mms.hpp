// Scheduling exchange files merged into the open project: the file is read
// and parsed before any lock; the merge is decided inside one executor
// transaction from the snapshot read there and applied as one "ui" step.
// Exchange scenes match project scenes by number (ASCII case aside) and
// bring their synopsis and page length; new scenes follow all others; cast
// names become cast elements and tags; the metadata's days and strips are
// placed after what the board holds. An exchange that changes nothing writes
// no history. Merge refusals come back as "Invalid command: " and the
// sentence; file and reader refusals without it.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"
#include "parsers/mms/mms_sex.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::imports {

// The whole merge of `schedule` into `snapshot` as one Batch, or none when
// the project holds everything already.
[[nodiscard]] std::expected<std::optional<Command>, std::string_view> schedule_command(
    const ProjectSnapshot& snapshot, const parsers::mms_sex::MmsSchedule& schedule);

[[nodiscard]] Answer<Events> import_mms_sex(App& app, std::string path);

}  // namespace kelvo::desktop::imports
