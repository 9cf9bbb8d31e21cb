/*
 * Builds the sample project as a list of commands and applies it to a bundle, either in memory or
 * on disk. Both routes meet in `seed`, which stores the images first because the commands are made
 * from what that returns. `sample_commands` then calls the append functions in a fixed order over
 * the shared tables. The disk route fills the bundle in a staging folder, closes it, renames it to
 * its path and opens it again from there. A failing step returns its error at once; the one
 * failure passed over is a rename that finds a folder already at the path.
 */
#include "store/sample/sample.hpp"

#include "store/files/temp_file.hpp"
#include "store/sample/art.hpp"
#include "store/sample/breakdown.hpp"
#include "store/sample/call_sheets.hpp"
#include "store/sample/content.hpp"
#include "store/sample/daily.hpp"
#include "store/sample/directory.hpp"
#include "store/sample/finance.hpp"
#include "store/sample/overheads.hpp"
#include "store/sample/schedule.hpp"
#include "store/sample/staging.hpp"
#include "store/sample/tables.hpp"

#include <string>
#include <system_error>
#include <utility>

namespace kelvo::store::sample {
namespace {

namespace fs = std::filesystem;

// The built bundle's name inside the staging folder; the rename gives it its final name, so this
// one never shows at the sample's path.
constexpr std::string_view bundle_folder = "bundle";

// A bare name such as "sample-production.kelvo" has an empty parent path, which names no folder;
// "." puts the staging folder in the working folder instead.
fs::path parent_of(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Something at `path`, a link not followed; an error other than "not found"
// is returned as Io.
Result<bool> exists_unfollowed(const fs::path& path) {
  std::error_code code;
  const fs::file_status status = fs::symlink_status(path, code);
  // A missing path can set the code too, so that one value passes and the status then answers
  // false.
  if (code && code != std::errc::no_such_file_or_directory)
    return std::unexpected(Error{io_error(code)});
  return fs::exists(status);
}

// Any failure to read the status counts as "not a folder", and so does a link to a folder, since
// the link itself is looked at.
bool is_folder_unfollowed(const fs::path& path) {
  std::error_code code;
  return fs::is_directory(fs::symlink_status(path, code)) && !code;
}

// An empty favorites list still writes its key, with an empty array.
json::Value settings_of(const ProjectHeader& header) {
  json::Value::Array favorites;
  for (const std::string& id : header.fixture_favorites) favorites.emplace_back(id);
  return json::Value::Object{
      {"office_contact",
       json::Value::Object{{"address", header.office_address}, {"phone", header.office_phone}}},
      {"fixture_favorites", std::move(favorites)},
      {"voltage", header.voltage},
      {"schedule_rules", json::Value::Object{{"target_page_eighths", header.target_page_eighths}}},
  };
}

// Both functions keep a reference to `tables`, so the result may be used only while that object
// lives.
SceneSites sites_of(const Content& tables) {
  return {
      .location_id =
          [&tables](std::uint32_t scene) {
            // A scene without an extras row gets an empty location id, not an error.
            const SceneExtra* extra = extra_of(tables.scene_extras, scene);
            return extra ? extra->location_id : std::string();
          },
      .name = [&tables](std::string_view id) { return location_name(tables.locations, id); },
  };
}

// One line per cast row, in table order; an empty table gives no lines.
std::vector<CastLineSource> cast_lines(std::span<const CastRow> cast) {
  std::vector<CastLineSource> out;
  for (const CastRow& row : cast)
    out.push_back({.element_id = row.element_id,
                   .number = row.cast_num,
                   .actor = row.actor,
                   .character = row.character});
  return out;
}

std::vector<CrewLineSource> crew_lines(std::span<const CrewRow> crew) {
  std::vector<CrewLineSource> out;
  for (const CrewRow& row : crew)
    out.push_back({.person_id = row.person_id,
                   .name = row.name,
                   .department = row.department,
                   .role = row.role,
                   .day_rate = row.day_rate});
  return out;
}

}  // namespace

// Only the script, the shots and the boards can fail. On failure the commands gathered so far are
// dropped with the vector, so a caller never receives a partial list.
Result<std::vector<Command>> sample_commands(const StoredArt& art) {
  const Content& tables = content();
  // Made from the same cast and element rows as the commands appended before the script, so both
  // draw on one source.
  const Breakdown breakdown{
      .cast = tables.cast, .elements = tables.breakdown, .quantities = tag_quantities()};
  std::vector<Command> commands;
  append_project(commands);
  append_assets(commands, art);
  append_locations(commands, tables.locations);
  append_cast(commands, tables.cast);
  append_elements(commands, tables.breakdown);
  if (auto script = append_script(commands, screenplay_text(), tables.scene_extras, breakdown);
      !script)
    return std::unexpected(script.error());
  append_crew(commands, tables.crew, project_header());
  // The schedule and the call sheets read the same day plan, so a change to it reaches both.
  append_schedule(commands, day_plan(), sites_of(tables));
  append_call_sheets(commands, {.plan = day_plan(),
                                .extras = tables.scene_extras,
                                .cast = tables.cast,
                                .elements = tables.breakdown,
                                .crew = tables.crew,
                                .notes = call_sheet_notes()});
  if (auto shots = append_shots(commands, art, tables.shots); !shots)
    return std::unexpected(shots.error());
  append_overheads(commands, overhead_plans(), tables.cast);
  if (auto boards = append_boards(commands, art, tables.boards); !boards)
    return std::unexpected(boards.error());
  append_budget(commands, cast_lines(tables.cast), crew_lines(tables.crew));
  append_daily(commands);
  return commands;
}

void append_project(std::vector<Command>& commands) {
  const ProjectHeader& header = project_header();
  commands.emplace_back(
      command::SetScriptRevision{.id = header.revision_id,
                                 .value = ScriptRevision{.label = header.revision_label,
                                                         .color = header.revision_color,
                                                         .source_format = header.source_format,
                                                         .imported_at = header.imported_at}});
  // Refers to the revision by id, so it must follow the command that creates that id.
  commands.emplace_back(command::SetActiveRevision{.id = header.revision_id});
  commands.emplace_back(command::SetProjectDetails{.value = {.title = header.title,
                                                             .prodco = header.prodco,
                                                             .region_preset = header.region_preset,
                                                             .settings = settings_of(header)}});
}

Status seed(Bundle& bundle) {
  const auto art = store_art(bundle, art_files());
  if (!art) return std::unexpected(art.error());
  auto commands = sample_commands(*art);
  if (!commands) return std::unexpected(commands.error());
  // One Batch makes this a single command for the executor; applying the members one by one would
  // give each its own undo entry.
  const auto applied = bundle.executor().apply(Command{command::Batch{std::move(*commands)}},
                                               executor::HistorySource::Ui);
  if (!applied) return std::unexpected(applied.error());
  return {};
}

// A bundle whose seeding fails is destroyed on return, so the caller gets the whole sample or an
// error.
Result<Bundle> sample_in_memory() {
  auto bundle = Bundle::create_in_memory(project_id, title);
  if (!bundle) return std::unexpected(bundle.error());
  if (auto seeded = seed(*bundle); !seeded) return std::unexpected(seeded.error());
  return bundle;
}

Result<Bundle> open_or_create_sample(const fs::path& path) {
  // Runs before the check for an existing sample, so leftovers are also cleared on starts that
  // only open.
  remove_stale_staging(parent_of(path));
  const auto present = exists_unfollowed(path);
  if (!present) return std::unexpected(present.error());
  if (*present) return Bundle::open(path);

  // Placed in the same parent as the path because a rename cannot cross file systems. The object
  // lives until the function returns, through each early return below.
  const auto staging = StagingFolder::create(parent_of(path));
  if (!staging) return std::unexpected(staging.error());
  const fs::path built = staging->path() / bundle_folder;
  {
    // The inner scope ends the bundle's life before its folder is moved. `close` is called by hand
    // because its error has to be returned.
    auto bundle = Bundle::create(built, project_id, title);
    if (!bundle) return std::unexpected(bundle.error());
    if (auto seeded = seed(*bundle); !seeded) return std::unexpected(seeded.error());
    if (auto closed = std::move(*bundle).close(); !closed) return std::unexpected(closed.error());
  }
  // Never a plain rename: it would silently replace an empty folder that
  // appeared at the path meanwhile. Whatever stands there now wins, and is
  // opened as it is.
  if (auto moved = files::rename_no_replace(built, path); !moved && !is_folder_unfollowed(path))
    return std::unexpected(moved.error());
  // Reached after a successful rename, and after a failed one when a folder now stands at the
  // path; what was built here is then given up. A plain file or a link there returns the rename's
  // error instead.
  return Bundle::open(path);
}

}  // namespace kelvo::store::sample
