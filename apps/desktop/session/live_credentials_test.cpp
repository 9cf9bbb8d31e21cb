/*
 * Drives Background through its public calls on a clock that moves by assignment, with no threads
 * or network. The tables pair a few steps with the expiry, go-ahead or wake-up expected
 * afterwards, and each row gets a new Harness so that no slot leaks into the next. Results are
 * read through attempt, which itself empties the running slot when it refuses, so the order of
 * looks and changes to the clock or the open enrollment matters.
 */
#include "desktop/session/live_credentials.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop {
namespace {

using store::live::LiveStatus;
using Status = std::optional<LiveStatus>;

constexpr std::int64_t start = 1'700'000'000;
// Lies apart from `start` on purpose: a token Background does not know takes the clock's time,
// `start`, as its expiry, so seeing issued_expiry proves that the issued one was carried over.
constexpr std::int64_t issued_expiry = start + 3'600;
const std::filesystem::path bundle_path = "/projects/Night Shoot.kelvo";

// The baseline that tests copy and then change in one field, so a refused match can be traced to
// that field.
LiveStatus enrolled() {
  return LiveStatus{.live_id = "live-1", .endpoint = "https://live.test/", .client_id = "desk-1"};
}

// A Background on a clock the test moves, and the open project's enrollment.
struct Harness {
  // The clock lambda reads this member through `this`, so a Harness must stay where it was built;
  // a moved one would still read the old object's time.
  std::int64_t now = start;
  Background background{[this] { return now; }};
  Status open = enrolled();

