/*
 * Builds one list of commands out of a parsed exchange and the current snapshot, and hands it to
 * the executor as a single batch. import_mms_sex checks, reads and parses; schedule_command then
 * fills a Merge from the snapshot and walks the exchange scenes, each becoming a changed, new or
 * untouched project scene before its cast is resolved and tagged. The map from exchange ids to
 * project ids grows on the way and is passed to import_strips at the end. A refusal returns before
 * the batch exists, so no part of the merge is applied.
 */
#include "desktop/import/mms.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/match_key.hpp"
#include "desktop/commands/edit_road.hpp"
#include "desktop/import/mms_cast.hpp"
#include "desktop/import/mms_strips.hpp"
#include "desktop/import/script.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "store/error.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

// The reader refuses more; one byte past it is read so that it can.
constexpr std::size_t max_exchange_bytes = 33'554'432;

// The text after the last full stop; a name that only begins with one has none.
bool has_exchange_extension(std::string_view path) {
  // Only the file name is searched, so a dot in a folder name can't count. "show.v2.SEX" passes;
  // ".sex" doesn't, as its dot is at position 0.
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  return text::equals_ignoring_ascii_case(std::string_view(name).substr(dot + 1), "sex");
}

using SceneKey = std::string;  // the number with its ASCII letters folded

SceneKey scene_key(std::string_view number) { return text::to_ascii_upper(number); }

// Working state of one merge. scenes and tags point into the snapshot, which must outlive it; seen
// holds the numbers met in this exchange. Scenes without a number can't be matched but still raise
// sort_key, the highest in use.
struct Merge {
  std::map<SceneKey, std::pair<std::string, const Scene*>> scenes;
  std::uint32_t sort_key = 0;
  std::set<std::pair<std::string_view, std::string_view>> tags;
  std::set<SceneKey> seen;
  ImportedScenes imported;
  std::vector<Command> commands;

  explicit Merge(const ProjectSnapshot& snapshot) {
    for (const auto& [id, scene] : snapshot.scenes) {
      sort_key = std::max(sort_key, scene.sort_key);
      if (scene.script.number) {
        scenes.insert_or_assign(scene_key(*scene.script.number), std::pair{id, &scene});
      }
    }
    for (const SceneTag& tag : snapshot.tags) tags.emplace(tag.scene_id, tag.element_id);
  }
};

// An entry in the metadata wins over the scene's own synopsis. No value at all leaves an existing
// scene's synopsis alone and gives a new scene an empty one.
std::optional<std::string> synopsis_source(const parsers::mms_sex::MmsScene& scene,
                                           const parsers::mms_sex::MmsSchedule& schedule) {
  if (schedule.metadata) {
    const auto found = schedule.metadata->synopses.find(scene.id);
    if (found != schedule.metadata->synopses.end()) return found->second;
  }
  return scene.synopsis;
}

// The existing scene with what the exchange may change of it.
void merge_existing(Merge& merge, const std::string& id, const Scene& existing,
                    const parsers::mms_sex::MmsScene& incoming,
                    std::optional<std::string> synopsis) {
  // Edits a copy and compares it with the original, so a scene that already agrees adds no
  // command. The length is replaced as a whole, but only when its eighths differ.
  Scene copy = existing;
  if (incoming.scene.length.eighths != existing.script.length.eighths) {
    copy.script.length = incoming.scene.length;
  }
  if (synopsis) copy.synopsis = std::move(*synopsis);
  if (copy != existing) {
    merge.commands.push_back(Command{command::SetScene{.id = id, .value = std::move(copy)}});
  }
}

std::expected<std::string, std::string_view> add_scene(Merge& merge,
                                                       const parsers::mms_sex::MmsScene& incoming,
                                                       std::optional<std::string> synopsis) {
  // Checked before the increment, which would wrap to 0 and give the new scene the lowest key.
  // With a highest key of 40, new scenes get 41, 42 and so on in exchange order.
  if (merge.sort_key == std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(to_string(Refusal::SceneOrderFull));
  }
  ++merge.sort_key;
  std::string id = new_id();
  merge.commands.push_back(Command{command::SetScene{
      .id = id,
      .value = Scene{.script = incoming.scene,
                     .sort_key = merge.sort_key,
                     .synopsis = std::move(synopsis).value_or(""),
                     .script_day = std::nullopt,
                     .location_id = std::nullopt,
                     .status = incoming.scene.omitted ? SceneStatus::Omitted : SceneStatus::Added,
                     .is_cover_set = false,
                     .episode = std::nullopt,
                     .unit = main_unit()}}});
  return id;
}

