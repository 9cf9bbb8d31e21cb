// Slot transitions, by event ("-": unchanged):
//
//   event                 running                  pending             stored
//   issued, matching      the new credential       emptied             -
//   issued, no match      -                        the new credential  -
//   attach                the new credential       taken if its token  -
//   downloaded            -                        taken if its token  the new one
//   switched              the stored one, if fits  emptied             emptied
//   clear                 emptied                  emptied             emptied
//   prune                 -                        emptied if expired  emptied if expired
//   attempt, no go-ahead  emptied                  -                   -
//   finish, Ended         emptied if still its own -                   -
//
// Invariants:
//  1. A running credential's channel closes exactly when it leaves the slot
//     (WakeSender's destructor), so an abandoned exchange always hears of it.
//  2. Only `issued` sets an expiry from outside; every other credential takes
//     one issued in this run for the same token, or the current time.
#include "desktop/session/live_credentials.hpp"

#include <chrono>
#include <utility>
#include <vector>

namespace kelvo::desktop {
namespace fs = std::filesystem;

namespace {

bool same_ids(const Credential& credential, std::string_view live_id, std::string_view endpoint,
              std::string_view client_id) {
  return credential.live_id == live_id && credential.endpoint == endpoint &&
         credential.client_id == client_id;
}

// The path's components without "." and the empty one a trailing separator
// leaves, so "a/./b/" names the same bundle as "a/b".
std::vector<fs::path> components(const fs::path& path) {
  std::vector<fs::path> kept;
  for (const fs::path& part : path) {
    if (part.empty() || part == ".") continue;
    kept.push_back(part);
  }
  return kept;
}

}  // namespace

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool operator==(const Credential& a, const Credential& b) {
  const auto text = [](const Credential& c) { return c.token ? std::string_view(*c.token) : ""; };
  return same_ids(a, b.live_id, b.endpoint, b.client_id) && text(a) == text(b) &&
         a.expires_at == b.expires_at;
}

bool matches(const Credential& credential, const std::optional<store::live::LiveStatus>& status) {
  return status && !status->archived &&
         same_ids(credential, status->live_id, status->endpoint, status->client_id);
}

Credential Background::credential(std::string_view live_id, std::string_view endpoint,
                                  std::string_view client_id, std::string token) {
  const auto carried = [&](const Credential& known) {
    return same_ids(known, live_id, endpoint, client_id) ? known.expires_at : 0;
  };
  std::int64_t expires_at = 0;
  if (pending_ && *pending_->token == token) {
    expires_at = carried(*pending_);
    pending_.reset();
  } else if (running_ && *running_->credential.token == token) {
    expires_at = carried(running_->credential);
  } else {
    expires_at = clock_();
  }
  return Credential{.live_id = std::string(live_id),
                    .endpoint = std::string(endpoint),
                    .client_id = std::string(client_id),
                    .token = std::make_shared<const std::string>(std::move(token)),
                    .expires_at = expires_at};
}

void Background::activate(Credential credential) {
  running_.reset();
  running_.emplace(Running{.credential = std::move(credential), .wake = {}});
}

void Background::store(fs::path path, Credential credential) {
  stored_ = Stored{.path = std::move(path), .credential = std::move(credential)};
}

void Background::issued(std::string live_id, std::string endpoint, std::string client_id,
                        std::string token, std::int64_t expires_at,
                        const std::optional<store::live::LiveStatus>& status) {
  Credential credential{.live_id = std::move(live_id),
                        .endpoint = std::move(endpoint),
                        .client_id = std::move(client_id),
                        .token = std::make_shared<const std::string>(std::move(token)),
                        .expires_at = expires_at};
  if (matches(credential, status)) {
    pending_.reset();
    activate(std::move(credential));
  } else {
    pending_ = std::move(credential);
  }
}

void Background::switched(const fs::path& path,
                          const std::optional<store::live::LiveStatus>& status) {
  running_.reset();
  pending_.reset();
  std::optional<Stored> stored = std::exchange(stored_, std::nullopt);
  if (!stored) return;
  if (components(stored->path) == components(path) && matches(stored->credential, status)) {
    activate(std::move(stored->credential));
  }
}

void Background::clear() {
  running_.reset();
  pending_.reset();
  stored_.reset();
}

void Background::prune(std::int64_t now) {
  if (pending_ && now >= pending_->expires_at) pending_.reset();
  if (stored_ && now >= stored_->credential.expires_at) stored_.reset();
}

std::optional<Attempt> Background::attempt(const std::optional<store::live::LiveStatus>& status,
                                           std::int64_t now) {
  if (running_ && now < running_->credential.expires_at && matches(running_->credential, status)) {
    return Attempt{.credential = running_->credential, .wake = running_->wake.token()};
  }
  running_.reset();
  return std::nullopt;
}

void Background::finish(const Attempt& attempt, CredentialOutcome outcome) {
  if (outcome == CredentialOutcome::Kept) return;
  if (running_ && running_->wake.token() == attempt.wake) running_.reset();
}

}  // namespace kelvo::desktop
