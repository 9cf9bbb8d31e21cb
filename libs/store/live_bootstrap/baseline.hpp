// A new local project made from a Live baseline. The snapshot becomes one
// batch, the baseline command, executed on a bundle created for it so that
// every record passes the checks of an edit; the budget and daily records
// are written after it, and the project read back must equal the snapshot.
// The restored bundle has no history and no Live operation; it has an
// enrollment only when one is given, and then from its first commit, so a
// downloaded copy never holds an attach that an undo could take back.
//
// Restore owns the bundle it is given and closes it on every failure. One
// thread at a time, like the bundle.
#pragma once

#include "core/commands/command.hpp"
#include "core/commands/live_enrollment.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/bundle/bundle.hpp"
#include "store/error.hpp"
#include "sync/operation.hpp"

#include <optional>

namespace kelvo::store::live::bootstrap {

// The Batch of every record of `snapshot` in its fixed order: the project
// details, assets, locations, elements, people, script revisions, scenes,
// shoot days, strips, shots, overheads, call sheets, alternate stripboards,
// scene estimates, shot details, actor names, boards, tags, takes, A/V rows,
// north angles and last the active revision (none when unset). Lists keep
// their order, keyed maps go by ascending key; never empty.
[[nodiscard]] Command baseline_command(const ProjectSnapshot& snapshot);

// The snapshot's asset records by id, viewing into `snapshot`; of an id
// listed twice the later record counts.
[[nodiscard]] sync::DeclaredAssets declared_assets(const ProjectSnapshot& snapshot);

// Writes `snapshot` into `bundle`, which was just created with its project id
// and title, in one IMMEDIATE transaction: `enrollment`, when given, is
// checked first as attaching checks it (enrollment::check_ids, then the
// enrollment command's validation); the baseline command passes the checks
// of a peer's command (live/remote_check.hpp) and the number bounds of the
// budget, runs in edit mode, then the budget and daily records are written,
// and the project is read back, budget-checked and compared:
// Refusal::LiveBootstrapInexact when it differs from `snapshot` in anything.
// Last the enrollment row is written as enrollment::set writes it, with no
// history entry. Any failure rolls everything back.
[[nodiscard]] Result<bundle::Bundle> restore(
    bundle::Bundle bundle, const ProjectSnapshot& snapshot,
    const std::optional<LiveEnrollment>& enrollment = std::nullopt);

}  // namespace kelvo::store::live::bootstrap
