// The write tools' input records and the builders that turn an input and the
// project state into one command. Builders read nothing but their arguments,
// write nothing and refuse with store errors; a refusal sentence travels as
// InvalidCommand. Each builder reads only the part of the snapshot that its
// `*_part` names for the input, so that part alone, read inside the write
// (store/snapshot/part.hpp), gives the command the whole project would.
// Pure apart from drawing random ids, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/error.hpp"
#include "store/snapshot/part.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::mcp::writes {

struct Span {
  std::uint32_t block = 0;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

struct ElementTag {
  std::string category = {};
  std::string name = {};
  std::uint32_t quantity = 0;
  std::string notes = {};
  std::optional<Span> span = {};  // none: the whole scene
  friend bool operator==(const ElementTag&, const ElementTag&) = default;
};

// Shown after "Invalid command: " when a patched record does not read back.
inline constexpr std::string_view invalid_field = "A field is missing or has an invalid value.";

struct SceneTags {
  std::string scene_id = {};
  std::vector<ElementTag> elements = {};
  friend bool operator==(const SceneTags&, const SceneTags&) = default;
};

// One batch: each entry's new element (when none matches its category and
// name under element_key) followed by its tag on the scene.
[[nodiscard]] store::Result<Command> tag_command(const ProjectSnapshot& snapshot,
                                                 const SceneTags& input);
// The elements under the entries' keys: among equal keys the first by id is
// tagged, and a new cast member is numbered after the highest number.
[[nodiscard]] store::snapshot::Part tag_part(const SceneTags& input);

// One record named by id, with the fields to change; null clears a field
// that may be absent.
struct RecordEdit {
  std::string id = {};
  std::map<std::string, json::Value> changes = {};
  friend bool operator==(const RecordEdit&, const RecordEdit&) = default;
};

// The record patch: `base` (the stored record as JSON, or a new record's
// starting object) with every key of `changes` replaced whole, read back as
// the record type. Refuses an empty change set, any key outside `accepted`
// (all checked before anything is applied), a base that is not an object and
// an object the record's reader refuses, each with its sentence.
[[nodiscard]] store::Result<json::Value> patch_object(
    json::Value base, const std::map<std::string, json::Value>& changes,
    std::span<const std::string_view> accepted);

template <json::NamedRecord Record>
[[nodiscard]] store::Result<Record> patch_record(const Record* stored, json::Value start,
                                                 const std::map<std::string, json::Value>& changes,
                                                 std::span<const std::string_view> accepted) {
  auto patched = patch_object(stored != nullptr ? json::to_value(*stored) : std::move(start),
                              changes, accepted);
  if (!patched) return std::unexpected(std::move(patched.error()));
  auto record = json::from_value<Record>(*patched);
  if (!record) return store::refuse(invalid_field);
  return std::move(*record);
}

// The record upserts: one SetPerson, SetLocation or budget edit of the
// patched record under the edit's id.
[[nodiscard]] store::Result<Command> person(const ProjectSnapshot& snapshot,
                                            const RecordEdit& edit);
[[nodiscard]] store::Result<Command> location(const ProjectSnapshot& snapshot,
                                              const RecordEdit& edit);
[[nodiscard]] store::Result<Command> line(const ProjectSnapshot& snapshot, const RecordEdit& edit);
[[nodiscard]] store::Result<Command> order(const ProjectSnapshot& snapshot, const RecordEdit& edit);
[[nodiscard]] inline store::snapshot::Part person_part(const RecordEdit& edit) {
  return {.person = edit.id};
}
[[nodiscard]] inline store::snapshot::Part location_part(const RecordEdit& edit) {
  return {.location = edit.id};
}
[[nodiscard]] inline store::snapshot::Part line_part(const RecordEdit& edit) {
  return {.budget_line = edit.id};
}
[[nodiscard]] inline store::snapshot::Part order_part(const RecordEdit& edit) {
  return {.purchase_order = edit.id};
}

// One planned shot; everything but the code may be left out.
struct NewShot {
  std::string code = {};
  std::string framing = {};
  std::string angle = {};
  std::string movement = {};
  std::optional<double> lens_mm = {};
  std::optional<std::string> sensor_id = {};
  std::string camera_label = {};
  std::uint32_t setup_minutes = 0;
  std::uint32_t shoot_minutes = 0;
  std::string notes = {};
  std::string subject = {};
  std::string lens_text = {};
  friend bool operator==(const NewShot&, const NewShot&) = default;
};

struct SceneShots {
  std::string scene_id = {};
  std::vector<NewShot> shots = {};
  friend bool operator==(const SceneShots&, const SceneShots&) = default;
};

// One batch: each shot (Pending, after the scene's existing shots in the
// order given) followed by its details when it has a subject or lens text.
[[nodiscard]] store::Result<Command> shots_command(const ProjectSnapshot& snapshot,
                                                   const SceneShots& input);
[[nodiscard]] inline store::snapshot::Part shots_part(const SceneShots& input) {
  return {.scene = input.scene_id, .scene_shots = true};
}

// One main-board strip in its proposed place; no day: the boneyard.
struct Placement {
  std::string strip_id = {};
  std::optional<std::string> day_id = {};
  friend bool operator==(const Placement&, const Placement&) = default;
};

// A whole proposed stripboard: every main-board strip once, in order.
struct StripboardDraft {
  std::string name = {};
  std::vector<Placement> strips = {};
  friend bool operator==(const StripboardDraft&, const StripboardDraft&) = default;
};

// A new alternative board (random id) holding the strips in the order
// given, numbered from 0 within each day and within the boneyard, each
// keeping its main-board kind. Checked against the main board as it is now.
[[nodiscard]] store::Result<Command> draft_command(const ProjectSnapshot& snapshot,
                                                   const StripboardDraft& input);
[[nodiscard]] inline store::snapshot::Part draft_part(const StripboardDraft&) {
  return {.strips = true};
}

// The fields a call-time entry may name, for clients to read in the
// published schema; entries themselves are read as free objects and checked
// field by field by the record patch.
struct CastCallFields {
  std::optional<std::string> call = {};
  std::optional<std::string> wrap = {};
  std::optional<std::string> pickup = {};
  std::optional<std::string> makeup = {};
  std::optional<std::string> on_set = {};
};
struct CrewCallFields {
  std::optional<std::string> call = {};
  std::optional<std::string> wrap = {};
};

// One id's call-time edit: the fields to change, or none to remove that
// id's times. Published with the schema of `Fields`.
template <class Fields>
struct CallEntry {
  std::optional<std::map<std::string, json::Value>> changes = {};
  friend bool operator==(const CallEntry&, const CallEntry&) = default;
};

template <class Fields>
using CallEdits = std::map<std::string, CallEntry<Fields>>;

struct CallSheetCalls {
  std::string shoot_day_id = {};
  CallEdits<CastCallFields> cast_calls = {};
  CallEdits<CrewCallFields> crew_calls = {};
  CallEdits<CastCallFields> background_calls = {};
  friend bool operator==(const CallSheetCalls&, const CallSheetCalls&) = default;
};

// The day's latest call sheet (or a new version 1) with the edits applied
// in place: cast, then background, then crew, each in ascending id order.
[[nodiscard]] store::Result<Command> calls(const ProjectSnapshot& snapshot,
                                           const CallSheetCalls& input);
[[nodiscard]] inline store::snapshot::Part calls_part(const CallSheetCalls& input) {
  return {.shoot_day = input.shoot_day_id};
}

// A shoot day's actuals patch and shot statuses (null clears one).
struct DailyEdit {
  std::string shoot_day_id = {};
  std::optional<std::map<std::string, json::Value>> actuals = {};
  std::map<std::string, std::optional<DailyShotStatus>> shot_statuses = {};
  friend bool operator==(const DailyEdit&, const DailyEdit&) = default;
};

// One batch: the patched actuals first (when asked for), then each status
// in ascending shot id order. The day and shots are checked when applied.
[[nodiscard]] store::Result<Command> daily(const ProjectSnapshot& snapshot, const DailyEdit& input);
// Without an actuals patch nothing is read.
[[nodiscard]] inline store::snapshot::Part daily_part(const DailyEdit& input) {
  return {.daily = input.actuals.has_value()};
}

// A text note to pin on a lookbook board, optionally linked to scenes.
struct LookbookNote {
  std::string board_id = {};
  std::string text = {};
  double x = 0;
  double y = 0;
  std::vector<std::string> scene_ids = {};
  friend bool operator==(const LookbookNote&, const LookbookNote&) = default;
};

// The note as a new item of its board (208 by 80), under a random id.
[[nodiscard]] Command note(const LookbookNote& input);

// One department's note on a shoot day's latest call sheet.
struct DepartmentNote {
  std::string shoot_day_id = {};
  std::string department = {};
  std::string note = {};
  friend bool operator==(const DepartmentNote&, const DepartmentNote&) = default;
};

// The note under the trimmed department; the drawn sheet id is used only
// when the day has no call sheet yet.
[[nodiscard]] Command department_note(const DepartmentNote& input);

}  // namespace kelvo::mcp::writes

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::NewShot> {
  using S = kelvo::mcp::writes::NewShot;
  static constexpr std::string_view name = "NewShot";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("code", &S::code),
                 field("framing", &S::framing).with_default(),
                 field("angle", &S::angle).with_default(),
                 field("movement", &S::movement).with_default(),
                 field("lens_mm", &S::lens_mm),
                 field("sensor_id", &S::sensor_id),
                 field("camera_label", &S::camera_label).with_default(),
                 field("setup_minutes", &S::setup_minutes).with_default(),
                 field("shoot_minutes", &S::shoot_minutes).with_default(),
                 field("notes", &S::notes).with_default(),
                 field("subject", &S::subject).with_default(),
                 field("lens_text", &S::lens_text).with_default()};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::SceneShots> {
  static constexpr std::string_view name = "SceneShots";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{field("scene_id", &mcp::writes::SceneShots::scene_id),
                                            field("shots", &mcp::writes::SceneShots::shots)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::Placement> {
  static constexpr std::string_view name = "Placement";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("strip_id", &mcp::writes::Placement::strip_id),
                 field("day_id", &mcp::writes::Placement::day_id)
                     .documented("Set null to place the strip in the boneyard.")};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::StripboardDraft> {
  static constexpr std::string_view name = "StripboardDraft";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("name", &mcp::writes::StripboardDraft::name),
      field("strips", &mcp::writes::StripboardDraft::strips)
          .documented("Include each main-board strip once, in the desired new order, including "
                      "boneyard strips.")};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::CastCallFields> {
  using S = kelvo::mcp::writes::CastCallFields;
  static constexpr std::string_view name = "CastCallFields";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("call", &S::call), field("wrap", &S::wrap), field("pickup", &S::pickup),
                 field("makeup", &S::makeup), field("on_set", &S::on_set)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::CrewCallFields> {
  using S = kelvo::mcp::writes::CrewCallFields;
  static constexpr std::string_view name = "CrewCallFields";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{field("call", &S::call), field("wrap", &S::wrap)};
};

// Read as an object or null; described as the fields record or null.
template <class Fields>
struct kelvo::json::Codec<kelvo::mcp::writes::CallEntry<Fields>> {
  using Changes = std::optional<std::map<std::string, Value>>;
  static Status read(Deserializer& de, mcp::writes::CallEntry<Fields>& out) {
    return Codec<Changes>::read(de, out.changes);
  }
  static TypeExpr describe(TypeRegistry& types) {
    return Codec<std::optional<Fields>>::describe(types);
  }
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::CallSheetCalls> {
  using S = kelvo::mcp::writes::CallSheetCalls;
  static constexpr std::string_view name = "CallSheetCalls";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &S::shoot_day_id),
      field("cast_calls", &S::cast_calls)
          .with_default()
          .documented("Patch keyed by cast element ID. A null entry removes that element's calls."),
      field("crew_calls", &S::crew_calls)
          .with_default()
          .documented("Patch keyed by crew person ID. A null entry removes that person's calls."),
      field("background_calls", &S::background_calls)
          .with_default()
          .documented(
              "Patch keyed by background element ID. A null entry removes that element's calls.")};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::DailyEdit> {
  using S = kelvo::mcp::writes::DailyEdit;
  static constexpr std::string_view name = "DailyEdit";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &S::shoot_day_id),
      field("actuals", &S::actuals)
          .documented(
              "Patch of the day's call, first_shot, meals, wrap, completed_scene_ids, or notes."),
      field("shot_statuses", &S::shot_statuses)
          .with_default()
          .documented("Shot statuses keyed by shot ID. A null entry clears the status.")};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::LookbookNote> {
  static constexpr std::string_view name = "LookbookNote";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("board_id", &mcp::writes::LookbookNote::board_id),
      field("text", &mcp::writes::LookbookNote::text), field("x", &mcp::writes::LookbookNote::x),
      field("y", &mcp::writes::LookbookNote::y),
      field("scene_ids", &mcp::writes::LookbookNote::scene_ids).with_default()};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::DepartmentNote> {
  static constexpr std::string_view name = "DepartmentNote";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("shoot_day_id", &mcp::writes::DepartmentNote::shoot_day_id),
                 field("department", &mcp::writes::DepartmentNote::department),
                 field("note", &mcp::writes::DepartmentNote::note)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::RecordEdit> {
  static constexpr std::string_view name = "RecordEdit";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("id", &mcp::writes::RecordEdit::id)
                     .documented("Existing record ID to update or a new unique ID to create."),
                 field("changes", &mcp::writes::RecordEdit::changes)
                     .documented("Fields to change. Omitted fields retain their value. Null clears "
                                 "a nullable field.")};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::Span> {
  static constexpr std::string_view name = "Span";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("block", &mcp::writes::Span::block),
                 field("start", &mcp::writes::Span::start), field("end", &mcp::writes::Span::end)};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::ElementTag> {
  static constexpr std::string_view name = "ElementTag";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("category", &mcp::writes::ElementTag::category),
                 field("name", &mcp::writes::ElementTag::name),
                 field("quantity", &mcp::writes::ElementTag::quantity),
                 field("notes", &mcp::writes::ElementTag::notes).with_default(),
                 field("span", &mcp::writes::ElementTag::span).with_default()};
};

template <>
struct kelvo::json::Describe<kelvo::mcp::writes::SceneTags> {
  static constexpr std::string_view name = "SceneTags";
  static constexpr std::string_view module = "kelvo_mcp::writes";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{field("scene_id", &mcp::writes::SceneTags::scene_id),
                                            field("elements", &mcp::writes::SceneTags::elements)};
};