  // The value of `open` at the moment of the call decides the slot: with the matching enrollment
  // the credential runs at once, with none it waits as pending. Tests clear `open` before issuing
  // to get the second case.
  void issue(std::string token, std::int64_t expires_at = issued_expiry) {
    const LiveStatus ids = enrolled();
    background.issued(ids.live_id, ids.endpoint, ids.client_id, std::move(token), expires_at, open);
  }
  std::optional<Attempt> attempt() { return background.attempt(open, now); }
  // The expiry the loop would run with, or none when nothing runs.
  std::optional<std::int64_t> running_expiry() {
    // Not a plain read: when the credential is expired or does not match `open`, this look also
    // ends it.
    auto go = attempt();
    if (!go) return std::nullopt;
    return go->credential.expires_at;
  }
};

struct Scenario {
  std::string_view name;
  std::function<void(Harness&)> steps;
  std::optional<std::int64_t> runs_until;  // the running credential's expiry; none: nothing runs
};

// The expiry is compared rather than a mere yes or no, so a credential running with the wrong
// expiry fails too.
void check(const std::vector<Scenario>& scenarios) {
  for (const Scenario& scenario : scenarios) {
    Harness harness;
    scenario.steps(harness);
    EXPECT_EQ(harness.running_expiry(), scenario.runs_until) << scenario.name;
  }
}

TEST(BackgroundCredentials, RunOnlyWithAnExpiryIssuedInThisRun) {
  check({
      {"issued for the open, attached project: runs at once", [](Harness& h) { h.issue("t1"); },
       issued_expiry},
      {"issued while the project is not attached: pending, nothing runs",
       [](Harness& h) {
         h.open = std::nullopt;
         h.issue("t1");
         // Restored so that the result can come from the pending slot alone; with `open` still
         // empty, attempt would refuse any credential.
         h.open = enrolled();
       },
       std::nullopt},
      {"pending until attach with the same token, which keeps the issued expiry",
       [](Harness& h) {
         h.open = std::nullopt;
         h.issue("t1");
         h.open = enrolled();
         h.background.attach(enrolled(), "t1");
       },
       issued_expiry},
      {"attach with a token of this run for other ids: already expired",
       [](Harness& h) {
         h.open = std::nullopt;
         h.issue("t1");
         LiveStatus other = enrolled();
         other.client_id = "desk-2";
         // The look must match the new ids, or it would refuse for that reason. Here the token is
         // found in pending but its ids differ, so the expiry becomes 0 and the credential cannot
         // run.
         h.open = other;
         h.background.attach(other, "t1");
       },
       std::nullopt},
      {"attach with a token never issued: already expired",
       [](Harness& h) { h.background.attach(enrolled(), "stranger"); }, std::nullopt},
      {"attach again with the running token keeps its expiry",
       [](Harness& h) {
         h.issue("t1");
         // The expiry is read from the running credential before activate empties that slot, which
         // is why attaching over itself keeps it.
         h.background.attach(enrolled(), "t1");
       },
       issued_expiry},
      {"another project opened in between forgets the pending credential",
       [](Harness& h) {
         h.open = std::nullopt;
         h.issue("t1");
         // Empties pending, so the attach below no longer recognises t1 and gives it the clock's
         // time, `start`; at `start` that is already expired.
         h.background.switched("/projects/Other.kelvo", std::nullopt);
         h.open = enrolled();
         h.background.attach(enrolled(), "t1");
       },
       std::nullopt},
      {"pending pruned at its expiry second: attach makes a credential expired at once",
       [](Harness& h) {
         h.open = std::nullopt;
         h.issue("t1", start + 10);
         // Prune drops a credential when now >= expiry, so start + 10 is the first second that
         // removes it. Had it survived, the expected expiry would be start + 10 instead of
         // `start`.
         h.background.prune(start + 10);
         h.open = enrolled();
         h.background.attach(enrolled(), "t1");  // at `start`, the clock's time
         h.now = start - 1;                      // looked at before then, it shows that expiry
       },
       start},
      {"an unexpired pending credential survives prune",
       [](Harness& h) {
         h.open = std::nullopt;
         h.issue("t1", start + 10);
         // One second short of the expiry, so pending stays and attach takes over its start + 10.
         h.background.prune(start + 9);
         h.open = enrolled();
         h.background.attach(enrolled(), "t1");
       },
       start + 10},
      {"clear ends everything",
       [](Harness& h) {
         h.issue("t1");
         h.background.clear();
       },
       std::nullopt},
  });
}

TEST(BackgroundCredentials, ExpireAtTheSecond) {
  struct Case {
    std::int64_t now;
    bool runs;
  };
  constexpr Case cases[] = {
      {issued_expiry - 1, true},
      {issued_expiry, false},  // valid only strictly before the expiry
      {issued_expiry + 1, false},
  };
  for (const Case& c : cases) {
    Harness harness;
    harness.issue("t1");
    harness.now = c.now;
    EXPECT_EQ(harness.attempt().has_value(), c.runs) << "now = expiry + " << c.now - issued_expiry;
    // Turns the clock back to a valid second. The rows refused above must stay refused, because
    // that first attempt emptied the running slot; the first row still runs.
    harness.now = issued_expiry - 1;
    EXPECT_EQ(harness.attempt().has_value(), c.runs) << "an expired credential never comes back";
  }
}

TEST(BackgroundCredentials, RunOnlyOnTheEnrollmentTheyWereIssuedFor) {
  struct Case {
    std::string_view name;
    std::function<void(LiveStatus&)> change;
    bool present;
    bool runs;
  };
  // The ids are compared byte for byte, so a missing trailing slash or a different letter case
  // counts as another enrollment, while the counts play no part.
  const Case cases[] = {
      {"the same enrollment", [](LiveStatus&) {}, true, true},
      {"other counts",
       [](LiveStatus& s) {
         s.pending = 4;
         s.conflicted = 1;
       },
       true, true},
      {"archived", [](LiveStatus& s) { s.archived = true; }, true, false},
      {"another live id", [](LiveStatus& s) { s.live_id = "live-2"; }, true, false},
      {"another endpoint", [](LiveStatus& s) { s.endpoint = "https://live.test"; }, true, false},
      {"another client", [](LiveStatus& s) { s.client_id = "Desk-1"; }, true, false},
      {"no enrollment", [](LiveStatus&) {}, false, false},
  };
  for (const Case& c : cases) {
    Harness harness;
    harness.issue("t1");
    LiveStatus status = enrolled();
    c.change(status);
    harness.open = c.present ? Status(status) : std::nullopt;
    EXPECT_EQ(harness.attempt().has_value(), c.runs) << c.name;
    // Brings the matching enrollment back: a row refused above has lost its credential, so
    // matching again does not revive it.
    harness.open = enrolled();
    EXPECT_EQ(harness.attempt().has_value(), c.runs) << c.name << ": a mismatch ends it for good";
  }
}

TEST(BackgroundCredentials, ADownloadedBundleStartsWhenThatBundleOpens) {
  struct Case {
    std::string_view name;
    std::filesystem::path opened;
    bool archived;
    bool runs;
  };
  // Paths are compared by component after dropping "." and empty parts, so the first three rows
  // name one bundle. The last row has the right path but fails on the archived status.
  const Case cases[] = {
      {"the same path", bundle_path, false, true},
      {"a trailing separator", "/projects/Night Shoot.kelvo/", false, true},
      {"a \".\" component", "/projects/./Night Shoot.kelvo", false, true},
      {"another bundle", "/projects/Day Shoot.kelvo", false, false},
      {"the same bundle, archived since", bundle_path, true, false},
  };
  for (const Case& c : cases) {
    Harness harness;
    harness.open = std::nullopt;
    harness.issue("t1");
    // Moves the issued expiry from pending to the stored slot, since the token and ids agree;
    // pending is empty afterwards.
    harness.background.downloaded(bundle_path, enrolled(), "t1");
    LiveStatus status = enrolled();
    status.archived = c.archived;
    harness.background.switched(c.opened, status);
    // Lets the look below match in each row, so a refusal there shows that `switched` dropped the
    // credential.
    harness.open = enrolled();
    EXPECT_EQ(harness.running_expiry(), c.runs ? std::optional(issued_expiry) : std::nullopt)
        << c.name;
    // The first switch took the stored credential out whether or not it fitted, so opening the
    // right path now finds nothing to run and also ends what was running.
    harness.background.switched(bundle_path, enrolled());
    EXPECT_EQ(harness.attempt(), std::nullopt) << c.name << ": the stored slot is used up";
  }
}

TEST(BackgroundCredentials, AStoredCredentialIsPrunedAtItsExpiry) {
  Harness harness;
  harness.open = std::nullopt;
  harness.issue("t1", start + 10);
  harness.background.downloaded(bundle_path, enrolled(), "t1");
  // The harness clock stays at `start`, where an expiry of start + 10 would still run; the empty
  // result therefore comes from this prune and not from the expiry check in attempt.
  harness.background.prune(start + 10);
  harness.background.switched(bundle_path, enrolled());
  harness.open = enrolled();
  EXPECT_EQ(harness.attempt(), std::nullopt);
}

TEST(BackgroundCredentials, WakeTheRunningExchangeWhenItsCredentialStopsRunning) {
  struct Case {
    std::string_view name;
    std::function<void(Harness&, const Attempt&)> action;
    bool wakes;
  };
  // A replacement wakes the old exchange even when the token is the same: attaching t1 over t1
  // still closes the old channel and opens another. Prune leaves the running slot alone, even at
  // its expiry second.
  const Case cases[] = {
      {"another project opened",
       [](Harness& h, const Attempt&) {
         h.background.switched("/projects/Other.kelvo", std::nullopt);
       },
       true},
      {"cleared at exit or by archiving", [](Harness& h, const Attempt&) { h.background.clear(); },
       true},
      {"replaced by an attach",
       [](Harness& h, const Attempt&) { h.background.attach(enrolled(), "t1"); }, true},
      {"replaced by a matching issue", [](Harness& h, const Attempt&) { h.issue("t2"); }, true},
      {"ended by the service",
       [](Harness& h, const Attempt& go) { h.background.finish(go, CredentialOutcome::Ended); },
       true},
      {"found expired", [](Harness& h, const Attempt&) { h.now = issued_expiry; }, true},
      {"a pending issue leaves it running",
       [](Harness& h, const Attempt&) {
         h.open = std::nullopt;
         h.issue("t2");
         // Without this, the next look would find no enrollment, end the running credential and
         // wake the exchange.
         h.open = enrolled();
       },
       false},
      {"a prune leaves it running",
       [](Harness& h, const Attempt&) { h.background.prune(issued_expiry); }, false},
      {"a kept failure leaves it running",
       [](Harness& h, const Attempt& go) { h.background.finish(go, CredentialOutcome::Kept); },
       false},
  };
  for (const Case& c : cases) {
    Harness harness;
    harness.issue("t1");
    const auto go = harness.attempt();
    ASSERT_TRUE(go) << c.name;
    c.action(harness, *go);
    // Needed for the row that merely moves the clock: expiry closes the channel when attempt
    // notices it, not when the time passes.
    static_cast<void>(harness.attempt());  // the loop's next look
    EXPECT_EQ(go->wake.stop_requested(), c.wakes) << c.name;
  }
}

TEST(BackgroundCredentials, FinishEndsOnlyTheAttemptsOwnCredential) {
  struct Case {
    std::string_view name;
    CredentialOutcome outcome;
    bool replaced_meanwhile;
    std::optional<std::int64_t> runs_until;
  };
  // Differs from issued_expiry so that the result tells which of the two credentials is running.
  constexpr std::int64_t second_expiry = issued_expiry + 60;
  const Case cases[] = {
      {"kept", CredentialOutcome::Kept, false, issued_expiry},
      {"ended", CredentialOutcome::Ended, false, std::nullopt},
      {"ended after a new credential took its place", CredentialOutcome::Ended, true,
       second_expiry},
  };
  for (const Case& c : cases) {
    Harness harness;
    harness.issue("t1");
    const auto go = harness.attempt();
    ASSERT_TRUE(go) << c.name;
    if (c.replaced_meanwhile) harness.issue("t2", second_expiry);
    // finish compares the attempt's wake token with the running one. After t2 has replaced t1 they
    // belong to different channels, so the late Ended for t1 leaves t2 running until
    // second_expiry.
    harness.background.finish(*go, c.outcome);
    EXPECT_EQ(harness.running_expiry(), c.runs_until) << c.name;
  }
}

TEST(BackgroundCredentials, AnAttemptCarriesTheRunningCredential) {
  Harness harness;
  harness.issue("secret");
  const auto go = harness.attempt();
  ASSERT_TRUE(go);
  const LiveStatus ids = enrolled();
  // The expected token is a separate string object; the comparison holds because tokens are
  // compared by text, not by pointer.
  EXPECT_EQ(go->credential, (Credential{.live_id = ids.live_id,
                                        .endpoint = ids.endpoint,
                                        .client_id = ids.client_id,
                                        .token = std::make_shared<const std::string>("secret"),
                                        .expires_at = issued_expiry}));
  EXPECT_FALSE(go->wake.stop_requested());
}

}  // namespace
}  // namespace kelvo::desktop
