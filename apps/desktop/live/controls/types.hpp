// The records the project controls exchange with the interface and with
// Live. Replies are read leniently: a key a record does not name is
// skipped and never reaches the interface; a missing or repeated key, a
// wrong JSON type or an integer outside its field's width fails the whole
// reply. Every record but the overview is also read from the array of its
// fields in order; enumerations from their string or {"name": null}.
// Control sequence numbers are signed 64-bit integers on the wire and their
// decimal text for the interface. Plain values; any thread.
#pragma once

#include "core/json/decimal_text.hpp"
#include "core/json/json.hpp"
#include "desktop/live/transport/types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live::controls {

// The "access" argument of every project control: never written, never
// returned. The token travels only as the request's bearer credential.
struct LiveControlAccess {
  std::string live_id = {};
  std::string editor_token = {};
};

#define KELVO_LIVE_LIFECYCLE_ACTION(X) X(Pause, "pause") X(Resume, "resume")
enum class LiveLifecycleAction : std::uint8_t { KELVO_LIVE_LIFECYCLE_ACTION(KELVO_ENUMERATOR) };

#define KELVO_LIVE_PROJECT_PHASE(X) \
  X(Draft, "draft") X(Active, "active") X(Paused, "paused") X(Archived, "archived")
enum class LiveProjectPhase : std::uint8_t { KELVO_LIVE_PROJECT_PHASE(KELVO_ENUMERATOR) };

struct LiveControlReceipt {
  std::string seq = {};  // decimal text of a signed 64-bit number
  friend bool operator==(const LiveControlReceipt&, const LiveControlReceipt&) = default;
};

struct LiveProjectTransition {
  LiveProjectPhase status = LiveProjectPhase::Draft;
  std::optional<std::string> control_seq = {};  // decimal text, when the service issued one
  friend bool operator==(const LiveProjectTransition&, const LiveProjectTransition&) = default;
};

struct LiveEditorSeat {
  std::string actor_id = {};
  bool occupied = false;
  bool paid = false;
  bool owner = false;
  friend bool operator==(const LiveEditorSeat&, const LiveEditorSeat&) = default;
};

struct LiveProjectOverview {
  LiveProjectTransition state = {};  // flattened: "status" and "control_seq" at the top
  std::uint32_t active_editors = 0;
  std::uint32_t recipient_count = 0;
  bool allow_extra_editors = false;
  bool can_manage = false;
  bool bootstrap_complete = false;
  std::vector<LiveEditorSeat> editors = {};
  friend bool operator==(const LiveProjectOverview&, const LiveProjectOverview&) = default;
};

struct LivePublication {
  std::uint32_t version = 0;
  bool changed = false;
  std::uint32_t recipients = 0;
  friend bool operator==(const LivePublication&, const LivePublication&) = default;
};

struct LiveConfirmationRoster {
  std::uint32_t version = 0;
  std::vector<std::string> recipients = {};
  std::vector<DesktopConfirmationReceipt> receipts = {};
  friend bool operator==(const LiveConfirmationRoster&, const LiveConfirmationRoster&) = default;
};

struct LiveSmsAllowance {
  std::uint32_t used = 0;
  std::uint32_t limit = 0;
  std::uint16_t topup_quantity = 0;
  std::uint16_t topup_cents = 0;
  friend bool operator==(const LiveSmsAllowance&, const LiveSmsAllowance&) = default;
};

// A link Live issued for one member; tested with external_url before it is
// returned.
struct LiveMemberLink {
  std::string url = {};
  friend bool operator==(const LiveMemberLink&, const LiveMemberLink&) = default;
};

}  // namespace kelvo::desktop::live::controls

namespace kelvo::json {

inline constexpr std::string_view live_controls_module = "kelvo_desktop::live::controls::types";

template <>
struct Describe<desktop::live::controls::LiveControlAccess> {
  using T = desktop::live::controls::LiveControlAccess;
  static constexpr std::string_view name = "LiveControlAccess";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("live_id", &T::live_id),
      field("editor_token", &T::editor_token),
  };
};

template <>
struct Describe<desktop::live::controls::LiveLifecycleAction> {
  static constexpr std::string_view name = "LiveLifecycleAction";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto variants =
      KELVO_ENUM_NAMES(desktop::live::controls::LiveLifecycleAction, KELVO_LIVE_LIFECYCLE_ACTION);
};

template <>
struct Describe<desktop::live::controls::LiveProjectPhase> {
  static constexpr std::string_view name = "LiveProjectPhase";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto variants =
      KELVO_ENUM_NAMES(desktop::live::controls::LiveProjectPhase, KELVO_LIVE_PROJECT_PHASE);
};

template <>
struct Describe<desktop::live::controls::LiveControlReceipt> {
  using T = desktop::live::controls::LiveControlReceipt;
  static constexpr std::string_view name = "LiveControlReceipt";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("seq", &T::seq).with_codec<SignedDecimalTextCodec<std::string>>(),
  };
};

template <>
struct Describe<desktop::live::controls::LiveProjectTransition> {
  using T = desktop::live::controls::LiveProjectTransition;
  static constexpr std::string_view name = "LiveProjectTransition";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("status", &T::status),
      field("control_seq", &T::control_seq)
          .with_codec<SignedDecimalTextCodec<std::optional<std::string>>>(),
  };
};

template <>
struct Describe<desktop::live::controls::LiveEditorSeat> {
  using T = desktop::live::controls::LiveEditorSeat;
  static constexpr std::string_view name = "LiveEditorSeat";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("actor_id", &T::actor_id),
      field("occupied", &T::occupied),
      field("paid", &T::paid),
      field("owner", &T::owner),
  };
};

template <>
struct Describe<desktop::live::controls::LiveProjectOverview> {
  using T = desktop::live::controls::LiveProjectOverview;
  static constexpr std::string_view name = "LiveProjectOverview";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("state", &T::state).flattened(),
      field("active_editors", &T::active_editors),
      field("recipient_count", &T::recipient_count),
      field("allow_extra_editors", &T::allow_extra_editors),
      field("can_manage", &T::can_manage),
      field("bootstrap_complete", &T::bootstrap_complete),
      field("editors", &T::editors),
  };
};

template <>
struct Describe<desktop::live::controls::LivePublication> {
  using T = desktop::live::controls::LivePublication;
  static constexpr std::string_view name = "LivePublication";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("version", &T::version),
      field("changed", &T::changed),
      field("recipients", &T::recipients),
  };
};

template <>
struct Describe<desktop::live::controls::LiveConfirmationRoster> {
  using T = desktop::live::controls::LiveConfirmationRoster;
  static constexpr std::string_view name = "LiveConfirmationRoster";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("version", &T::version),
      field("recipients", &T::recipients),
      field("receipts", &T::receipts),
  };
};

template <>
struct Describe<desktop::live::controls::LiveSmsAllowance> {
  using T = desktop::live::controls::LiveSmsAllowance;
  static constexpr std::string_view name = "LiveSmsAllowance";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("used", &T::used),
      field("limit", &T::limit),
      field("topup_quantity", &T::topup_quantity),
      field("topup_cents", &T::topup_cents),
  };
};

template <>
struct Describe<desktop::live::controls::LiveMemberLink> {
  using T = desktop::live::controls::LiveMemberLink;
  static constexpr std::string_view name = "LiveMemberLink";
  static constexpr std::string_view module = live_controls_module;
  static constexpr auto fields = std::tuple{
      field("url", &T::url),
  };
};

}  // namespace kelvo::json

#undef KELVO_LIVE_LIFECYCLE_ACTION
#undef KELVO_LIVE_PROJECT_PHASE
