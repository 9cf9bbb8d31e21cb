// What the Live service answers to a publication preview and to a
// text-message resend, handed on to the interface member for member.
//
// Read leniently from the service: unknown members are skipped and never
// reach the interface; a missing member, a repeated one, a wrong JSON type
// or a version outside 32 bits fails the whole reply. The three "or null"
// members read as null when absent. Each record is also read from an array
// of exactly its members in order. Written to the interface with every
// member, nulls included. Any caller, any thread: plain values.
#pragma once

#include "core/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::desktop::live::publish_actions {

// One call-time change; the times are text as the service writes them.
struct DesktopCallTimeChange {
  std::optional<std::string> from = {};  // none: no call in the latest publication
  std::optional<std::string> to = {};    // none: no call would be published
  friend bool operator==(const DesktopCallTimeChange&, const DesktopCallTimeChange&) = default;
};

struct DesktopCallSheetDiff {
  std::optional<DesktopCallTimeChange> call_time_changed = {};  // none: the call stays
  bool location_changed = false;
  std::vector<std::string> scenes_pushed = {};  // scene ids
  friend bool operator==(const DesktopCallSheetDiff&, const DesktopCallSheetDiff&) = default;
};

struct DesktopRecipientDiff {
  std::string recipient_id = {};  // a person id of the project
  bool changed = false;
  DesktopCallSheetDiff diff = {};
  friend bool operator==(const DesktopRecipientDiff&, const DesktopRecipientDiff&) = default;
};

// What publishing the day now would change, against its latest publication.
struct DesktopCallSheetPreview {
  std::uint32_t current_version = 0;
  bool changed = false;  // for any recipient
  std::vector<DesktopRecipientDiff> recipients = {};
  std::vector<std::string> removed_recipient_ids = {};
  friend bool operator==(const DesktopCallSheetPreview&, const DesktopCallSheetPreview&) = default;
};

// "capped": the text-message cap was reached; "uncertain": not confirmed.
#define KELVO_SMS_RESEND_STATE(X) \
  X(Queued, "queued")             \
  X(Sending, "sending")           \
  X(Sent, "sent")                 \
  X(Capped, "capped")             \
  X(Failed, "failed")             \
  X(Uncertain, "uncertain")       \
  X(Cancelled, "cancelled")
enum class DesktopSmsResendState : std::uint8_t { KELVO_SMS_RESEND_STATE(KELVO_ENUMERATOR) };

struct DesktopSmsResend {
  std::string request_id = {};
  DesktopSmsResendState state = DesktopSmsResendState::Queued;
  friend bool operator==(const DesktopSmsResend&, const DesktopSmsResend&) = default;
};

}  // namespace kelvo::desktop::live::publish_actions

namespace kelvo::json {

template <>
struct Describe<desktop::live::publish_actions::DesktopCallTimeChange> {
  using T = desktop::live::publish_actions::DesktopCallTimeChange;
  static constexpr std::string_view name = "DesktopCallTimeChange";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto fields = std::tuple{field("from", &T::from), field("to", &T::to)};
};

template <>
struct Describe<desktop::live::publish_actions::DesktopCallSheetDiff> {
  using T = desktop::live::publish_actions::DesktopCallSheetDiff;
  static constexpr std::string_view name = "DesktopCallSheetDiff";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto fields = std::tuple{
      field("call_time_changed", &T::call_time_changed),
      field("location_changed", &T::location_changed),
      field("scenes_pushed", &T::scenes_pushed),
  };
};

template <>
struct Describe<desktop::live::publish_actions::DesktopRecipientDiff> {
  using T = desktop::live::publish_actions::DesktopRecipientDiff;
  static constexpr std::string_view name = "DesktopRecipientDiff";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto fields = std::tuple{
      field("recipient_id", &T::recipient_id),
      field("changed", &T::changed),
      field("diff", &T::diff),
  };
};

template <>
struct Describe<desktop::live::publish_actions::DesktopCallSheetPreview> {
  using T = desktop::live::publish_actions::DesktopCallSheetPreview;
  static constexpr std::string_view name = "DesktopCallSheetPreview";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto fields = std::tuple{
      field("current_version", &T::current_version),
      field("changed", &T::changed),
      field("recipients", &T::recipients),
      field("removed_recipient_ids", &T::removed_recipient_ids),
  };
};

template <>
struct Describe<desktop::live::publish_actions::DesktopSmsResendState> {
  static constexpr std::string_view name = "DesktopSmsResendState";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto variants = KELVO_ENUM_NAMES(
      desktop::live::publish_actions::DesktopSmsResendState, KELVO_SMS_RESEND_STATE);
};

template <>
struct Describe<desktop::live::publish_actions::DesktopSmsResend> {
  using T = desktop::live::publish_actions::DesktopSmsResend;
  static constexpr std::string_view name = "DesktopSmsResend";
  static constexpr std::string_view module = "kelvo_desktop::live::publish_actions";
  static constexpr auto fields = std::tuple{
      field("request_id", &T::request_id),
      field("state", &T::state),
  };
};

}  // namespace kelvo::json

#undef KELVO_SMS_RESEND_STATE
