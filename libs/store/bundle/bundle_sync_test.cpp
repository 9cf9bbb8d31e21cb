/*
 * Exercises the sync exchange of a bundle from both ends: which requests it builds, and what a
 * merged reply does to the log, the project, the cached confirmations and the budget checks.
 * Replies are built by hand from operations of other clients, while local edits go through the
 * executor or are inserted straight into the log when their exact size matters. Most checks
 * compare outcome text as well as table contents, because a refused reply must leave nothing
 * behind. The budget fixture at the end covers merges that change what a local edit is allowed to
 * do.
 */
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/live_project.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::bundle {
namespace {

using sync::ConfirmationReceipt;
using sync::Operation;
using sync::SyncResponse;
using testing::element;
using testing::outcome;
using testing::record;
using testing::refused;

Operation remote(std::string client, std::uint64_t lamport, Command command) {
  return Operation{
      .client_id = std::move(client), .lamport = lamport, .command = std::move(command)};
}

// An operation of c1 whose compact JSON is exactly `bytes` long.
Operation sized(std::uint64_t lamport, std::size_t bytes) {
  Operation out = remote("c1", lamport, element("e" + std::to_string(lamport), ""));
  // Measures the operation with an empty name, then pads the name. Each x takes one byte in JSON
  // and needs no escaping, so a bare size of 120 and a target of 200 give 80 of them. The target
  // must not be below the bare size, or the unsigned subtraction wraps round.
  const std::size_t bare = json::to_text(out).size();
  std::get<command::SetElement>(out.command).value->name = std::string(bytes - bare, 'x');
  return out;
}

// The time is passed as JSON text, so the string carries its own quotes inside the raw literal.
ConfirmationReceipt receipt(std::string day, std::string recipient, std::uint32_t version,
                            std::string_view at) {
  return ConfirmationReceipt{.shoot_day_id = std::move(day),
                             .recipient_id = std::move(recipient),
                             .publication_version = version,
                             .confirmed_at = record<OffsetDateTime>(at)};
}

class BundleSync : public testing::LiveProject {
 protected:
  // Stores `operation` as a pending local one, as the executor would have.
  void pending(const Operation& operation) {
    // The acknowledged column is left to its default, which makes the row pending, and the empty
    // batch as inverse keeps it from counting as conflicted.
    auto inserted = connection().execute(
        "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json) "
        "VALUES('p1',?1,?2,'apply',?3,'{\"Batch\":[]}')",
        operation.client_id, static_cast<std::int64_t>(operation.lamport),
        json::to_text(operation.command));
    ASSERT_TRUE(inserted) << inserted.error().message;
  }
  std::string merge(SyncResponse response) {
    return outcome(bundle().merge_live_response(response));
  }
  // A pull has the same fields as a full request but no operations, so its length is the size that
  // the request starts from before operations are added.
  std::size_t bare_request() {
    auto pull = bundle().live_pull_request();
    return pull ? json::to_text(*pull).size() : 0;
  }
};

TEST_F(BundleSync, RefusesEveryExchangeWithoutAnActiveEnrollment) {
  enum class State : std::uint8_t { Never, Archived, Detached };
  for (const State state : {State::Never, State::Archived, State::Detached}) {
    fresh();
    // Both remaining states need an enrollment first. It is attached with a seed, so that a
    // baseline exists which must then not be offered.
    if (state != State::Never) {
      ASSERT_EQ(outcome(bundle().attach_live("p1", "https://live.invalid", "c1", true)), "ok");
    }
    if (state == State::Archived) {
      ASSERT_EQ(outcome(bundle().archive_live()), "ok");
    }
    if (state == State::Detached) {
      // The attach is the only step in the history here, so one undo detaches.
      ASSERT_EQ(outcome(executor().undo()), "ok");
    }
    const auto name = static_cast<int>(state);
    const std::string& refusal = refused(Refusal::NoActiveLiveEnrollment);
    EXPECT_EQ(outcome(bundle().live_request()), refusal) << name;
    EXPECT_EQ(outcome(bundle().live_pull_request()), refusal) << name;
    // The reply holds a valid operation, so only the missing enrollment can refuse it; the empty
    // log below shows that it was not merged.
    EXPECT_EQ(merge({.operations = {remote("a", 1, element("e1", "CUP"))}}), refusal) << name;
    // The pending baseline stays with the row but is not offered.
    auto manifest = bundle().pending_live_manifest();
    ASSERT_TRUE(manifest) << name;
    EXPECT_FALSE(*manifest) << name;
    EXPECT_EQ(count("SELECT count(*) FROM op_log"), 0) << name;
  }
}

TEST_F(BundleSync, APullCarriesNoOperationsButEveryKnownTime) {
  attach();
  ASSERT_EQ(merge({.operations = {remote("b", 3, element("e1", "CUP")),
                                  remote("a", 5, element("e2", "HAT")),
                                  remote("b", 4, element("e1", "MUG"))}}),
            "ok");
  ASSERT_EQ(apply(element("e3", "LAMP")), "ok");  // pending: not known
  // Client b sent lamports 3 and 4 and only the newer one is reported. The client c1 is absent
  // because its one edit is still pending.
  const std::map<std::string, std::uint64_t> known = {{"a", 5}, {"b", 4}};
  auto pull = bundle().live_pull_request();
  ASSERT_TRUE(pull) << outcome(pull);
  EXPECT_EQ(
      *pull,
      (sync::SyncRequest{
          .project_id = "p1", .client_id = "c1", .operations = {}, .known = known, .assets = {}}));
  auto flush = bundle().live_request();
  ASSERT_TRUE(flush) << outcome(flush);
  EXPECT_EQ(flush->known, known);
  ASSERT_EQ(flush->operations.size(), 1U);
  // The local edit gets lamport 6, one past the highest merged lamport of 5, although c1 had
  // logged nothing before.
  EXPECT_EQ(flush->operations[0], remote("c1", 6, element("e3", "LAMP")));
}

// Places one operation so that the request ends exactly at the limit or one byte past it. The loop
// computes that operation's size from the bytes already used, so the test holds for any limit
// large enough for the fixed sizes.
TEST_F(BundleSync, KeepsARequestWithinItsSizeCountingCommas) {
  struct Case {
    std::string_view name;
    // Sizes of the pending operations; a zero stands for one that fills the request exactly.
    std::vector<std::size_t> sizes;
    // Signed, and converted to an unsigned size only when it is added.
    std::ptrdiff_t overshoot;  // bytes the filling operation adds past the limit
    std::string outcome;
    std::size_t carried;
  };
  const Case cases[] = {
      {"a first operation that fills the request exactly", {0}, 0, "ok", 1},
      {"a first operation one byte too large", {0}, 1, refused(Refusal::CommandTooLargeToSync), 0},
      {"a second that fills it exactly, its comma counted", {200, 0, 200}, 0, "ok", 2},
      {"a second one byte too large, and a small third behind it", {200, 0, 200}, 1, "ok", 1},
  };
  for (const Case& c : cases) {
    fresh();
    attach();
    // Measured again for each case, since a fresh project is attached each time.
    std::size_t used = bare_request();  // the request before the filling operation
    bool filled = false;
    std::vector<Operation> operations;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const std::size_t comma = i == 0 ? 0 : 1;
      std::size_t bytes = c.sizes[i];
      if (bytes == 0) {
        // For sizes 200, 0, 200 the second operation gets the limit less the bare request, less
        // 200, less 1 for its comma. The request is then exactly full and the third is left out.
        // With an overshoot of 1 the second no longer fits, and the third is not sent either,
        // although it would have fitted in its place.
        bytes = max_live_request_bytes - used - comma + static_cast<std::size_t>(c.overshoot);
        filled = true;
      } else if (!filled) {
        // Only operations ahead of the filling one take room from it; those behind are added at
        // their own size and not counted.
        used += bytes + comma;
      }
      operations.push_back(sized(i + 1, bytes));
      pending(operations.back());
    }
    auto request = bundle().live_request();
    ASSERT_EQ(outcome(request), c.outcome) << c.name;
    // A refused request has no operations to compare; its outcome was checked above.
    if (!request) continue;
    ASSERT_EQ(request->operations.size(), c.carried) << c.name;
    EXPECT_EQ(request->operations,
              std::vector<Operation>(operations.begin(),
                                     operations.begin() + static_cast<std::ptrdiff_t>(c.carried)))
        << c.name;
    // Only an exact fill must reach the limit. In the overshoot case that still succeeds, the
    // request stops after its first operation and is shorter.
    if (c.overshoot == 0) {
      EXPECT_EQ(json::to_text(*request).size(), max_live_request_bytes) << c.name;
    }
  }
}

// A confirmation is identified by project, day, recipient and publication version. Versions 1 and
// 2 for the same day and recipient are therefore two rows, each with its own time.
TEST_F(BundleSync, CachesEachConfirmationOnceAndRefusesANewTimestamp) {
  attach();
  const SyncResponse response{
      .operations = {remote("a", 1, element("e1", "CUP"))},
      .receipts = {receipt("d2", "pe1", 1, R"("2025-03-14 10:00:00.0 +00:00:00")"),
                   receipt("d1", "pe2", 2, R"("2025-03-14 09:00:00.5 +01:00:00")"),
                   receipt("d1", "pe2", 1, R"("2025-03-13 09:00:00.0 +01:00:00")")}};
  ASSERT_EQ(merge(response), "ok");
  // The whole reply is merged twice on purpose: both the operation and the confirmations must
  // accept an exact repeat.
  ASSERT_EQ(merge(response), "ok");
  auto cached = bundle().confirmation_receipts();
  ASSERT_TRUE(cached) << outcome(cached);
  // Receipts come back sorted by day, recipient and version, which is the reverse of the order in
  // which they were sent.
  EXPECT_EQ(*cached, (std::vector<ConfirmationReceipt>{response.receipts[2], response.receipts[1],
                                                       response.receipts[0]}));
  // Kept as the reference that the log must still match after each refused reply.
  const std::string log = log_rows();

  struct Case {
    std::string_view name;
    ConfirmationReceipt receipt;
    std::string outcome;
  };
  // The first two cases clash with the stored receipt for d2, while the others fail on their own
  // values. The id with a NUL is built with an explicit length of 3, because a plain literal would
  // end at the NUL and become a valid "p".
  const Case cases[] = {
      {"the same confirmation at another time",
       receipt("d2", "pe1", 1, R"("2025-03-14 10:00:01.0 +00:00:00")"),
       refused(Refusal::LiveConfirmationTimestamp)},
      // The same instant written with another offset is another text.
      {"the same instant at another offset",
       receipt("d2", "pe1", 1, R"("2025-03-14 12:00:00.0 +02:00:00")"),
       refused(Refusal::LiveConfirmationTimestamp)},
      {"a blank shoot day id", receipt(" ", "pe1", 1, R"("2025-03-14 10:00:00.0 +00:00:00")"),
       "Expected a nonempty identifier."},
      {"a recipient id holding NUL",
       receipt("d2", std::string("p\0e", 3), 1, R"("2025-03-14 10:00:00.0 +00:00:00")"),
       "Expected a nonempty identifier."},
      {"publication version 0", receipt("d3", "pe1", 0, R"("2025-03-14 10:00:00.0 +00:00:00")"),
       "CHECK constraint failed: publication_version > 0"},
  };
  for (const Case& c : cases) {
    // The operation merged in the same call is rolled back with the receipt.
    EXPECT_EQ(
        merge({.operations = {remote("a", 2, element("e2", "HAT"))}, .receipts = {c.receipt}}),
        c.outcome)
        << c.name;
    EXPECT_EQ(log_rows(), log) << c.name;
    // Only the element of the first merge is present; HAT from the refused replies must not
    // appear.
    EXPECT_EQ(names(), "CUP") << c.name;
  }
  cached = bundle().confirmation_receipts();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->size(), 3U);
}

