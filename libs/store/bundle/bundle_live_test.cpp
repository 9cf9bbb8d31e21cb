/*
 * Attaches, archives, undoes and queries a bundle's Live enrollment, then checks both the outcome
 * text and what is left in the tables. The fixture reduces an attach to a string, the enrollment
 * row to one line and the undo log to a count, so a test can tell a call that wrote something from
 * one that did not. Steps within a test build on each other, because the lamport, the archived
 * flag and the stored baseline carry over from one call to the next.
 */
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::store::bundle {
namespace {

using testing::outcome;
using testing::refused;

constexpr std::string_view endpoint = "https://live.invalid";

class LiveEnrollmentTest : public testing::LiveProject {
 protected:
  std::string attach(std::string_view live_id, std::string_view client_id, bool seed = false,
                     std::string_view at = endpoint) {
    return outcome(bundle().attach_live(live_id, at, client_id, seed));
  }
  std::int64_t history() { return count("SELECT count(*) FROM undo_log"); }
  // Gives 'none' while there is no enrollment row. The baseline is shown only as 1 or 0 for stored
  // or not, so its content has to be read from bootstrap_json separately.
  std::string row() {
    return text(
        "SELECT coalesce((SELECT live_id || ' ' || client_id || ' attached=' || attached || "
        "' archived=' || archived || ' lamport=' || lamport || ' baseline=' || "
        "(bootstrap_json IS NOT NULL) FROM sync_state), 'none')");
  }
};

// The cases share one bundle, so their order matters: the first four must fail without leaving an
// enrollment, the fifth creates it, and the rest are compared with that one. A later case moved
// ahead of the fifth would attach instead of being refused.
TEST_F(LiveEnrollmentTest, AttachRefusesEveryOtherEnrollmentInOrder) {
  const std::string other = refused(Refusal::OtherLiveEnrollment);
  // One byte over the longest accepted id; the fifth case attaches with ids of 128 bytes.
  const std::string long_id(129, 'x');
  struct Case {
    std::string_view name;
    std::string live_id;
    std::string client_id;
    std::string_view at;
    std::string outcome;
  };
  const Case cases[] = {
      {"blank live id", " ", "c1", endpoint, "Expected a nonempty identifier."},
      {"live id too long before a blank client id", long_id, "", endpoint,
       "Invalid command: Live ID is too long."},
      {"client id too long", "p1", long_id, endpoint, "Invalid command: Live ID is too long."},
      {"blank endpoint", "p1", "c1", "  ", "Live endpoint is required."},
      {"first attach, ids of 128 bytes", std::string(128, 'p'), std::string(128, 'c'), endpoint,
       "ok"},
      {"the same again", std::string(128, 'p'), std::string(128, 'c'), endpoint, "ok"},
      {"another live id", "p2", std::string(128, 'c'), endpoint, other},
      {"another client id", std::string(128, 'p'), "c2", endpoint, other},
      {"another endpoint", std::string(128, 'p'), std::string(128, 'c'), "https://other.invalid",
       other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attach(c.live_id, c.client_id, false, c.at), c.outcome) << c.name;
  }
  EXPECT_EQ(history(), 1);  // the one attach

  ASSERT_EQ(outcome(bundle().archive_live()), "ok");
  EXPECT_EQ(history(), 2);
  ASSERT_EQ(outcome(bundle().archive_live()), "ok");
  EXPECT_EQ(history(), 2);  // already archived: nothing written
  // Archiving is final for these ids too: the exact attach that counted as a harmless repeat above
  // is now refused.
  EXPECT_EQ(attach(std::string(128, 'p'), std::string(128, 'c')), other);
  EXPECT_EQ(text("SELECT source FROM undo_log ORDER BY seq DESC LIMIT 1"), "ui");
}

TEST_F(LiveEnrollmentTest, UndoingTheFirstAttachDetachesAndKeepsTheRow) {
  ASSERT_EQ(apply(testing::element("e1", "LAMP")), "ok");
  ASSERT_EQ(attach("p1", "c1", true), "ok");
  // Read before the next edit, so the element count below shows what the attach itself stored.
  const auto baseline =
      json::from_text<ProjectSnapshot>(text("SELECT bootstrap_json FROM sync_state"));
  ASSERT_TRUE(baseline);
  ASSERT_EQ(baseline->elements.size(), 1U);  // the project just before the attach
  ASSERT_EQ(apply(testing::element("e2", "CUP")), "ok");
  // Only e2 was applied while attached, so the lamport is 1; e1 came earlier and took none.
  EXPECT_EQ(row(), "p1 c1 attached=1 archived=0 lamport=1 baseline=1");

  // Undo the edit, then the attach.
  ASSERT_EQ(outcome(executor().undo()), "ok");
  // Undoing e2 is an operation of its own and moves the lamport from 1 to 2, while undoing the
  // attach adds nothing to it.
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(row(), "p1 c1 attached=0 archived=0 lamport=2 baseline=1");
  auto status = bundle().live_status();
  ASSERT_EQ(outcome(status), "ok");
  EXPECT_EQ(*status, std::nullopt);
  EXPECT_EQ(outcome(bundle().archive_live()), refused(Refusal::NotAttachedToLive));

  // The detached row still binds the project to p1 and c1. Attaching those again continues from
  // lamport 2, so no lamport is given out twice, and the old baseline stays although this attach
  // asks for no seed.
  EXPECT_EQ(attach("p2", "c1"), refused(Refusal::OtherLiveEnrollment));
  ASSERT_EQ(attach("p1", "c1"), "ok");
  EXPECT_EQ(row(), "p1 c1 attached=1 archived=0 lamport=2 baseline=1");
}

TEST_F(LiveEnrollmentTest, OnlyTheFirstSeededAttachStoresABaseline) {
  ASSERT_EQ(attach("p1", "c1", false), "ok");
  EXPECT_EQ(row(), "p1 c1 attached=1 archived=0 lamport=0 baseline=0");
  ASSERT_EQ(apply(Command{command::SetLiveEnrollment{}}), "ok");
  // This attach does ask for a seed, but the row exists since the first one, so baseline stays 0.
  ASSERT_EQ(attach("p1", "c1", true), "ok");
  EXPECT_EQ(row(), "p1 c1 attached=1 archived=0 lamport=0 baseline=0");
}

TEST_F(LiveEnrollmentTest, StatusCountsTheOperationsOfEveryClient) {
  ASSERT_EQ(attach("p1", "c1"), "ok");
  ASSERT_EQ(apply(testing::element("e1", "LAMP")), "ok");
  // Together with c1's own edit, three rows are unacknowledged: c1 at 1 and c3 at 1 and 2. Two
  // have no inverse: c2 at 1 and c3 at 1. The row c3 at 1 counts in both totals, which gives
  // pending 3 and conflicted 2.
  run("INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
      "acknowledged) VALUES ('p1','c2',1,'apply','{\"Batch\":[]}',NULL,1), "
      "('p1','c3',1,'apply','{\"Batch\":[]}',NULL,0), "
      "('p1','c3',2,'apply','{\"Batch\":[]}','{\"Batch\":[]}',0)");
  ASSERT_EQ(outcome(bundle().archive_live()), "ok");
  auto status = bundle().live_status();
  ASSERT_EQ(outcome(status), "ok");
  EXPECT_EQ(*status, (live::LiveStatus{.live_id = "p1",
                                       .endpoint = std::string(endpoint),
                                       .client_id = "c1",
                                       .archived = true,
                                       .pending = 3,
                                       .conflicted = 2}));
}

TEST_F(LiveEnrollmentTest, ReadOnlyBundleRefusesBeforeAnything) {
  ASSERT_EQ(attach("p1", "c1"), "ok");
  const auto folder = std::get<Disk>(bundle().files()).folder;
  auto read_only = Bundle::open_read_only(folder);
  ASSERT_EQ(outcome(read_only), "ok");
  // Both ids are blank, which would be refused on a writable bundle as well; getting the read-only
  // refusal shows that it is checked first.
  EXPECT_EQ(outcome(read_only->attach_live("", endpoint, "", false)),
            refused(Refusal::BundleReadOnly));
  EXPECT_EQ(outcome(read_only->archive_live()), refused(Refusal::BundleReadOnly));
  EXPECT_EQ(outcome(read_only->live_status()), "ok");
}

}  // namespace
}  // namespace kelvo::store::bundle
