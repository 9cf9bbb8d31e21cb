/*
 * Compares a new script draft with the scenes of a snapshot and sorts the outcome into lists of
 * labels for the user. preview_script_revision takes the snapshot and calls compare, which reads
 * and parses the file, checks the fingerprint of a given review, runs the diff under its choices
 * and turns the changes into list entries. Positions tie it together: incoming indexes count the
 * draft's scenes and existing indexes count snapshot.scenes, so neither list may be reordered
 * between the diff and the labels.
 */
#include "desktop/import/preview.hpp"

#include "desktop/app/app.hpp"
#include "desktop/import/script.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "parsers/script/diff.hpp"
#include "parsers/script_file/parse_script_bytes.hpp"
#include "store/assets/digest.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <span>

namespace kelvo::desktop::imports {
namespace {

using parsers::diff::Change;

// The text naming one change: a scene number where there is one, else the
// heading with the scene's place in the draft or in the project.
std::string label(const Change& change, std::span<const ScriptScene> draft,
                  const ProjectSnapshot& snapshot) {
  const ScriptScene* incoming = change.incoming ? &draft[*change.incoming] : nullptr;
  const ScriptScene* existing =
      change.existing ? &snapshot.scenes[*change.existing].second.script : nullptr;
  if (incoming != nullptr && incoming->number) return *incoming->number;
  if (existing != nullptr && existing->number) return *existing->number;
  // With no stored scene there must be a draft scene, so incoming is dereferenced unchecked; index
  // 0 shows as draft 1.
  if (existing == nullptr)
    return fmt::format("{} · draft {}", incoming->heading, *change.incoming + 1);
  const std::string& heading = incoming != nullptr ? incoming->heading : existing->heading;
  return fmt::format("{} · original {}", heading, *change.existing + 1);
}

// Narrows positions to the 32-bit indexes that the preview carries.
std::vector<std::uint32_t> indexes(const std::vector<std::size_t>& positions) {
  return {positions.begin(), positions.end()};
}

}  // namespace

std::string fingerprint(const ProjectSnapshot& snapshot, std::string_view bytes) {
  // The scenes are hashed as a whole, so an edit outside the script text, such as a synopsis,
  // changes the result too.
  std::string input = json::to_text(snapshot.scenes);
  input.append(bytes);
  return store::assets::sha256(
      std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
}

Answer<RevisionPreview> compare(const ProjectSnapshot& snapshot, std::string_view path,
                                const std::optional<Review>& review) {
  auto source = script_source(path);
  if (!source) return std::unexpected(std::move(source.error()));
  auto draft = parsers::parse_script_bytes(source->format, source->bytes);
  if (!draft) return std::unexpected(parsers::to_string(draft.error()));
  if (draft->scenes.empty()) return refuse(Refusal::ScriptWithoutScenes);
  std::vector<const ScriptScene*> existing;
  existing.reserve(snapshot.scenes.size());
  // Pointers into the snapshot, in its order, so position i here is also snapshot.scenes[i].
  for (const auto& [id, scene] : snapshot.scenes) existing.push_back(&scene.script);
  RevisionPreview preview{.fingerprint = fingerprint(snapshot, source->bytes)};
  // Checked before the choices are used, because they are bare indexes that mean something only
  // for the same scenes and bytes.
  if (review && review->fingerprint != preview.fingerprint) return refuse(Refusal::PreviewStale);
  std::vector<parsers::diff::Choice> choices;
  if (review) {
    for (const auto& [incoming, current] : review->choices) {
      choices.push_back({.incoming = incoming, .existing = current});
    }
  }
  auto comparison = parsers::diff::compare(existing, draft->scenes, choices);
  if (!comparison) return std::unexpected(parsers::diff::to_string(comparison.error()));
  for (const Change& change : comparison->changes) {
    // Only draft scenes with candidate matches are offered as a choice; a stored scene already
    // paired with one becomes the suggestion.
    if (change.incoming && !comparison->options[*change.incoming].empty()) {
      preview.options.push_back(
          MatchOptions{.incoming = static_cast<std::uint32_t>(*change.incoming),
                       .heading = draft->scenes[*change.incoming].heading,
                       .candidates = indexes(comparison->options[*change.incoming]),
                       .suggested = change.existing ? std::optional<std::uint32_t>(*change.existing)
                                                    : std::nullopt});
    }
    std::string name = label(change, draft->scenes, snapshot);
    if (change.existing)
      preview.matched.insert_or_assign(name, snapshot.scenes[*change.existing].first);
    // Copied here, since the switch may move the name away.
    if (change.ambiguous) preview.ambiguous.push_back(name);
    switch (change.status) {
      case SceneStatus::Unchanged:
        break;
      case SceneStatus::Modified:
        preview.changed.push_back(std::move(name));
        break;
      case SceneStatus::Added:
        preview.added.push_back(std::move(name));
        break;
      case SceneStatus::Omitted:
        // A scene the project already holds as omitted is not listed again as newly omitted.
        if (!change.existing || !existing[*change.existing]->omitted)
          preview.omitted.push_back(std::move(name));
        break;
    }
  }
  return preview;
}

Answer<RevisionPreview> preview_script_revision(App& app, std::string path,
                                                std::optional<Review> review) {
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  // The lock is a temporary that ends with this statement, so the file read and the diff run
  // without it.
  auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  return compare(*snapshot, path, review);
}

}  // namespace kelvo::desktop::imports