TEST_F(BundleSync, OffersTheBaselineUntilAcknowledged) {
  ASSERT_EQ(apply(element("e1", "LAMP")), "ok");
  // Taken just before the attach, so the baseline must equal it and must not contain the CUP added
  // afterwards.
  auto before = bundle().project_snapshot();
  ASSERT_TRUE(before);
  ASSERT_EQ(outcome(bundle().attach_live("p1", "https://live.invalid", "c1", true)), "ok");
  ASSERT_EQ(apply(element("e2", "CUP")), "ok");
  auto manifest = bundle().pending_live_manifest();
  ASSERT_TRUE(manifest && *manifest) << outcome(manifest);
  EXPECT_EQ(**manifest, (sync::Bootstrap{.snapshot = *before, .assets = {}}));
  ASSERT_EQ(outcome(bundle().acknowledge_live_bootstrap()), "ok");
  manifest = bundle().pending_live_manifest();
  ASSERT_TRUE(manifest);
  EXPECT_FALSE(*manifest);
  // Without any enrollment row there is nothing to clear, and that is no failure.
  fresh();
  EXPECT_EQ(outcome(bundle().acknowledge_live_bootstrap()), "ok");
}

// Attaches with a seed before reopening, so there is an active enrollment and a pending baseline,
// and the read-only state is the only ground for refusal.
TEST(BundleSyncReadOnly, RefusesToMergeOrAcknowledge) {
  const testing::TempDir dir;
  {
    auto created = Bundle::create(dir.path() / "film", "p1", "Film");
    ASSERT_TRUE(created);
    ASSERT_EQ(outcome(created->attach_live("p1", "https://live.invalid", "c1", true)), "ok");
    // The writing bundle is closed before the folder is opened again, so the second one reads what
    // was finished on disk.
    ASSERT_EQ(outcome(std::move(*created).close()), "ok");
  }
  auto opened = Bundle::open_read_only(dir.path() / "film");
  ASSERT_TRUE(opened) << outcome(opened);
  EXPECT_EQ(outcome(opened->merge_live_response({})), refused(Refusal::BundleReadOnly));
  EXPECT_EQ(outcome(opened->acknowledge_live_bootstrap()), refused(Refusal::BundleReadOnly));
  // Reads still answer.
  EXPECT_EQ(outcome(opened->live_pull_request()), "ok");
}

