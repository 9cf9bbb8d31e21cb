// The bundle's Live enrollment: status, attach and archive. Both changes are
// ordinary undoable edits through the executor.
#include "core/commands/live_enrollment.hpp"
#include "store/bundle/bundle.hpp"
#include "store/live/enrollment.hpp"

namespace kelvo::store::bundle {

namespace {

// Writes the enrollment as one whole value in a single command. A caller that changes one field
// must therefore fill in the others as they were.
Status set_enrollment(executor::CommandExecutor executor, const LiveEnrollment& value) {
  const Command command{command::SetLiveEnrollment{.value = value}};
  if (auto applied = executor.apply(command, executor::HistorySource::Ui); !applied) {
    return std::unexpected(applied.error());
  }
  return {};  // the caller publishes the change
}

}  // namespace

Result<std::optional<live::LiveStatus>> Bundle::live_status() {
  return live::read_status(connection_, project_id_);
}

// Attaches a project that has no enrollment yet. Attaching again with the same ids and endpoint
// succeeds without a new edit, so a repeated call adds nothing to the undo history.
Status Bundle::attach_live(std::string_view live_id, std::string_view endpoint,
                           std::string_view client_id, bool seed) {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  if (auto valid = live::enrollment::check_ids(live_id, client_id); !valid) return valid;
  auto status = live_status();
  if (!status) return std::unexpected(status.error());
  if (*status) {
    // The seed flag takes no part in the comparison. An archived enrollment is refused even when
    // all three values match, so attaching does not bring it back.
    const bool same = (*status)->live_id == live_id && (*status)->endpoint == endpoint &&
                      (*status)->client_id == client_id;
    if (same && !(*status)->archived) return {};
    return refuse(Refusal::OtherLiveEnrollment);
  }
  return set_enrollment(executor(), LiveEnrollment{.live_id = std::string(live_id),
                                                   .endpoint = std::string(endpoint),
                                                   .client_id = std::string(client_id),
                                                   .archive_local = false,
                                                   .seed = seed});
}

// Reads the stored enrollment and not the status, because the full value has to be written back.
// Archiving twice succeeds and makes no second edit.
Status Bundle::archive_live() {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  auto enrollment = live::enrollment::read(connection_, project_id_);
  if (!enrollment) return std::unexpected(enrollment.error());
  if (!*enrollment) return refuse(Refusal::NotAttachedToLive);
  if ((*enrollment)->archive_local) return {};
  // Only the flag changes in this copy. The ids, the endpoint and the seed are kept.
  LiveEnrollment archived = **enrollment;
  archived.archive_local = true;
  return set_enrollment(executor(), archived);
}

}  // namespace kelvo::store::bundle
