/*
 * Reads a script or starter file, parses it and commits the result as one batch command.
 * import_script does the slow file work between two session locks, script_bytes starts from bytes
 * already in memory, and both end in import_parsed. There a build callback derives the batch from
 * the snapshot the executor hands it. A CastIndex from upper-cased names to element ids links the
 * steps: cast_commands adds the new members to it, so tag_commands has to run afterwards.
 */
#include "desktop/import/script.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/match_key.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "desktop/app/app.hpp"
#include "desktop/commands/clock.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "parsers/script/diff.hpp"
#include "parsers/script/scene.hpp"
#include "parsers/script/starter.hpp"
#include "parsers/script_file/parse_script_bytes.hpp"
#include "store/bundle/bundle.hpp"
#include "store/random_id.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>
#include <variant>

namespace kelvo::desktop::imports {
namespace {

constexpr std::string_view starter_suffix = ".script-starter.json";
constexpr std::string_view first_label = "Original script";
constexpr std::string_view first_color = "White";

// The length is tested first because the subtraction would wrap around for a shorter name.
// "Pilot.SCRIPT-STARTER.JSON" matches, and so does a name that is nothing but the suffix.
bool is_starter_name(std::string_view name) {
  return name.size() >= starter_suffix.size() &&
         text::equals_ignoring_ascii_case(name.substr(name.size() - starter_suffix.size()),
                                          starter_suffix);
}

// Only the text after the last dot counts: "draft.v2.FDX" gives Fdx, while "draft" and "draft."
// give nothing.
std::optional<ScriptFormat> format_by_extension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  constexpr std::pair<std::string_view, ScriptFormat> formats[] = {
      {"fdx", ScriptFormat::Fdx}, {"fountain", ScriptFormat::Fountain}, {"pdf", ScriptFormat::Pdf}};
  for (const auto& [text, format] : formats) {
    if (text::equals_ignoring_ascii_case(extension, text)) return format;
  }
  return std::nullopt;
}

// The format comes from inside the decoded document, since the file name says only that it is a
// starter. Encoding is checked before decoding, so bad UTF-8 is reported with the script parser's
// own sentence.
Answer<ScriptSource> starter_source(const std::filesystem::path& path) {
  auto document = intake::read_import(path, max_starter_bytes, Refusal::ScriptStarterNotRegular);
  if (!document) return std::unexpected(std::move(document.error()));
  if (!text::is_valid_utf8(*document)) {
    return std::unexpected(
        parsers::to_string(parsers::ScriptError{.kind = parsers::ScriptErrorKind::InvalidUtf8}));
  }
  auto screenplay = parsers::starter::decode(*document);
  if (!screenplay) return std::unexpected(parsers::starter::to_string(screenplay.error()));
  return ScriptSource{.format = screenplay->format, .bytes = std::move(screenplay->bytes)};
}

// Exactly the four letters in any ASCII case, untrimmed: the import's own rule, not
// the wider test of the cast list.
bool cast_category(const Element& element) {
  return text::equals_ignoring_ascii_case(element.category, "cast");
}

// When two cast elements share a key, as "Ann" and " ann " do after trimming and upper-casing,
// try_emplace keeps the one met first in the snapshot.
CastIndex cast_index(const ProjectSnapshot& snapshot) {
  CastIndex index;
  for (const auto& [id, element] : snapshot.elements) {
    if (cast_category(element))
      index.try_emplace(text::upper_key(text::trim_white_space(element.name)), id);
  }
  return index;
}

// Null stands both for no command and for a command that is not a batch. Otherwise the pointer
// leads into the caller's command and is good only while that command stays in place.
const std::vector<Command>* batch_members(const std::optional<Command>& command) {
  if (!command) return nullptr;
  const auto* batch = std::get_if<command::Batch>(&*command);
  return batch == nullptr ? nullptr : &batch->commands;
}

// One TagElement per speaking cast member and scene not yet tagged, the
// scenes as the revision leaves them, visited by id.
std::vector<Command> tag_commands(const ProjectSnapshot& snapshot,
                                  const std::optional<Command>& scene_batch,
                                  const CastIndex& index) {
  // The map borrows its ids and scenes from the snapshot and the scene batch, so both must outlive
  // this function's loops. Scenes set by the batch replace the stored ones or join them, which
  // lets tags follow the incoming dialogue.
  std::map<std::string_view, const Scene*> scenes;
  for (const auto& [id, scene] : snapshot.scenes) scenes.try_emplace(id, &scene);
  if (const auto* members = batch_members(scene_batch)) {
    for (const Command& member : *members) {
      const auto* set = std::get_if<command::SetScene>(&member);
      if (set != nullptr && set->value) scenes.insert_or_assign(set->id, &*set->value);
    }
  }
  // Starts with the pairs already in the project and grows as tags are made, so one set guards
  // against both old and new duplicates.
  std::set<std::pair<std::string_view, std::string_view>> tagged;
  for (const SceneTag& tag : snapshot.tags) tagged.emplace(tag.scene_id, tag.element_id);
  std::vector<Command> tags;
  for (const auto& [scene_id, scene] : scenes) {
    if (scene->script.omitted) continue;
    for (const ScriptBlock& block : scene->script.blocks) {
      const auto name = parsers::scene::character_name(block);
      if (!name) continue;
      const auto found = index.find(text::upper_key(*name));
      // The emplace both tests and records the pair: a character with three speeches in one scene
      // gets a tag at the first, and the other two are skipped. A speaker without a cast element
      // gets none.
      if (found == index.end() || !tagged.emplace(scene_id, found->second).second) continue;
      tags.push_back(Command{command::TagElement{.scene_id = std::string(scene_id),
                                                 .element_id = found->second,
                                                 .value = Tag{.quantity = 1}}});
    }
  }
  return tags;
}

}  // namespace

