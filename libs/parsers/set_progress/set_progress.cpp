/*
 * Reads a set progress file and works out what it would change in a project. parse checks what can
 * be judged from the bytes alone and yields a SetProgress; its command method then checks that
 * against a ProjectSnapshot and returns one batch of edits, or no command when the snapshot
 * already holds everything. Neither step alters the snapshot. The first failed check ends the work
 * with its message, so a file is taken whole or not at all.
 */
#include "parsers/set_progress/set_progress.hpp"

#include "core/json/json.hpp"
#include "core/projections/project_day.hpp"
#include "core/text/white_space.hpp"
#include "core/validation/identifier.hpp"
#include "parsers/text/rfc3339.hpp"

#include <algorithm>

namespace kelvo::parsers::set_progress {

namespace {

constexpr std::size_t max_bytes = 1024 * 1024;
constexpr std::size_t max_note_characters = 4'000;
constexpr std::uint8_t supported_version = 1;
constexpr std::string_view paragraph_break = "\n\n";

constexpr std::string_view version_message = "Unsupported set progress version.";
constexpr std::string_view role_message = "This role cannot submit set progress.";
constexpr std::string_view identifier_message = "Set progress has an invalid identifier.";
constexpr std::string_view notes_message =
    "Wrap notes must be at most 4,000 characters with no null bytes.";
constexpr std::string_view time_message = "Shot capture time must be RFC 3339 with a time zone.";
constexpr std::string_view repeated_message = "A shot appears more than once in set progress.";
constexpr std::string_view project_message = "Set progress belongs to a different project.";
constexpr std::string_view day_message = "Set progress refers to an unknown shoot day.";
constexpr std::string_view recipient_message =
    "Set progress recipient is no longer allowed for this shoot day.";
constexpr std::string_view foreign_shot_message =
    "A checked shot does not belong to this recipient\xE2\x80\x99s shoot day.";
constexpr std::string_view window_message =
    "A shot capture time falls outside this shoot day and its overnight window.";
constexpr std::string_view unknown_shot_message = "Set progress refers to an unknown shot.";

ParseError check(std::string_view message) {
  return {.kind = ParseError::Kind::Check, .message = message};
}

bool is_identifier(std::string_view text) { return validation::identifier(text).has_value(); }

// Looks up day, then shot, and returns null when either is missing. The pointer refers into
// per_day, so it lasts only as long as that entry does.
template <class T>
const T* find(const std::map<std::string, std::map<std::string, T>>& per_day, std::string_view day,
              std::string_view shot) {
  const auto d = per_day.find(std::string(day));
  if (d == per_day.end()) return nullptr;
  const auto s = d->second.find(std::string(shot));
  return s == d->second.end() ? nullptr : &s->second;
}

}  // namespace

std::string to_string(const ParseError& error) {
  switch (error.kind) {
    case ParseError::Kind::TooLarge:
      return "Set progress file is larger than 1 MiB.";
    case ParseError::Kind::Json:
      return "Invalid set progress JSON: " + json::to_string(error.json);
    case ParseError::Kind::Check:
      return std::string(error.message);
  }
  return std::string(error.message);
}

std::expected<SetProgress, ParseError> parse(std::span<const std::uint8_t> bytes) {
  // Checked before the JSON is read, so an oversized file costs no parsing. Exactly 1,048,576
  // bytes still passes.
  if (bytes.size() > max_bytes)
    return std::unexpected(ParseError{.kind = ParseError::Kind::TooLarge});
  auto payload = json::from_text<Payload>(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!payload)
    return std::unexpected(ParseError{.kind = ParseError::Kind::Json, .json = payload.error()});

  if (payload->version != supported_version) return std::unexpected(check(version_message));
  if (payload->role_preset != RolePreset::ProducerUpm &&
      payload->role_preset != RolePreset::AdDeptHead) {
    return std::unexpected(check(role_message));
  }
  // A missing recipient is allowed; one that is given must be a valid identifier.
  if (!is_identifier(payload->project_id) || !is_identifier(payload->shoot_day_id) ||
      (payload->recipient_id && !is_identifier(*payload->recipient_id))) {
    return std::unexpected(check(identifier_message));
  }
  // Trimmed before counting, so white space around the notes does not use up the limit. The result
  // is a view of payload->wrap_notes, which is why the notes are copied into progress below while
  // the identifiers are moved.
  const std::string_view notes = kelvo::text::trim_white_space(payload->wrap_notes);
  if (kelvo::text::character_count(notes) > max_note_characters ||
      notes.find('\0') != std::string_view::npos) {
    return std::unexpected(check(notes_message));
  }
  SetProgress progress{.project_id = std::move(payload->project_id),
                       .shoot_day_id = std::move(payload->shoot_day_id),
                       .role = payload->role_preset,
                       .recipient_id = std::move(payload->recipient_id),
                       .wrap_notes = std::string(notes)};
  for (CheckedShot& shot : payload->shots) {
    if (!is_identifier(shot.shot_id)) return std::unexpected(check(identifier_message));
    const auto captured = text::parse_rfc3339(shot.captured_at);
    if (!captured) return std::unexpected(check(time_message));
    // try_emplace leaves an existing entry alone and reports false, so a shot listed twice is
    // refused even when both times are equal.
    if (!progress.captures.try_emplace(std::move(shot.shot_id), *captured).second) {
      return std::unexpected(check(repeated_message));
    }
  }
  return progress;
}

// Adds text as a paragraph of its own and returns whether notes changed. Text already standing
// there as whole paragraphs is not added again, so the same notes can be submitted repeatedly.
bool append_note(std::string& notes, std::string_view text) {
  // An empty search text would match without moving the position on, and the loop below might
  // never end.
  if (text.empty()) return false;
  // Goes on past a match that is only part of a paragraph. With notes "Wrapped early.\n\nWrap" and
  // text "Wrap", the match at 0 fails because "ped" follows, and the one at 16 is a whole
  // paragraph, so nothing is added.
  for (std::size_t at = notes.find(text); at != std::string::npos;
       at = notes.find(text, at + text.size())) {
    const std::size_t end = at + text.size();
    // The size test comes first because at - 2 would wrap around for a match at position 1.
    const bool starts = at == 0 || (at >= paragraph_break.size() &&
                                    std::string_view(notes).substr(at - paragraph_break.size(),
                                                                   2) == paragraph_break);
    const bool ends =
        end == notes.size() || std::string_view(notes).substr(end, 2) == paragraph_break;
    if (starts && ends) return false;
  }
  if (!notes.empty()) notes += paragraph_break;
  notes += text;
  return true;
}

// Errors are views of the message constants above, so they stay valid after the call. An empty
// optional is a success that has nothing to apply.
std::expected<std::optional<Command>, std::string_view> SetProgress::command(
    const ProjectSnapshot& snapshot) const {
  if (project_id != snapshot.project.id) return std::unexpected(project_message);
  const auto window = snapshot.shoot_day_window(shoot_day_id);
  if (!window) return std::unexpected(day_message);
  // Projects the day for the file's role and recipient; its shots are the ones this file may mark.
  // day_shots refers into pack, which has to outlive the loop.
  const auto pack = projection::project_day(snapshot, shoot_day_id, role, recipient_id);
  if (!pack) return std::unexpected(recipient_message);
  const std::vector<projection::ProjectedShot>& day_shots = (*pack)->day.shots;

  std::vector<Command> commands;
  for (const auto& [shot_id, captured] : captures) {
    const bool on_day =
        std::any_of(day_shots.begin(), day_shots.end(),
                    [&](const projection::ProjectedShot& s) { return s.shot_id == shot_id; });
    // Returning here discards commands gathered for earlier shots, so one bad shot refuses the
    // whole file.
    if (!on_day) return std::unexpected(foreign_shot_message);
    if (window->capture_match(captured) == CaptureMatch::Outside)
      return std::unexpected(window_message);
    const Shot* stored = json::find_keyed<Shot>(snapshot.shots, shot_id);
    if (stored == nullptr) return std::unexpected(unknown_shot_message);
    // The snapshot is const, so a copy is marked and then compared with the stored shot; a command
    // is added only if marking changed something.
    Shot marked = *stored;
    marked.mark_captured(captured);
    if (marked != *stored)
      commands.emplace_back(command::SetShot{.id = shot_id, .value = std::move(marked)});
    const DailyShotStatus* status = find(snapshot.daily.shot_statuses, shoot_day_id, shot_id);
    // A shot with no status for the day counts as not yet shot and gets the command too.
    if (status == nullptr || *status != DailyShotStatus::Shot) {
      commands.emplace_back(command::SetDailyShotStatus{
          .shoot_day_id = shoot_day_id, .shot_id = shot_id, .value = DailyShotStatus::Shot});
    }
    // A capture already stored for this day and shot is kept, even if the file gives another time.
    if (!snapshot.daily.stored_shot_capture(shoot_day_id, shot_id)) {
      commands.emplace_back(command::SetDailyShotCapture{
          .shoot_day_id = shoot_day_id, .shot_id = shot_id, .value = captured});
    }
  }
  if (!wrap_notes.empty()) {
    const auto found = snapshot.daily.actuals.find(shoot_day_id);
    // Starts from the stored actuals because the command carries a whole DailyActuals value;
    // beginning with an empty one would lose the day's other fields and earlier notes.
    DailyActuals actuals = found == snapshot.daily.actuals.end() ? DailyActuals{} : found->second;
    if (append_note(actuals.notes, wrap_notes)) {
      commands.emplace_back(
          command::SetDailyActuals{.shoot_day_id = shoot_day_id, .value = std::move(actuals)});
    }
  }
  if (commands.empty()) return std::optional<Command>();
  // A single Batch holds up to three commands for each shot, in the order built, with the notes
  // last.
  return std::optional<Command>(Command(command::Batch{std::move(commands)}));
}

}  // namespace kelvo::parsers::set_progress
