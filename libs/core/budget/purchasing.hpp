// Money committed and spent against budget lines: purchase orders raise a
// line's committed cost, payments its actual cost, optionally against one of
// the line's orders, with the receipts that document them. Each lives under
// its id in a map of the Budget; references and amounts are judged by
// evaluation and the command checks, not here.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/time/date_time.hpp"
#include "core/time/iso_date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct PurchaseOrder {
  std::string line_id = {};
  std::string number = {};  // unique once trimmed and lower-cased
  std::string vendor = {};
  std::int64_t amount_cents = 0;
  friend bool operator==(const PurchaseOrder&, const PurchaseOrder&) = default;
};

struct Payment {
  std::string line_id = {};
  std::optional<std::string> payment_number = {};
  std::optional<std::string> purchase_order_id = {};  // must lie on the same line
  Date date = {};
  std::string description = {};
  std::int64_t amount_cents = 0;
  std::vector<std::string> receipt_asset_ids = {};  // project asset ids, in order
  friend bool operator==(const Payment&, const Payment&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::PurchaseOrder> {
  static constexpr std::string_view name = "PurchaseOrder";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("line_id", &PurchaseOrder::line_id),
      field("number", &PurchaseOrder::number),
      field("vendor", &PurchaseOrder::vendor),
      field("amount_cents", &PurchaseOrder::amount_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Payment> {
  static constexpr std::string_view name = "Payment";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("line_id", &Payment::line_id),
      field("payment_number", &Payment::payment_number)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none"),
      field("purchase_order_id", &Payment::purchase_order_id),
      field("date", &Payment::date).with_codec<IsoDateCodec>(),
      field("description", &Payment::description),
      field("amount_cents", &Payment::amount_cents).with_codec<PlainNumberCodec<std::int64_t>>(),
      field("receipt_asset_ids", &Payment::receipt_asset_ids),
  };
};