std::string new_id() { return store::random_uuid(); }

// The starter suffix is tried before the extension, because "json" is not among the plain formats
// and would be refused. A file name that is not valid UTF-8 matches neither test and is refused
// without the file being read.
Answer<ScriptSource> script_source(std::string_view path) {
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  const bool utf8 = text::is_valid_utf8(name);
  if (utf8 && is_starter_name(name)) return starter_source(file);
  const auto format = utf8 ? format_by_extension(name) : std::nullopt;
  if (!format) return refuse(Refusal::ScriptFileName);
  auto bytes = intake::read_import(file, max_script_bytes, Refusal::ScriptNotRegular);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // The reader may return one byte more than the limit, which is how an oversized file is
  // recognised here.
  if (bytes->size() > max_script_bytes) return refuse(Refusal::ScriptTooLarge);
  return ScriptSource{.format = *format, .bytes = std::move(*bytes)};
}

// Makes an element for each listed cast member who speaks and is not yet in the index. New numbers
// continue from the highest in use, without filling gaps: with 3 and 7 taken, the next two members
// get 8 and 9. The caller's index gains the new ids, which the tagging step relies on.
std::expected<std::vector<Command>, std::string_view> cast_commands(const ProjectSnapshot& snapshot,
                                                                    const Script& script,
                                                                    CastIndex& index) {
  std::uint32_t highest = 0;
  for (const auto& [id, element] : snapshot.elements) {
    highest = std::max(highest, element.cast_num.value_or(0));
  }
  // Names are gathered from scenes that are not omitted, so someone heard only in an omitted scene
  // gets no element.
  std::set<std::string, std::less<>> speaking;
  for (const ScriptScene& scene : script.scenes) {
    if (scene.omitted) continue;
    for (const ScriptBlock& block : scene.blocks) {
      if (auto name = parsers::scene::character_name(block))
        speaking.insert(text::upper_key(*name));
    }
  }
  std::vector<Command> elements;
  for (const std::string& name : script.cast) {
    std::string key = text::upper_key(name);
    // Because the index is extended in this same loop, a name listed twice in the script's cast
    // yields one element.
    if (!speaking.contains(key) || index.contains(key)) continue;
    // Tested before the increment, since an unsigned number at its maximum would wrap to 0.
    if (highest == std::numeric_limits<std::uint32_t>::max())
      return std::unexpected(to_string(Refusal::CastNumbersExhausted));
    ++highest;
    std::string id = new_id();
    // The id is copied into the index before it is moved into the command below; the reverse order
    // would index an empty id.
    index.try_emplace(std::move(key), id);
    elements.push_back(Command{
        command::SetElement{.id = std::move(id),
                            .value = Element{.category = "Cast",
                                             .name = name,
                                             .cast_num = highest,
                                             .metadata = json::Value(json::Value::Object{})}}});
  }
  return elements;
}

Answer<Script> parse_import(ScriptFormat format, std::string_view bytes) {
  auto script = parsers::parse_script_bytes(format, bytes);
  if (!script) return std::unexpected(parsers::to_string(script.error()));
  // A file can parse without error and still hold no scenes, and such a script is refused.
  if (script->scenes.empty()) return refuse(Refusal::ScriptWithoutScenes);
  return std::move(*script);
}

