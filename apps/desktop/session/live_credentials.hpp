// The background sync's credential bookkeeping: which editor credential, if
// any, the background loop may use to sync the open project, and which
// credentials wait for their project to be attached or opened.
//
// Three slots, each empty at start: running (the credential the loop uses,
// with the sending half of a fresh wake-up channel), pending (issued for a
// Live project that is not yet the open bundle's enrollment) and stored
// (handed over with a newly downloaded bundle until that bundle is opened).
// Emptying or replacing the running slot closes its wake-up channel: every
// `Attempt::wake` token made for it reports a stop request, which is how an
// exchange that has become pointless is abandoned at once.
//
// Only tokens issued in this run keep their expiry: a token handed back by
// the interface that this value never saw gives a credential that is
// already expired.
//
// Not thread safe: the value lives inside the Session, and each caller (the
// session itself, the background loop, the Live commands, the exit sequence)
// holds the session lock, on whichever thread it runs.
#pragma once

#include "store/live/status.hpp"

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kelvo::desktop {

// Seconds since the Unix epoch, UTC.
using UnixClock = std::function<std::int64_t()>;

// The system clock, cut to whole seconds.
[[nodiscard]] std::int64_t unix_now();

// The right to sync one enrollment.
struct Credential {
  std::string live_id = {};
  std::string endpoint = {};                      // the service origin, with its trailing "/"
  std::string client_id = {};                     // this installation's client in the enrollment
  std::shared_ptr<const std::string> token = {};  // the editor bearer token; never null
  std::int64_t expires_at = 0;                    // valid while the time is strictly before it
  // Tokens compare by their text.
  friend bool operator==(const Credential& a, const Credential& b);
};

// An enrollment as the store reads it or as the interface receives it: both
// carry the ids a credential is matched against under the same names.
template <class Status>
concept EnrollmentIds = requires(const Status& status) {
  { status.live_id } -> std::convertible_to<std::string_view>;
  { status.endpoint } -> std::convertible_to<std::string_view>;
  { status.client_id } -> std::convertible_to<std::string_view>;
};

// Whether `credential` may sync the enrollment `status`: present, not
// archived, and the same live id, endpoint and client id byte for byte.
[[nodiscard]] bool matches(const Credential& credential,
                           const std::optional<store::live::LiveStatus>& status);

// One go-ahead of the loop: a copy of the running credential and a token that
// reports a stop once that credential stops running.
struct Attempt {
  Credential credential = {};
  std::stop_token wake = {};
};

// What an exchange's result means for the credential that ran it.
enum class CredentialOutcome : std::uint8_t {
  Kept,   // success, or a failure the next tick may retry
  Ended,  // the service refused the session itself
};

class Background {
 public:
  explicit Background(UnixClock clock = unix_now) : clock_(std::move(clock)) {}

  // An editor session was started: runs at once when it matches the open
  // bundle's `status` (pending emptied), otherwise waits as pending.
  void issued(std::string live_id, std::string endpoint, std::string client_id, std::string token,
              std::int64_t expires_at, const std::optional<store::live::LiveStatus>& status);

  // The open project was attached to `status`'s enrollment with `token`: that
  // credential runs, with the expiry of the same token issued in this run
  // when it was issued for these ids, already expired otherwise.
  template <EnrollmentIds Status>
  void attach(const Status& status, std::string token) {
    activate(credential(status.live_id, status.endpoint, status.client_id, std::move(token)));
  }

  // A bundle enrolled as `status` was written at `path`; its credential waits
  // in the stored slot until `switched` opens that path.
  template <EnrollmentIds Status>
  void downloaded(std::filesystem::path path, const Status& status, std::string token) {
    store(std::move(path),
          credential(status.live_id, status.endpoint, status.client_id, std::move(token)));
  }

  // The open project was replaced by the one at `path`: running and pending
  // end; the stored credential runs when it was stored for this very path
  // (component by component) and matches `status`, and is dropped otherwise.
  void switched(const std::filesystem::path& path,
                const std::optional<store::live::LiveStatus>& status);

  // Empties every slot.
  void clear();

  // Empties pending and stored once `now` is at or past their expiry.
  void prune(std::int64_t now);

  // The go-ahead when the running credential matches `status` and `now` is
  // strictly before its expiry; otherwise empties running and returns none.
  [[nodiscard]] std::optional<Attempt> attempt(const std::optional<store::live::LiveStatus>& status,
                                               std::int64_t now);

  // Ends the attempt's credential on CredentialOutcome::Ended, unless another one has
  // taken its place since.
  void finish(const Attempt& attempt, CredentialOutcome outcome);

  // Whether a credential is running (the loop looks no further without one).
  [[nodiscard]] bool running() const { return running_.has_value(); }

  // The clock this value reads.
  [[nodiscard]] const UnixClock& clock() const { return clock_; }

 private:
  // Closes its channel when it goes: moved, never copied.
  class WakeSender {
   public:
    WakeSender() = default;
    WakeSender(WakeSender&&) noexcept = default;
    WakeSender& operator=(WakeSender&&) = delete;
    ~WakeSender() { source_.request_stop(); }
    [[nodiscard]] std::stop_token token() const { return source_.get_token(); }

   private:
    std::stop_source source_;
  };
  struct Running {
    Credential credential;
    WakeSender wake;
  };
  struct Stored {
    std::filesystem::path path;
    Credential credential;
  };

  [[nodiscard]] Credential credential(std::string_view live_id, std::string_view endpoint,
                                      std::string_view client_id, std::string token);
  void activate(Credential credential);
  void store(std::filesystem::path path, Credential credential);

  UnixClock clock_;
  std::optional<Running> running_;
  std::optional<Credential> pending_;
  std::optional<Stored> stored_;
};

}  // namespace kelvo::desktop
