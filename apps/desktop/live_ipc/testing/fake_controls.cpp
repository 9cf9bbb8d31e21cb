// The fake service's answers to the control reads, written from the
// project's FakeControls.
#include "core/json/json.hpp"
#include "desktop/live_ipc/testing/fake_live.hpp"

#include <algorithm>

namespace kelvo::desktop::live_ipc::testing {
namespace {

using Object = json::Value::Object;

// Every count and number passes through std::uint64_t here, so size_t and narrower fields reach
// json::Value as one integer type.
json::Value unsigned_value(std::uint64_t n) { return json::Value(n); }

std::string overview(const FakeControls& c) {
  json::Value::Array editors;
  // Runs to the larger of the two counts, so no editor is dropped and free seats still show. With
  // 3 seats and 1 editor, slot 0 is occupied and slots 1 and 2 are free; with 2 seats and 3
  // editors, all three are listed.
  for (std::uint32_t slot = 0; slot < std::max<std::size_t>(c.editor_seats, c.editors.size());
       ++slot) {
    // Guards each index below: a free slot never reads `c.editors` and gets an empty actor id and
    // false flags.
    const bool occupied = slot < c.editors.size();
    editors.emplace_back(Object{
        {"actor_id", json::Value(occupied ? c.editors[slot].actor_id : "")},
        {"occupied", json::Value(occupied)},
        {"paid", json::Value(occupied && c.editors[slot].paid)},
        {"owner", json::Value(occupied && c.editors[slot].owner)},
        {"seat", unsigned_value(slot)},
    });
  }
  // An unset `control_seq` is written as JSON null, which a reader can tell from a real 0.
  // `active_editors` counts editors, not the entries of the `editors` array, which also holds free
  // seats.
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

std::string roster(const FakeControls& c, std::string_view shoot_day) {
  // A day that was never published is no error: the lookup misses and the answer gives version 0,
  // with the recipients still listed.
  const auto published = c.publications.find(shoot_day);
  json::Value::Array recipients;
  for (const std::string& id : c.recipients) recipients.emplace_back(id);
  json::Value::Array receipts;
  for (const FakeReceipt& r : c.receipts) {
    // Receipts are narrowed to the day but not to its current version, so one for an earlier
    // publication stays in the list with its own `publication_version`. Recipients belong to the
    // whole project and are not narrowed.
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

}  // namespace

// An empty optional means that the request is not one of these reads, which leaves the choice of
// reply to the caller. The method is tested first, so a POST to "status" also gives nullopt.
std::optional<Answer> FakeLive::control_read(std::string_view method, std::string_view name,
                                             std::span<const std::string> rest,
                                             const FakeControls& controls) {
  if (method != "GET") return std::nullopt;
  if (name == "status" && rest.empty()) return Answer{.status = 200, .body = overview(controls)};
  if (name == "sms-allowance" && rest.empty()) {
    return Answer{.status = 200, .body = allowance(controls)};
  }
  // Exactly one segment may follow, which also makes `rest[0]` valid; no day or two segments fall
  // through to nullopt.
  if (name == "confirmations" && rest.size() == 1) {
    return Answer{.status = 200, .body = roster(controls, rest[0])};
  }
  return std::nullopt;
}

}  // namespace kelvo::desktop::live_ipc::testing