// A cast line at a rate that passes on the cast member's two days but not on three.
class BudgetedSync : public testing::LiveProject {
 protected:
  std::string merge(const SyncResponse& response) {
    return outcome(bundle().merge_live_response(response));
  }
  // Attaches last, so the budget commands are applied outside the enrollment and the first edit of
  // a test gets lamport 1. The checks use EXPECT because a constructor cannot contain gtest's
  // fatal ASSERT macros.
  BudgetedSync() {
    run(std::string(testing::fixture));
    for (const Command& command : testing::Generator::budget()) {
      EXPECT_EQ(apply(command), "ok") << json::to_text(command);
    }
    attach();
  }
  // Rewrites line1 with a new rate and keeps it linked to cast element e1, so its cost follows the
  // days on which e1 is scheduled.
  static Command anna_at(std::int64_t rate_cents) {
    return Command{command::EditBudget{
        .edit =
            budget_edit::Line{{.id = "line1",
                               .value = BudgetLine{.account_id = "acct1",
                                                   .description = "Anna",
                                                   .rate_cents = rate_cents,
                                                   .schedule_link = schedule_link::Cast{"e1"}}}}}};
  }
  // Tags e1 in scene s3, which gives her a third day. No budget line is touched, yet the cost of
  // line1 rises through its schedule link.
  static Command third_day_for_anna() {
    return Command{command::TagElement{
        .scene_id = "s3", .element_id = "e1", .value = Tag{.span = std::nullopt, .quantity = 1}}};
  }
};

