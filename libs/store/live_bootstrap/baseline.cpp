/*
 * Turns a project snapshot into one batch command and writes it into a bundle so that the stored
 * project equals the snapshot. Control goes from restore to write_committed, which opens the
 * transaction, and on to write, which runs the checks, the batch, the direct budget and daily
 * write, the comparison and the enrollment row in that order. A failing step returns early, so the
 * commit is not reached. The error then travels back to restore, which closes the bundle before
 * passing it on.
 */
#include "store/live_bootstrap/baseline.hpp"

#include "core/commands/validation/range_check.hpp"
#include "core/commands/validation/validate.hpp"
#include "store/executor/dispatch.hpp"
#include "store/executor/finance_commands.hpp"
#include "store/live/enrollment.hpp"
#include "store/live/remote_check.hpp"
#include "store/rows/finance.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/sqlite/transaction.hpp"

#include <utility>
#include <vector>

namespace kelvo::store::live::bootstrap {
namespace {

// Works for lists of pairs and keyed maps alike, since it needs just an id and a value from each
// entry, and it keeps the container's own order. Set must have the fields `id` and `value`;
// commands with other field names are built by hand in baseline_command.
template <class Set, class List>
void set_each(std::vector<Command>& out, const List& list) {
  for (const auto& [id, value] : list) out.push_back(Command{Set{.id = id, .value = value}});
}

// The budget and daily records are written directly, not as commands, so
// their numbers are bounded here as the interface bounds a whole project.
Status budget_bounds(const ProjectSnapshot& snapshot) {
  if (auto bounded = wire::check_snapshot_bounds(snapshot); !bounded)
    return std::unexpected(Error{bounded.error()});
  return {};
}

// The refusals an attach would give `enrollment`, before anything is written.
Status check_enrollment(const LiveEnrollment& enrollment) {
  // The ids go first, so an enrollment that both checks would refuse gets the id error.
  if (auto ids = live::enrollment::check_ids(enrollment.live_id, enrollment.client_id); !ids) {
    return ids;
  }
  if (auto valid = validate(Command{command::SetLiveEnrollment{.value = enrollment}}); !valid) {
    return std::unexpected(Error{valid.error()});
  }
  return {};
}

// Steps of restore inside its transaction; the caller rolls back on failure.
// The project is read back once, for the budget check and the comparison alike.
Status write(sqlite::Connection& connection, std::string_view project_id,
             const ProjectSnapshot& snapshot, const std::optional<LiveEnrollment>& enrollment) {
  if (enrollment) {
    if (auto checked = check_enrollment(*enrollment); !checked) return checked;
  }
  const Command baseline = baseline_command(snapshot);
  if (auto checked = check_remote(baseline); !checked) return checked;
  if (auto bounded = budget_bounds(snapshot); !bounded) return bounded;
  executor::Events events;
  // The inverse is tested for failure and then dropped, as are the events, so no undo step comes
  // from them here.
  auto inverse = executor::mutation::execute(connection, project_id, baseline, events,
                                             executor::MutationMode::Edit);
  if (!inverse) return std::unexpected(inverse.error());
  // Daily records name shoot days, which exist in the new project once the batch has run, so this
  // write must follow it.
  if (auto written =
          rows::finance::write_raw(connection, project_id, snapshot.budget, snapshot.daily);
      !written) {
    return written;
  }
  // Read on the same connection, so it sees the rows this transaction has not yet committed.
  const auto restored = snapshot::read(connection, project_id);
  if (!restored) return std::unexpected(restored.error());
  // Comes before the comparison, so that a budget fault is reported by its own error and not as an
  // inexact restore.
  if (auto valid = executor::finance::validate(*restored); !valid) return valid;
  if (*restored != snapshot) return refuse(Refusal::LiveBootstrapInexact);
  if (enrollment) {
    if (auto set = live::enrollment::set(connection, project_id, enrollment); !set) {
      return std::unexpected(set.error());
    }
  }
  return {};
}

// The whole write in one IMMEDIATE transaction, which dropping rolls back.
Status write_committed(sqlite::Connection& connection, std::string_view project_id,
                       const ProjectSnapshot& snapshot,
                       const std::optional<LiveEnrollment>& enrollment) {
  // IMMEDIATE takes the write lock at the start, so another writer is met here, before a row has
  // been written.
  auto transaction =
      sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
  if (!transaction) return std::unexpected(transaction.error());
  if (auto written = write(connection, project_id, snapshot, enrollment); !written) {
    return written;
  }
  return transaction->commit();
}

// Drops the result of the close, so the caller gets the error that stopped the restore and not a
// later one.
std::unexpected<Error> closing(bundle::Bundle bundle, Error error) {
  (void)std::move(bundle).close();
  return std::unexpected(std::move(error));
}

}  // namespace

// Records that others name come before them: locations before scenes, scenes and elements before
// tags, revisions before the active revision.
Command baseline_command(const ProjectSnapshot& snapshot) {
  std::vector<Command> members;
  members.push_back(Command{command::SetProjectDetails{.value = details_of(snapshot.project)}});
  set_each<command::SetAsset>(members, snapshot.assets);
  set_each<command::SetLocation>(members, snapshot.locations);
  set_each<command::SetElement>(members, snapshot.elements);
  set_each<command::SetPerson>(members, snapshot.people);
  set_each<command::SetScriptRevision>(members, snapshot.revisions);
  set_each<command::SetScene>(members, snapshot.scenes);
  set_each<command::SetShootDay>(members, snapshot.shoot_days);
  set_each<command::SetStrip>(members, snapshot.strips);
  set_each<command::SetShot>(members, snapshot.shots);
  set_each<command::SetOverhead>(members, snapshot.overheads);
  set_each<command::SetCallSheet>(members, snapshot.call_sheets);
  set_each<command::SetAlternateStripboard>(members, snapshot.alternate_stripboards);
  set_each<command::SetSceneEstimate>(members, snapshot.scene_estimates);
  set_each<command::SetShotDetails>(members, snapshot.shot_details);
  set_each<command::SetActorName>(members, snapshot.actor_names);
  set_each<command::SetBoard>(members, snapshot.boards);
  for (const SceneTag& tag : snapshot.tags) {
    members.push_back(Command{command::TagElement{
        .scene_id = tag.scene_id, .element_id = tag.element_id, .value = tag.tag}});
  }
  for (const auto& [id, take] : snapshot.takes) {
    members.push_back(Command{command::UpsertTake{.id = id, .take = take}});
  }
  for (const auto& [id, row] : snapshot.av_rows) {
    members.push_back(Command{command::UpsertAvRow{.id = id, .row = row}});
  }
  for (const auto& [id, angle] : snapshot.overhead_north_angles) {
    members.push_back(
        Command{command::SetOverheadNorth{.overhead_id = id, .north_angle_deg = angle}});
  }
  // Added even when no revision is active, so the batch holds at least two members.
  members.push_back(Command{command::SetActiveRevision{.id = snapshot.project.active_revision}});
  return Command{command::Batch{.commands = std::move(members)}};
}

// The map holds pointers to the asset records, so `snapshot` must outlive it and its asset list
// must not change meanwhile.
sync::DeclaredAssets declared_assets(const ProjectSnapshot& snapshot) {
  sync::DeclaredAssets declared;
  for (const auto& [id, asset] : snapshot.assets) declared.insert_or_assign(id, &asset);
  return declared;
}

Result<bundle::Bundle> restore(bundle::Bundle bundle, const ProjectSnapshot& snapshot,
                               const std::optional<LiveEnrollment>& enrollment) {
  if (auto written =
          write_committed(bundle.connection(), bundle.project_id(), snapshot, enrollment);
      !written) {
    return closing(std::move(bundle), written.error());
  }
  return bundle;
}

}  // namespace kelvo::store::live::bootstrap
