// The fake service's answers to the control reads, written from the
// project's FakeControls, and to the changes, publications, previews,
// resends and links, which also update them.
#include "core/json/json.hpp"
#include "desktop/live_fake/fake_live.hpp"

#include <algorithm>
#include <functional>

namespace kelvo::desktop::live_fake {

// The fake answers the client's own paths and records.
using namespace live;
namespace {

using Object = json::Value::Object;

// Callers pass counts of several integer widths; widening them here to 64 bits means the
// json::Value constructor chosen does not depend on the caller's type.
json::Value unsigned_value(std::uint64_t n) { return json::Value(n); }

// Lists one entry per seat, not per editor, so the client also sees the free ones. With
// editor_seats at 3 and one editor, slot 0 is occupied and slots 1 and 2 carry an empty actor_id
// with paid and owner false.
std::string overview(const FakeControls& c) {
  json::Value::Array editors;
  // The larger of the two counts wins, so editors beyond the seat count still appear: 2 seats and
  // 3 editors give 3 entries. The seat number is the position in c.editors, so removing an editor
  // moves the later ones down.
  for (std::uint32_t slot = 0; slot < std::max<std::size_t>(c.editor_seats, c.editors.size());
       ++slot) {
    const bool occupied = slot < c.editors.size();
    editors.emplace_back(Object{
        {"actor_id", json::Value(occupied ? c.editors[slot].actor_id : "")},
        {"occupied", json::Value(occupied)},
        {"paid", json::Value(occupied && c.editors[slot].paid)},
        {"owner", json::Value(occupied && c.editors[slot].owner)},
        {"seat", unsigned_value(slot)},
    });
  }
  // control_seq stays null until a first change is recorded or the test sets a number.
  return json::Value(
             Object{
                 {"status", json::Value(c.phase)},
                 {"control_seq", c.control_seq ? json::Value(*c.control_seq) : json::Value()},
                 {"active_editors", unsigned_value(c.editors.size())},
                 {"recipient_count", unsigned_value(c.recipients.size())},
                 {"allow_extra_editors", json::Value(c.allow_extra_editors)},
                 {"can_manage", json::Value(true)},
                 {"bootstrap_complete", json::Value(c.bootstrap_complete)},
                 {"editors", json::Value(std::move(editors))},
                 {"plan", json::Value("studio")},
             })
      .to_text();
}

// The figures come straight from what the test set. No handler here raises sms_used: resend takes
// the controls as const.
std::string allowance(const FakeControls& c) {
  return json::Value(Object{
                         {"used", unsigned_value(c.sms_used)},
                         {"limit", unsigned_value(c.sms_limit)},
                         {"topup_quantity", unsigned_value(c.topup_quantity)},
                         {"topup_cents", unsigned_value(c.topup_cents)},
                         {"currency", json::Value("usd")},
                     })
      .to_text();
}

// Only receipts are filtered by shoot day; the recipients are the project's current list, which
// need not be the one last published. A day never published reports version 0.
std::string roster(const FakeControls& c, std::string_view shoot_day) {
  const auto published = c.publications.find(shoot_day);
  json::Value::Array recipients;
  for (const std::string& id : c.recipients) recipients.emplace_back(id);
  json::Value::Array receipts;
  for (const FakeReceipt& r : c.receipts) {
    // Receipts of earlier publication versions of the same day stay in the list, each with its own
    // publication_version to tell them apart.
    if (r.shoot_day_id != shoot_day) continue;
    receipts.emplace_back(Object{
        {"shoot_day_id", json::Value(r.shoot_day_id)},
        {"recipient_id", json::Value(r.recipient_id)},
        {"publication_version", unsigned_value(r.publication_version)},
        {"confirmed_at", json::Value(r.confirmed_at)},
        {"channel", json::Value("sms")},
    });
  }
  return json::Value(
             Object{
                 {"version",
                  unsigned_value(published == c.publications.end() ? 0 : published->second)},
                 {"recipients", json::Value(std::move(recipients))},
                 {"receipts", json::Value(std::move(receipts))},
             })
      .to_text();
}

Answer bare(int status) { return {.status = status, .body = {}, .content_type = "text/plain"}; }

// Leaves content_type at Answer's default, unlike bare, which names plain text for its empty body.
Answer reply(Object object) {
  return {.status = 200, .body = json::Value(std::move(object)).to_text()};
}

// Returns a copy because the parsed document dies with this call. An unparsable body, a body that
// is not an object and a missing key all give nullopt, which the callers answer with 422. The
// member's type is not checked here, so each caller tests it.
std::optional<json::Value> body_member(std::string_view body, std::string_view key) {
  const auto value = json::parse(body);
  if (!value || !value->is_object()) return std::nullopt;
  const json::Value* member = value->find(key);
  if (member == nullptr) return std::nullopt;
  return *member;
}

using Kind = FakeControlChange::Kind;

// Issues the next control number: 1 when none exists yet, or 42 when the test set control_seq to
// 41. The change is kept under that number so that undo_control can find it later.
std::int64_t record(FakeControls& c, FakeControlChange change) {
  const std::int64_t seq = c.control_seq.value_or(0) + 1;
  c.control_seq = seq;
  c.changes[seq] = std::move(change);
  return seq;
}

// Erasing before adding keeps an id from appearing twice, and moves one that was already present
// to the end. An editor is added with an actor_id only, so paid and owner take FakeEditor's
// defaults, also when an undo brings the editor back.
void set_member(FakeControls& c, Kind kind, const std::string& id, bool admit) {
  if (kind == Kind::Recipient) {
    std::erase(c.recipients, id);
    if (admit) c.recipients.push_back(id);
  } else {
    std::erase_if(c.editors, [&](const FakeEditor& e) { return e.actor_id == id; });
    if (admit) c.editors.push_back({.actor_id = id});
  }
}

// Serves the admit and the remove paths of both kinds: PUT admits, and the other method routed
// here removes. A change is recorded and numbered even when the membership was already as asked.
Answer member_access(FakeControls& c, const ProjectCall& call, Kind kind) {
  const bool admit = call.method == "PUT";
  set_member(c, kind, call.rest[0], admit);
  return reply({{"seq", json::Value(record(
                            c, {.kind = kind, .subject = call.rest[0], .admitted = admit}))}});
}

// Accepts "pause" and "resume" only, anything else being 422. "archive" does not get this far,
// because FakeLive::editor_call answers it before the controls are tried.
Answer lifecycle(FakeControls& c, const ProjectCall& call) {
  const auto action = body_member(call.body, "action");
  const bool pause = action && action->is_string() && action->as_string() == "pause";
  const bool resume = action && action->is_string() && action->as_string() == "resume";
  if (!pause && !resume) return bare(422);
  // Each action needs the opposite phase: pausing a paused project, or resuming an active one, is
  // a 409 and uses no control number.
  if (c.phase != (pause ? "active" : "paused")) return bare(409);
  // The phase is recorded before it changes, since undo_control restores the recorded subject.
  // Recording after the assignment would make the undo do nothing.
  const std::int64_t seq = record(c, {.kind = Kind::Phase, .subject = c.phase});
  c.phase = pause ? "paused" : "active";
  return reply({{"status", json::Value(c.phase)}, {"control_seq", json::Value(seq)}});
}

// Reverses the change whose number is in the path. If change 1 admitted a recipient, undoing it
// removes that recipient and answers seq 2; undoing 1 again is a 409.
Answer undo_control(FakeControls& c, const ProjectCall& call) {
  // Numbers are compared as text, so a segment that is no number, or one like "01", finds nothing
  // and gets 404 with no parsing to fail.
  const auto found = std::ranges::find_if(
      c.changes, [&](const auto& entry) { return std::to_string(entry.first) == call.rest[0]; });
  if (found == c.changes.end() || found->second.kind == Kind::Undo) return bare(404);
  FakeControlChange& change = found->second;
  if (change.undone) return bare(409);
  change.undone = true;
  if (change.kind == Kind::Phase) {
    // Restores the phase that held before that change, whatever has happened since: pause as 1,
    // resume as 2, then undoing 1 leaves the project active.
    c.phase = change.subject;
  } else {
    // The inverse of the recorded change: an admission is undone by removing, a removal by
    // admitting.
    set_member(c, change.kind, change.subject, !change.admitted);
  }
  return reply({{"seq", json::Value(record(c, {}))}});
}

// The static empty list lets this return a reference for a day with nothing sent. The reference
// points into c.sent_to otherwise, so it must not be used after that day's lists change.
const std::vector<std::string>& latest_sent(const FakeControls& c, std::string_view day) {
  static const std::vector<std::string> nobody;
  const auto found = c.sent_to.find(day);
  return found == c.sent_to.end() || found->second.empty() ? nobody : found->second.back();
}

// Must run after the caller has updated the day, because version and recipient count are read back
// from the controls. Undoing the first publication therefore reports version 0 and 0 recipients.
Answer publication(const FakeControls& c, std::string_view day, bool changed) {
  const auto version = c.publications.find(day);
  return reply({{"version", unsigned_value(version == c.publications.end() ? 0 : version->second)},
                {"changed", json::Value(changed)},
                {"recipients", unsigned_value(latest_sent(c, day).size())}});
}

// Raises the version only when the recipients differ from the last list sent. Publishing to a and
// b gives version 1, repeating it stays at 1 with changed false, and admitting c makes the next
// one version 2.
Answer publish(FakeControls& c, const ProjectCall& call) {
  const std::string& day = call.rest[0];
  std::uint32_t& version = c.publications[day];
  // The version test lets a first publication to an empty list count; both lists are empty then
  // and would compare equal. The lists are compared in order, element by element.
  const bool changed = version == 0 || latest_sent(c, day) != c.recipients;
  if (changed) {
    ++version;
    c.sent_to[day].push_back(c.recipients);
  }
  return publication(c, day, changed);
}

// Steps the day back one version. A day at 2 that was sent to a, then to a and b, returns to
// version 1 with a as its latest list. Version numbers are reused, so the next changed publication
// is 2 again.
Answer undo_publication(FakeControls& c, const ProjectCall& call) {
  const auto expected = body_member(call.body, "expected_version");
  if (!expected || !expected->is_u64()) return bare(422);
  const std::string& day = call.rest[0];
  std::uint32_t& version = c.publications[day];
  // A stale expected version and a day with nothing published both get 409, so version never drops
  // below 0.
  if (version == 0 || expected->as_u64() != version) return bare(409);
  --version;
  // The list can be empty when the test set a version through set_controls without a matching
  // sent_to.
  if (auto& sent = c.sent_to[day]; !sent.empty()) sent.pop_back();
  return publication(c, day, true);
}

// Compares the current recipients with the latest list sent and stores nothing. With a and b sent
// and b and c current, b is unchanged, c is changed, a is in removed_recipient_ids, and the whole
// is changed.
Answer preview(const FakeControls& c, const ProjectCall& call) {
  const std::string& day = call.rest[0];
  const auto& latest = latest_sent(c, day);
  const auto version = c.publications.find(day);
  const bool first = version == c.publications.end() || version->second == 0;
  bool changed = first && !c.recipients.empty();
  json::Value::Array recipients;
  for (const std::string& id : c.recipients) {
    const bool added = std::ranges::find(latest, id) == latest.end();
    changed = changed || added;
    recipients.emplace_back(
        Object{{"recipient_id", json::Value(id)},
               {"changed", json::Value(added)},
               {"diff", json::Value(Object{{"location_changed", json::Value(false)},
                                           {"scenes_pushed", json::Value::Array{}}})}});
  }
  json::Value::Array removed;
  for (const std::string& id : latest) {
    if (std::ranges::find(c.recipients, id) == c.recipients.end()) removed.emplace_back(id);
  }
  changed = changed || !removed.empty();
  // version may be the end iterator when first is true, so it is read only in the other case.
  return reply({{"current_version", unsigned_value(first ? 0 : version->second)},
                {"changed", json::Value(changed)},
                {"recipients", json::Value(std::move(recipients))},
                {"removed_recipient_ids", json::Value(std::move(removed))}});
}

// Queued for a recipient of the day's latest publication.
Answer resend(const FakeControls& c, const ProjectCall& call) {
  const auto request = body_member(call.body, "request_id");
  if (!request || !request->is_string()) return bare(422);
  const auto& latest = latest_sent(c, call.rest[0]);
  // Membership is judged by what was last published: a recipient admitted since then gets 404
  // until the day is published again.
  if (std::ranges::find(latest, call.rest[1]) == latest.end()) return bare(404);
  return reply({{"request_id", *request}, {"state", json::Value("queued")}});
}

// link_base is used as it stands, so any separator before the first segment must be part of it.
Answer link(const FakeControls& c, const ProjectCall& call) {
  return reply({{"url", json::Value(c.link_base + call.rest[0] + "/" + call.rest[1])}});
}

}  // namespace

// Returns nullopt when no path matches, which the caller turns into 404. It runs with FakeLive's
// mutex held by editor_call, so the handlers may change the controls directly but must not call
// FakeLive methods that lock.
std::optional<Answer> FakeLive::control_change(std::span<const std::string> segments,
                                               const ProjectCall& call, Project& project) {
  using Handler = std::function<Answer(FakeControls&, const ProjectCall&)>;
  const auto members = [](Kind kind) {
    return
        [kind](FakeControls& c, const ProjectCall& call) { return member_access(c, call, kind); };
  };
  const std::pair<ServicePath, Handler> handlers[] = {
      {endpoints::admit_recipient, members(Kind::Recipient)},
      {endpoints::remove_recipient, members(Kind::Recipient)},
      {endpoints::admit_editor, members(Kind::Editor)},
      {endpoints::remove_editor, members(Kind::Editor)},
      {endpoints::project_lifecycle, lifecycle},
      {endpoints::undo_project_control, undo_control},
      {endpoints::publish_call_sheet, publish},
      {endpoints::undo_publication, undo_publication},
      {endpoints::preview_call_sheet, preview},
      {endpoints::resend_sms, resend},
      {endpoints::recipient_link, link},
  };
  const auto found = std::ranges::find_if(
      handlers, [&](const auto& entry) { return matches(entry.first, call.method, segments); });
  if (found == std::end(handlers)) return std::nullopt;
  // Checked after the path lookup, so an unknown path on an archived project is still 404, not
  // 409.
  if (project.archived && call.method != "GET") return bare(409);
  return found->second(project.controls, call);
}

// Tried before control_change and given const controls. It does not look at the archived flag, so
// these reads keep working on an archived project.
std::optional<Answer> FakeLive::control_read(std::span<const std::string> segments,
                                             const ProjectCall& call,
                                             const FakeControls& controls) {
  if (matches(endpoints::project_status, call.method, segments)) {
    return Answer{.status = 200, .body = overview(controls)};
  }
  if (matches(endpoints::project_sms_allowance, call.method, segments)) {
    return Answer{.status = 200, .body = allowance(controls)};
  }
  if (matches(endpoints::confirmations, call.method, segments)) {
    return Answer{.status = 200, .body = roster(controls, call.rest[0])};
  }
  return std::nullopt;
}

}  // namespace kelvo::desktop::live_fake