// A merge changes the budget without passing through the local edit path, so check state kept from
// an earlier edit must not be used afterwards. The line4 edit exists only to build that state
// first; without it the test would pass even if stale state were reused.
TEST_F(BudgetedSync, AnEditAfterAMergeIsCheckedAgainstTheMergedBudget) {
  // The kept check state is built by this edit and would still say 50,000 a day for Anna.
  ASSERT_EQ(apply(Command{command::EditBudget{
                .edit = budget_edit::Line{{.id = "line4",
                                           .value = BudgetLine{.account_id = "acct1",
                                                               .description = "Van",
                                                               .quantity_hundredths = 200,
                                                               .rate_cents = 2'000}}}}}),
            "ok");
  ASSERT_EQ(merge({.operations = {remote("a", 1, anna_at(testing::large_rate))}}), "ok");
  // Calls the executor directly, because the test needs the kind of the error and not just its
  // text.
  auto applied = executor().apply(third_day_for_anna(), executor::HistorySource::Ui);
  ASSERT_FALSE(applied);
  EXPECT_TRUE(applied.error().is<BudgetError>()) << debug_string(applied.error());
  EXPECT_EQ(count("SELECT count(*) FROM scene_elements WHERE scene_id = 's3' AND "
                  "element_id = 'e1'"),
            0);
}

// The reverse order of the test above: the third day is accepted locally at the old rate, and the
// raised rate arrives afterwards.
TEST_F(BudgetedSync, ALocalEditTheMergedBudgetNoLongerAllowsIsConflicted) {
  ASSERT_EQ(apply(third_day_for_anna()), "ok");  // (1, c1)
  ASSERT_EQ(merge({.operations = {remote("a", 1, anna_at(testing::large_rate))}}), "ok");
  auto conflicts = bundle().live_conflicts();
  ASSERT_TRUE(conflicts);
  // Both operations have lamport 1, and the remote one from a takes effect ahead of c1's. The
  // local tag is then judged against the raised rate and no longer passes, so it is listed as a
  // conflict and its row is gone, while the merge itself succeeds.
  EXPECT_EQ(*conflicts, (std::vector<live::LiveConflict>{{.client_id = "c1", .lamport = 1}}));
  EXPECT_EQ(count("SELECT count(*) FROM scene_elements WHERE scene_id = 's3' AND "
                  "element_id = 'e1'"),
            0);
  // The merged rate stands.
  auto project = bundle().project_snapshot();
  ASSERT_TRUE(project);
  EXPECT_EQ(project->budget.lines.at("line1").rate_cents, testing::large_rate);
}

}  // namespace
}  // namespace kelvo::store::bundle
