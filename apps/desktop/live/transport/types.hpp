// The desktop's Live records as the interface sees them: the editor session
// Live issues (also the saved-sessions entry), the connection the interface
// hands to attach and download, the open project's sync status, one
// conflicted operation and one cached call-sheet confirmation. Each has one
// JSON form, read and written through its Describe entry, positional arrays
// included. Two field codecs give the texts the interface needs where a
// number would lose digits: `control_seq` (read by the sequence rule) and a
// conflict's decimal `lamport`.
// Any caller, any thread: plain values and pure functions.
#pragma once

#include "core/json/record.hpp"
#include "store/live/status.hpp"
#include "sync/sync_page.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace kelvo::desktop::live {

struct LiveEditorSession {
  std::string token = {};       // bearer token for this project's requests
  std::string project_id = {};  // the Live project id
  std::string client_id = {};   // this desktop's operations are recorded under it
  std::string endpoint = {};    // origin of the issuing service; empty when not yet known
  std::int64_t expires_at = 0;  // Unix seconds, UTC
  std::optional<std::string> control_seq = {};  // decimal text of a signed 64-bit integer
  friend bool operator==(const LiveEditorSession&, const LiveEditorSession&) = default;
};

struct LiveConnection {
  std::string endpoint = {};
  std::string live_id = {};
  std::string client_id = {};
  std::string editor_token = {};
  friend bool operator==(const LiveConnection&, const LiveConnection&) = default;
};

// The store's status of the attached enrollment, field for field.
struct DesktopLiveStatus : store::live::LiveStatus {
  friend bool operator==(const DesktopLiveStatus&, const DesktopLiveStatus&) = default;
};

struct DesktopLiveConflict {
  std::string client_id = {};
  std::uint64_t lamport = 0;  // crosses the bridge as decimal text: it may pass 2^53
  friend bool operator==(const DesktopLiveConflict&, const DesktopLiveConflict&) = default;
};

// The wire receipt, field for field.
struct DesktopConfirmationReceipt : sync::ConfirmationReceipt {
  friend bool operator==(const DesktopConfirmationReceipt&,
                         const DesktopConfirmationReceipt&) = default;
};

// `control_seq`: null gives none; an integer in the signed 64-bit range, or
// a string holding one ("+42", "0042", "-0"), gives its plain decimal text.
// A malformed string is refused with the integer parser's message ("cannot
// parse integer from empty string", "invalid digit found in string",
// "number too large to fit in target type", "number too small to fit in
// target type"); any other value with "data did not match any variant of
// untagged enum Sequence". Written as the text or null; a string or null to
// the interface.
struct SequenceCodec {
  static void write(const std::optional<std::string>& value, json::Sink& sink);
  static json::Status read(json::Deserializer& de, std::optional<std::string>& out);
  static json::TypeExpr describe(json::TypeRegistry& types);
};

// An unsigned 64-bit integer as its decimal text, no sign, no leading zeros;
// read back only in that form.
struct DecimalTextCodec {
  static void write(const std::uint64_t& value, json::Sink& sink);
  static json::Status read(json::Deserializer& de, std::uint64_t& out);
  static json::TypeExpr describe(json::TypeRegistry& types);
};

}  // namespace kelvo::desktop::live

template <>
struct kelvo::json::Describe<kelvo::desktop::live::LiveEditorSession> {
  using S = desktop::live::LiveEditorSession;
  static constexpr std::string_view name = "LiveEditorSession";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto fields = std::tuple{
      field("token", &S::token),
      field("project_id", &S::project_id),
      field("client_id", &S::client_id),
      field("endpoint", &S::endpoint).with_default(),
      field("expires_at", &S::expires_at).with_codec<PlainNumberCodec<std::int64_t>>(),
      field("control_seq", &S::control_seq)
          .with_default()
          .with_codec<desktop::live::SequenceCodec>(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::live::LiveConnection> {
  using C = desktop::live::LiveConnection;
  static constexpr std::string_view name = "LiveConnection";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto fields = std::tuple{
      field("endpoint", &C::endpoint),
      field("live_id", &C::live_id),
      field("client_id", &C::client_id),
      field("editor_token", &C::editor_token),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::live::DesktopLiveStatus> {
  using S = store::live::LiveStatus;
  static constexpr std::string_view name = "DesktopLiveStatus";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto fields = std::tuple{
      field("live_id", &S::live_id),     field("endpoint", &S::endpoint),
      field("client_id", &S::client_id), field("archived", &S::archived),
      field("pending", &S::pending),     field("conflicted", &S::conflicted),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::live::DesktopLiveConflict> {
  using C = desktop::live::DesktopLiveConflict;
  static constexpr std::string_view name = "DesktopLiveConflict";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto fields = std::tuple{
      field("client_id", &C::client_id),
      field("lamport", &C::lamport).with_codec<desktop::live::DecimalTextCodec>(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::live::DesktopConfirmationReceipt> {
  static constexpr std::string_view name = "DesktopConfirmationReceipt";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto fields = Describe<sync::ConfirmationReceipt>::fields;
};
