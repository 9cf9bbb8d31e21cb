// The rental request for quote: the rental report's gear grouped by vendor
// and department, optionally narrowed to one vendor and one department,
// with each row's estimate (rate × days × quantity) and the unpriced rows
// counted apart.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/project/paperwork/header.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::pdf::paperwork {

struct RentalRow {
  std::string name = {};
  std::uint64_t quantity = 0;
  std::optional<std::uint32_t> days = {};
  std::optional<std::string> rate = {};    // the daily rate
  std::optional<std::string> amount = {};  // none when rate or days are missing
};

struct RentalGroup {
  std::optional<std::string> vendor = {};
  std::string department = {};
  std::vector<RentalRow> gear = {};
  std::string estimate = {};
  std::uint64_t unpriced = 0;
};

struct RentalRfq {
  Header header = {};
  std::optional<std::string> vendor = {};  // the filters, trimmed; none when blank
  std::optional<std::string> department = {};
  std::vector<RentalGroup> groups = {};
  std::string estimate = {};
  std::uint64_t unpriced = 0;
};

// Data with the rental report's sentence when it refuses, or "A gear
// rental estimate exceeds the supported amount." for a row's estimate.
[[nodiscard]] std::expected<RentalRfq, PdfError> rental_rfq_view(
    const Project& project, const std::optional<std::string>& vendor,
    const std::optional<std::string>& department);

}  // namespace kelvo::pdf::paperwork

template <>
struct kelvo::json::Describe<kelvo::pdf::paperwork::RentalRow> {
  static constexpr std::string_view name = "RentalRow";
  static constexpr std::string_view module = "kelvo_pdf::project::paperwork";
  static constexpr auto fields = std::tuple{
      field("name", &pdf::paperwork::RentalRow::name),
      field("quantity", &pdf::paperwork::RentalRow::quantity),
      field("days", &pdf::paperwork::RentalRow::days),
      field("rate", &pdf::paperwork::RentalRow::rate),
      field("amount", &pdf::paperwork::RentalRow::amount),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::paperwork::RentalGroup> {
  static constexpr std::string_view name = "RentalGroup";
  static constexpr std::string_view module = "kelvo_pdf::project::paperwork";
  static constexpr auto fields = std::tuple{
      field("vendor", &pdf::paperwork::RentalGroup::vendor),
      field("department", &pdf::paperwork::RentalGroup::department),
      field("gear", &pdf::paperwork::RentalGroup::gear),
      field("estimate", &pdf::paperwork::RentalGroup::estimate),
      field("unpriced", &pdf::paperwork::RentalGroup::unpriced),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::paperwork::RentalRfq> {
  static constexpr std::string_view name = "RentalRfqView";
  static constexpr std::string_view module = "kelvo_pdf::project::paperwork";
  static constexpr auto fields = std::tuple{
      field("header", &pdf::paperwork::RentalRfq::header),
      field("vendor", &pdf::paperwork::RentalRfq::vendor),
      field("department", &pdf::paperwork::RentalRfq::department),
      field("groups", &pdf::paperwork::RentalRfq::groups),
      field("estimate", &pdf::paperwork::RentalRfq::estimate),
      field("unpriced", &pdf::paperwork::RentalRfq::unpriced),
  };
};