std::expected<std::string, std::string_view> merge_scene(
    Merge& merge, const parsers::mms_sex::MmsScene& incoming,
    const parsers::mms_sex::MmsSchedule& schedule) {
  if (!incoming.scene.number) return std::unexpected(to_string(Refusal::ExchangeSceneUnnumbered));
  SceneKey key = scene_key(*incoming.scene.number);
  // The lookup must come before the insert, which moves key away. New scenes aren't added to
  // merge.scenes, so seen alone catches a number that occurs twice, such as "12a" and "12A".
  const auto existing = merge.scenes.find(key);
  if (!merge.seen.insert(std::move(key)).second) {
    return std::unexpected(to_string(Refusal::ExchangeNumberTwice));
  }
  std::optional<std::string> synopsis = synopsis_source(incoming, schedule);
  if (existing == merge.scenes.end()) return add_scene(merge, incoming, std::move(synopsis));
  const auto& [id, scene] = existing->second;
  // A matching number with another heading refuses the whole import instead of overwriting the
  // project's heading.
  if (text::ascii_lower_key(scene->script.heading) !=
      text::ascii_lower_key(incoming.scene.heading)) {
    return std::unexpected(to_string(Refusal::ExchangeHeadingDiffers));
  }
  merge_existing(merge, id, *scene, incoming, std::move(synopsis));
  return id;
}

}  // namespace

std::expected<std::optional<Command>, std::string_view> schedule_command(
    const ProjectSnapshot& snapshot, const parsers::mms_sex::MmsSchedule& schedule) {
  Merge merge(snapshot);
  Cast cast(snapshot, schedule.metadata);
  for (const parsers::mms_sex::MmsScene& incoming : schedule.scenes) {
    auto scene_id = merge_scene(merge, incoming, schedule);
    if (!scene_id) return std::unexpected(scene_id.error());
    for (const std::string& name : incoming.cast) {
      // resolve is given the command list, so anything it appends there stands before the tag that
      // names the element.
      auto element_id = cast.resolve(name, schedule.metadata, merge.commands);
      if (!element_id) return std::unexpected(element_id.error());
      // A pair the project already holds adds no command.
      if (merge.tags.contains(
              std::pair<std::string_view, std::string_view>(*scene_id, *element_id))) {
        continue;
      }
      merge.commands.push_back(Command{
          command::TagElement{.scene_id = *scene_id,
                              .element_id = std::move(*element_id),
                              .value = Tag{.span = std::nullopt, .quantity = 1, .notes = {}}}});
    }
    // scene_id is moved only now because each tag above copied it. import_strips needs the
    // finished map, so it runs after the loop.
    merge.imported.insert_or_assign(incoming.id, std::move(*scene_id));
  }
  if (auto placed = import_strips(snapshot, schedule.metadata, merge.imported, merge.commands);
      !placed) {
    return std::unexpected(placed.error());
  }
  if (merge.commands.empty()) return std::nullopt;
  return Command{command::Batch{.commands = std::move(merge.commands)}};
}

Answer<Events> import_mms_sex(App& app, std::string path) {
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  if (!has_exchange_extension(path)) return refuse(Refusal::ExchangeNotRegular);
  auto bytes = intake::read_import(path, max_exchange_bytes, Refusal::ExchangeNotRegular);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto schedule = parsers::mms_sex::parse(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!schedule) return std::unexpected(parsers::mms_sex::to_string(schedule.error()));
  return run_edit(
      app, [&schedule](store::executor::CommandExecutor& executor) -> store::Result<Events> {
        // Refused inside the edit, not right after the parse, so it takes the same route as the
        // merge refusals raised below.
        if (schedule->scenes.empty())
          return store::refuse(to_string(Refusal::ExchangeWithoutScenes));
        return executor.apply_optional_from_snapshot(store::executor::HistorySource::Ui,
                                                     [&schedule](const ProjectSnapshot& snapshot) {
                                                       return schedule_command(snapshot, *schedule);
                                                     });
      });
}

}  // namespace kelvo::desktop::imports