// Absent details mean a first import, which takes the default label and color; present details
// mean a revision of an existing script. The bytes are needed beside the parsed script because the
// review fingerprint is computed over them.
Answer<Events> import_parsed(Bundle& bundle, ScriptFormat format, Script script,
                             std::string_view bytes, const std::optional<RevisionDetails>& details,
                             const Clock& clock) {
  const RevisionDetails chosen = details ? *details
                                         : RevisionDetails{.label = std::string(first_label),
                                                           .color = std::string(first_color)};
  const std::string revision_id = new_id();
  const Command revision{
      command::SetScriptRevision{.id = revision_id,
                                 .value = ScriptRevision{.label = chosen.label,
                                                         .color = chosen.color,
                                                         .source_format = format,
                                                         .imported_at = clock()}}};
  // Validated ahead of the backup, so a label or color that fails costs no snapshot file.
  if (auto valid = validate(revision); !valid)
    return std::unexpected(std::string(to_string(valid.error())));
  // Only a revision of a bundle on disk is backed up, and a failed backup stops the import before
  // any change. The revision id in the file name keeps backups from different imports apart.
  if (details && std::holds_alternative<store::bundle::Disk>(bundle.files())) {
    auto backup = bundle.snapshot(fmt::format("before-revision-{}.sqlite", revision_id));
    if (!backup) return std::unexpected(store::to_string(backup.error()));
  }
  // A comparison refusal keeps its own sentence, without the prefix the
  // executor gives builder refusals.
  std::optional<std::string> comparison_refusal;
  // The executor calls this with the snapshot to build on, so the checks inside judge that state
  // and not an earlier one. It empties the captured script along the way and can therefore produce
  // its result only once.
  const auto build = [&](const ProjectSnapshot& snapshot) -> store::Result<Command> {
    // A first import needs a project with neither scenes nor an active revision; either one is
    // enough to refuse it.
    if (!details && (!snapshot.scenes.empty() || snapshot.project.active_revision))
      return store::refuse(to_string(Refusal::ScriptExists));
    std::vector<parsers::diff::Choice> choices;
    if (chosen.review) {
      // The review's choices pair incoming scenes with existing ones, so they mean something only
      // for the same project state and the same bytes. A different fingerprint refuses the import.
      if (fingerprint(snapshot, bytes) != chosen.review->fingerprint)
        return store::refuse(to_string(Refusal::ReviewStale));
      for (const auto& [incoming, existing] : chosen.review->choices) {
        choices.push_back({.incoming = incoming, .existing = existing});
      }
    }
    auto scenes = parsers::diff::resolved_revision(snapshot.scenes, script.scenes, choices, new_id);
    if (!scenes) {
      comparison_refusal = parsers::diff::to_string(scenes.error());
      // The refusal carries a view, so the text lives in the variable outside the lambda; a string
      // local to it would be gone once build returns.
      return store::refuse(std::string_view(*comparison_refusal));
    }
    CastIndex index = cast_index(snapshot);
    auto cast = cast_commands(snapshot, script, index);
    if (!cast) return store::refuse(cast.error());
    // The scene batch holds its own copy of every scene the commit needs.
    script = {};
    std::vector<Command> members{revision};
    std::move(cast->begin(), cast->end(), std::back_inserter(members));
    // Tags are worked out here, before the next line moves the scene batch away, but are appended
    // after the scenes and cast elements they refer to.
    std::vector<Command> tags = tag_commands(snapshot, *scenes, index);
    if (*scenes) members.push_back(std::move(**scenes));
    std::move(tags.begin(), tags.end(), std::back_inserter(members));
    // Comes last, after the revision it names has been set at the head of the batch.
    members.push_back(Command{command::SetActiveRevision{.id = revision_id}});
    return Command{command::Batch{.commands = std::move(members)}};
  };
  auto events =
      bundle.executor().apply_checked_from_snapshot(store::executor::HistorySource::Ui, build);
  // Looked at before the executor's own error, because a comparison refusal makes that fail as
  // well and would otherwise come back with the prefix.
  if (comparison_refusal) return std::unexpected(std::move(*comparison_refusal));
  if (!events) return std::unexpected(store::to_string(events.error()));
  return std::move(*events);
}

Answer<Events> script_bytes(Bundle& bundle, ScriptFormat format, std::string_view bytes,
                            const std::optional<RevisionDetails>& details, const Clock& clock) {
  auto script = parse_import(format, bytes);
  if (!script) return std::unexpected(std::move(script.error()));
  return import_parsed(bundle, format, std::move(*script), bytes, details, clock);
}

Answer<Events> import_script(App& app, std::string path, std::optional<RevisionDetails> revision) {
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  {
    // An uneditable project is refused before anything about the file.
    auto session = app.lock_session();
    if (auto bundle = session->editable_bundle(); !bundle)
      return std::unexpected(std::move(bundle.error()));
  }
  // Reading and parsing a large file takes seconds; other commands go on meanwhile.
  auto source = script_source(path);
  if (!source) return std::unexpected(std::move(source.error()));
  auto script = parse_import(source->format, source->bytes);
  if (!script) return std::unexpected(std::move(script.error()));
  auto session = app.lock_session();
  Events events;
  {
    // The first check ended with its lock, so the bundle is asked for again and may be refused now
    // even though it was editable before the read.
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    // The parsed script is moved in, while the source stays here and keeps the viewed bytes alive
    // for the whole call.
    auto imported = import_parsed(**bundle, source->format, std::move(*script), source->bytes,
                                  revision, utc_now);
    if (!imported) return std::unexpected(std::move(imported.error()));
    events = std::move(*imported);
  }
  // Publishing takes the bundle again to read the depths.
  session->publish(app.services(), events);
  return events;
}

}  // namespace kelvo::desktop::imports
