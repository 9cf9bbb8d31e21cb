// Screenplay import: the file intake shared with the revision preview, and
// the import itself as one undoable batch (the revision record, new cast
// members, the scenes as the revision leaves them, a tag per speaking cast
// member and scene, the revision made active).
//
// A revision import on disk first writes the backup
// "snapshots/before-revision-<revision id>.sqlite", which stays whatever
// happens next; nothing else is written unless the whole batch commits.
// Builder refusals come back as "Invalid command: " and the sentence; file,
// reader, comparison and validation failures without it.
// Thread safety: script_source and parse_import are safe from any thread;
// the callers of import_parsed and script_bytes hold the bundle throughout.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/json.hpp"
#include "core/script/script_scene.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"
#include "desktop/import/preview.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::imports {

// Read bounds: a script file and a script starter file, each plus one byte.
inline constexpr std::size_t max_script_bytes = 33'554'432;
inline constexpr std::size_t max_starter_bytes = 16'777'216;

struct RevisionDetails {
  std::string label = {};
  std::string color = {};
  std::optional<Review> review = {};  // none: no review, no choices
  friend bool operator==(const RevisionDetails&, const RevisionDetails&) = default;
};

// What the intake hands the reader: the format and the screenplay bytes (for
// a starter, the decoded screenplay, not the file).
struct ScriptSource {
  ScriptFormat format = ScriptFormat::Fountain;
  std::string bytes = {};
};

// The moment recorded as a revision's import time.
using Clock = std::function<OffsetDateTime()>;

// A new random version-4 UUID, 36 lower-case hyphenated characters.
[[nodiscard]] std::string new_id();

// The file at `path` by its name: a script starter (".script-starter.json",
// any case) or a screenplay by extension (fdx, fountain, pdf in any case);
// any other name is refused before the file is touched.
[[nodiscard]] Answer<ScriptSource> script_source(std::string_view path);

// Cast names mapped to element ids: every element whose category is "cast"
// in any ASCII case, under the upper-case match key of its trimmed name
// (text::upper_key); the first element keeps a name.
using CastIndex = std::map<std::string, std::string, std::less<>>;

// The SetElement commands of the script's speaking characters not yet in
// `index`, numbered on from the highest cast number of any element; each
// joins `index`. Refuses with the sentence when the numbers run out.
[[nodiscard]] std::expected<std::vector<Command>, std::string_view> cast_commands(
    const ProjectSnapshot& snapshot, const Script& script, CastIndex& index);

// The screenplay read from `bytes`; the reader's sentence, or "The script
// has no scenes." for a script without one.
[[nodiscard]] Answer<Script> parse_import(ScriptFormat format, std::string_view bytes);

// Imports `script`, read by parse_import from `bytes` (which a review's
// fingerprint covers), into `bundle` as one "ui" edit and returns its
// events; a first import without `details`. The script is let go once the
// batch holds its scenes, before the commit.
[[nodiscard]] Answer<Events> import_parsed(Bundle& bundle, ScriptFormat format, Script script,
                                           std::string_view bytes,
                                           const std::optional<RevisionDetails>& details,
                                           const Clock& clock);

// parse_import, then import_parsed.
[[nodiscard]] Answer<Events> script_bytes(Bundle& bundle, ScriptFormat format,
                                          std::string_view bytes,
                                          const std::optional<RevisionDetails>& details,
                                          const Clock& clock);

// script_source and parse_import without the session held (an uneditable
// project is still refused first), then import_parsed with the session and
// the bundle held; publishes the events after the bundle is let go.
[[nodiscard]] Answer<Events> import_script(App& app, std::string path,
                                           std::optional<RevisionDetails> revision);

}  // namespace kelvo::desktop::imports

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::RevisionDetails> {
  using D = kelvo::desktop::imports::RevisionDetails;
  static constexpr std::string_view name = "RevisionDetails";
  static constexpr std::string_view module = "kelvo_desktop::import";
  static constexpr auto fields = std::tuple{
      field("label", &D::label),
      field("color", &D::color),
      field("review", &D::review).with_default(),
  };
};
