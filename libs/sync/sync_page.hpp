// One sync page with the Live service: the request this client writes, the
// reply it reads, and the call-sheet confirmations the reply relays. Maps
// are written with their keys ascending in byte order; asset contents are
// Base64 text under their asset ids. The reply and the receipts skip keys
// they do not know, so the service can add to them.
// Plain values and pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/time/date_time.hpp"
#include "sync/operation.hpp"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace kelvo::sync {

// Asset id to the Base64 text of the file's bytes.
using InlineAssets = std::map<std::string, std::string>;

// Written only.
struct SyncRequest {
  std::string project_id = {};
  std::string client_id = {};
  std::vector<Operation> operations = {};           // unacknowledged, in Live operation order
  std::map<std::string, std::uint64_t> known = {};  // client id to its highest acknowledged time
  InlineAssets assets = {};                         // always empty from this client
  friend bool operator==(const SyncRequest&, const SyncRequest&) = default;
};

// Read only; all four keys required.
struct ConfirmationReceipt {
  std::string shoot_day_id = {};
  std::string recipient_id = {};
  std::uint32_t publication_version = 0;
  OffsetDateTime confirmed_at = {};
  // Equal when day, recipient and version are, and confirmed_at names the same instant whatever
  // the offsets (OffsetDateTime compares instants).
  friend bool operator==(const ConfirmationReceipt&, const ConfirmationReceipt&) = default;
};

// Read only.
struct SyncResponse {
  std::vector<Operation> operations = {};
  bool has_more = false;
  InlineAssets assets = {};
  std::vector<ConfirmationReceipt> receipts = {};
  friend bool operator==(const SyncResponse&, const SyncResponse&) = default;
};

// Whether one of `receipts` equals `receipt`.
[[nodiscard]] bool contains(std::span<const ConfirmationReceipt> receipts,
                            const ConfirmationReceipt& receipt);

}  // namespace kelvo::sync

template <>
struct kelvo::json::Describe<kelvo::sync::SyncRequest> {
  static constexpr std::string_view name = "SyncRequest";
  static constexpr std::string_view module = "kelvo_sync";
  static constexpr auto fields = std::tuple{
      field("project_id", &sync::SyncRequest::project_id),
      field("client_id", &sync::SyncRequest::client_id),
      field("operations", &sync::SyncRequest::operations),
      field("known", &sync::SyncRequest::known),
      field("assets", &sync::SyncRequest::assets),
  };
};

template <>
struct kelvo::json::Describe<kelvo::sync::ConfirmationReceipt> {
  static constexpr std::string_view name = "ConfirmationReceipt";
  static constexpr std::string_view module = "kelvo_sync";
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &sync::ConfirmationReceipt::shoot_day_id),
      field("recipient_id", &sync::ConfirmationReceipt::recipient_id),
      field("publication_version", &sync::ConfirmationReceipt::publication_version),
      field("confirmed_at", &sync::ConfirmationReceipt::confirmed_at),
  };
};

template <>
struct kelvo::json::Describe<kelvo::sync::SyncResponse> {
  static constexpr std::string_view name = "SyncResponse";
  static constexpr std::string_view module = "kelvo_sync";
  static constexpr auto fields = std::tuple{
      field("operations", &sync::SyncResponse::operations),
      field("has_more", &sync::SyncResponse::has_more).with_default(),
      field("assets", &sync::SyncResponse::assets).with_default(),
      field("receipts", &sync::SyncResponse::receipts).with_default(),
  };
};
