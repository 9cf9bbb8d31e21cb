// The local attachment of a project bundle to a project of the Live service:
// the Live project id, the service address, this installation's client id,
// the archived flag, and whether attaching publishes the current project.
// It travels only as the payload of the enrollment command, which must stand
// alone (never inside a batch).
//
// The ids are checked only as ids of at most 128 bytes: whatever reaches a
// URL is percent-encoded by the transport that builds it.
// Plain values; pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct LiveEnrollment {
  std::string live_id = {};
  std::string endpoint = {};  // not blank; not parsed here
  std::string client_id = {};
  bool archive_local = false;
  bool seed = false;  // a new attachment stores the current project to publish
  friend bool operator==(const LiveEnrollment&, const LiveEnrollment&) = default;
};

enum class LiveEnrollmentError : std::uint8_t {
  NotStandalone,
  BlankId,
  IdTooLong,
  EndpointRequired,
};

[[nodiscard]] std::string_view to_string(LiveEnrollmentError error);

// Longest Live id, in bytes.
inline constexpr std::size_t max_live_id_bytes = 128;

// Checks an enrollment command at batch depth `depth` (0: standing alone)
// carrying `value` (none: detach). In order: not standing alone; `live_id`
// then `client_id` blank or holding NUL; either longer than 128 bytes; a
// blank endpoint. The flags are not examined.
[[nodiscard]] std::expected<void, LiveEnrollmentError> validate_live_enrollment(
    const std::optional<LiveEnrollment>& value, std::size_t depth);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::LiveEnrollment> {
  static constexpr std::string_view name = "LiveEnrollment";
  static constexpr std::string_view module = "kelvo_core::commands";
  static constexpr auto fields = std::tuple{
      field("live_id", &LiveEnrollment::live_id),
      field("endpoint", &LiveEnrollment::endpoint),
      field("client_id", &LiveEnrollment::client_id),
      field("archive_local", &LiveEnrollment::archive_local),
      field("seed", &LiveEnrollment::seed),
  };
};
