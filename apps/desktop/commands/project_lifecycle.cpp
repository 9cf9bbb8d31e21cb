/*
 * Creates, opens and saves projects, taking the session lock as the first step of each command.
 * The commands that switch projects prepare a bundle or a folder, hand it to the session through
 * replace or open, and pass the answer through one helper that announces successes only. Refusals
 * met before that hand-over return early, with the session still on its old project.
 */
#include "desktop/commands/project_lifecycle.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/runtime/report.hpp"

#include <filesystem>
#include <system_error>
#include <variant>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

// Announces the newly installed project and, when it lives on disk, stamps
// its recent-projects row, which publishing has just put first.
void announce_switch(App& app, Session& session) {
  // Publishing comes before the stamp because it adds the row that the stamp marks.
  session.publish(app.services(), Events{DomainEvent{domain_event::ProjectChanged{}}});
  if (session.path().empty()) return;
  // The switch has already happened, so a failed stamp is reported and does not turn the answer
  // into an error.
  if (auto noted = app.services().recent.note_opened(session.path()); !noted) {
    report("record when the project was opened", noted.error());
  }
}

// The snapshot argument is evaluated before the body runs, so the session is already on the new
// project, and its path is the new one, when the announcement is made.
Answer<ProjectSnapshot> switched(App& app, Session& session, Answer<ProjectSnapshot> snapshot) {
  if (snapshot) announce_switch(app, session);
  return snapshot;
}

}  // namespace

Answer<ProjectSnapshot> create_project(App& app, std::string path, std::string title) {
  auto session = app.lock_session();
  auto folder = absolute_path(path);
  if (!folder) return std::unexpected(std::move(folder.error()));
  auto bundle = Bundle::create(*folder, random_uuid(), title);
  if (!bundle) return std::unexpected(store::to_string(bundle.error()));
  std::error_code error;
  // Resolving links needs an existing path, so this can only follow the creation of the folder.
  const fs::path canonical = fs::canonical(*folder, error);
  // Starts as a failure so that the error branch has its answer ready; the other branch overwrites
  // it.
  Answer<ProjectSnapshot> snapshot = std::unexpected(system_text(error));
  if (error) {
    (void)std::move(*bundle).close();
  } else {
    snapshot = session->replace(std::move(*bundle), canonical, false, true);
  }
  if (!snapshot) {
    // The folder is ours alone (creation never reuses one) and its bundle is
    // closed by now: a project that never opened leaves nothing behind.
    fs::remove_all(*folder, error);
    // The caller still gets the reason the switch failed; trouble with the clean-up is only
    // reported.
    if (error) report("remove the unfinished project folder", system_text(error));
    return snapshot;
  }
  return switched(app, *session, std::move(snapshot));
}

Answer<ProjectSnapshot> create_sandbox_project(App& app, std::string title) {
  auto session = app.lock_session();
  auto bundle = Bundle::create_in_memory(random_uuid(), title);
  if (!bundle) return std::unexpected(store::to_string(bundle.error()));
  // The empty path marks the project as in memory, which keeps it from being stamped as recent.
  return switched(app, *session, session->replace(std::move(*bundle), {}, false, true));
}

Answer<ProjectSnapshot> open_bundle(App& app, std::string path) {
  auto session = app.lock_session();
  auto folder = absolute_path(path);
  if (!folder) return std::unexpected(std::move(folder.error()));
  return switched(app, *session, session->open(*folder, true));
}

Answer<Null> save_bundle(App& app) {
  auto session = app.lock_session();
  if (session->path().empty()) return refuse(Refusal::SaveInMemory);
  auto bundle = session->editable_bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  if (auto saved = (*bundle)->save(); !saved)
    return std::unexpected(store::to_string(saved.error()));
  return Null{};
}

Answer<ProjectSnapshot> save_sandbox_as(App& app, std::string path) {
  auto session = app.lock_session();
  auto folder = absolute_path(path);
  if (!folder) return std::unexpected(std::move(folder.error()));
  {
    // The block ends the use of the sandbox's bundle before the session moves on to the folder.
    auto bundle = session->bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    if (std::holds_alternative<store::bundle::Disk>((*bundle)->files())) {
      return refuse(Refusal::SaveAsNotInMemory);
    }
    if (auto written = (*bundle)->publish_memory(*folder); !written) {
      return std::unexpected(store::to_string(written.error()));
    }
  }
  return switched(app, *session, session->open(*folder, true));
}

}  // namespace kelvo::desktop
