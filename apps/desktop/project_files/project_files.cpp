/*
 * Carries out the folder-level project commands: each one makes its path arguments absolute, runs
 * the file operation and turns a failure into a sentence. Deleting keeps the session locked from
 * the check to the move, while the copies run after the session is released or without taking it.
 * The recent-projects list is updated last, once the folder operation has succeeded, so an error
 * there is reported and the command still succeeds.
 */
#include "desktop/project_files/project_files.hpp"

#include "core/text/utf8.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/ipc/render_asset.hpp"
#include "desktop/runtime/report.hpp"

#include <algorithm>
#include <cctype>

namespace kelvo::desktop {
namespace fs = std::filesystem;

namespace {

bool has_bundle_extension(const fs::path& path) {
  fs::path name = path.filename();
  if (name.empty()) name = path.parent_path().filename();  // "…/film.kelvo/"
  const std::string extension = name.extension().native();
  if (extension.empty() || !text::is_valid_utf8(extension)) return false;
  constexpr std::string_view wanted = ".kelvo";
  // Only the path's side is lowered, so `wanted` must stay in lower case. The cast is needed
  // because tolower is undefined for negative char values. Ranges of different length are unequal,
  // so ".kelvo1" does not pass.
  return std::ranges::equal(extension, wanted, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// Whether `inner` is `outer` or lies inside it, component by component.
bool within(const fs::path& inner, const fs::path& outer) {
  // `outer` contains `inner` when all its components are used up. With outer /a/film.kelvo and
  // inner /a/film.kelvo-copy.kelvo the last components differ, so the answer is no, although one
  // text begins with the other. Both paths must be in canonical form, because names are compared
  // without looking at the disk.
  const auto ends = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return ends.first == outer.end();
}

void note_copy(RecentProjects& recent, const fs::path& destination,
               const store::summary::BundleSummary& summary, std::string_view task) {
  std::error_code error;
  // Works only after the copy has been made, since canonical fails on a path that does not exist.
  const fs::path canonical = fs::canonical(destination, error);
  if (error) {
    report(task, system_text(error));
    return;
  }
  if (auto noted = recent.note_summary(canonical, summary); !noted) report(task, noted.error());
}

}  // namespace

namespace project_files {

std::expected<fs::path, std::string> bundle_to_trash(const fs::path& path,
                                                     const fs::path& open_project) {
  if (!has_bundle_extension(path)) return refuse(Refusal::TrashNotBundle);
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return std::unexpected(system_text(error));
  if (status.type() != fs::file_type::directory) return refuse(Refusal::TrashNotBundle);
  // Taken after the type test because it resolves links: from here on, a link to a folder would
  // look like the folder itself.
  fs::path canonical = fs::canonical(path, error);
  if (error) return std::unexpected(system_text(error));
  // A project that lives in memory has an empty path and blocks nothing.
  if (!open_project.empty() && within(open_project, canonical)) {
    return refuse(Refusal::TrashActiveProject);
  }
  // Opened just to prove that the folder holds a readable project. The reader's scope ends with
  // this if statement, so it is closed before the caller moves the folder.
  if (auto reader = Bundle::open_reader(canonical); !reader) {
    return std::unexpected(store::to_string(reader.error()));
  }
  return canonical;
}

}  // namespace project_files

Answer<Null> reveal_in_file_manager(App& app, std::string path) {
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  std::error_code error;
  // Only the error matters: status follows links, so a missing item and a link to a missing target
  // both end here.
  static_cast<void>(fs::status(*absolute, error));
  if (error) return std::unexpected(system_text(error));
  if (auto revealed = app.services().launcher.reveal(*absolute); !revealed) {
    return std::unexpected(std::move(revealed.error()));
  }
  return Null{};
}

Answer<Null> delete_bundle(App& app, std::string path) {
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  // Declared outside the block so that the recent-projects list can be updated after the session
  // is released.
  fs::path trashed;
  {
    // Held through the move: no command can open this folder between the
    // test against the open project and the Trash.
    const auto session = app.lock_session();
    auto canonical = project_files::bundle_to_trash(*absolute, session->path());
    if (!canonical) return std::unexpected(std::move(canonical.error()));
    // Tested before the move, so that this refusal leaves the folder in place.
    if (!text::is_valid_utf8(canonical->native())) return refuse(Refusal::ProjectPathNotUnicode);
    if (auto moved = app.services().trash.move_to_trash(*canonical); !moved) {
      return std::unexpected(std::move(moved.error()));
    }
    trashed = std::move(*canonical);
  }
  // Uses the canonical path found before the move; the folder is gone by now and could not be
  // resolved again.
  if (auto removed = app.services().recent.remove_project(trashed); !removed) {
    report("remove the trashed project from recent projects", removed.error());
  }
  return Null{};
}

Answer<Null> duplicate_bundle(App& app, std::string source_path, std::string dest_path) {
  fs::path source;
  fs::path destination;
  {
    // Nothing is read from the session: holding it only makes the copy wait
    // for a command that is changing the project.
    const auto session = app.lock_session();
    auto from = absolute_path(source_path);
    if (!from) return std::unexpected(std::move(from.error()));
    auto to = absolute_path(dest_path);
    if (!to) return std::unexpected(std::move(to.error()));
    source = std::move(*from);
    destination = std::move(*to);
  }
  // Runs with the session released, so a long copy does not hold it. The copy keeps the source's
  // project id, unlike one made from a template.
  auto summary = Bundle::duplicate(source, destination);
  if (!summary) return std::unexpected(store::to_string(summary.error()));
  note_copy(app.services().recent, destination, *summary,
            "add the duplicated project to recent projects");
  return Null{};
}

Answer<Null> create_from_template(App& app, std::string template_path, std::string dest_path) {
  auto from = absolute_path(template_path);
  if (!from) return std::unexpected(std::move(from.error()));
  auto to = absolute_path(dest_path);
  if (!to) return std::unexpected(std::move(to.error()));
  auto summary = Bundle::duplicate_as_template(*from, *to, random_uuid());
  if (!summary) return std::unexpected(store::to_string(summary.error()));
  note_copy(app.services().recent, *to, *summary, "add the new project to recent projects");
  return Null{};
}

Answer<Null> save_as_project_template(App& app, std::string path) {
  std::shared_ptr<SharedBundle> shared;
  fs::path destination;
  {
    const auto session = app.lock_session();
    auto to = absolute_path(path);
    if (!to) return std::unexpected(std::move(to.error()));
    destination = std::move(*to);
    // Sharing ownership keeps the bundle alive after the session is released, even if the session
    // lets go of it meanwhile.
    shared = session->shared_bundle();
  }
  // Locked after the session's block has ended, so waiting here for the bundle does not keep the
  // session locked.
  auto bundle = shared->lock();
  if (!bundle) return std::unexpected(std::string(poisoned_lock));
  if (auto saved = (*bundle)->save_template(destination, random_uuid()); !saved) {
    return std::unexpected(store::to_string(saved.error()));
  }
  return Null{};
}

}  // namespace kelvo::desktop
