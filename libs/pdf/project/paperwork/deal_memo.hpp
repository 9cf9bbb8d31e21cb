// The deal memo of one person of the directory: the person's record, the
// work dates with their assignments (call-sheet and own work dates read
// "Assigned"; a cast member's day-out-of-days codes replace it, a hold only
// fills an empty date), the rate, kit fee, overtime tiers and memo date.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/production/person.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/project/paperwork/header.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::pdf::paperwork {

struct DealMemo {
  Header header = {};
  Person person = {};
  std::vector<std::pair<std::string, std::string>> dates = {};  // (date, "SW / W")
  std::optional<std::string> rate = {};                         // "650.00 / day"
  std::optional<std::string> kit_fee = {};
  std::vector<std::string> overtime = {};  // "1.5× after 10h 00m"
  std::optional<std::string> memo_date = {};
};

// Data "person {id} was not found" for an id no person has.
[[nodiscard]] std::expected<DealMemo, PdfError> deal_memo_view(const Project& project,
                                                               std::string_view person_id);

}  // namespace kelvo::pdf::paperwork

template <>
struct kelvo::json::Describe<kelvo::pdf::paperwork::DealMemo> {
  static constexpr std::string_view name = "DealMemoView";
  static constexpr std::string_view module = "kelvo_pdf::project::paperwork";
  static constexpr auto fields = std::tuple{
      field("header", &pdf::paperwork::DealMemo::header),
      field("person", &pdf::paperwork::DealMemo::person),
      field("dates", &pdf::paperwork::DealMemo::dates),
      field("rate", &pdf::paperwork::DealMemo::rate),
      field("kit_fee", &pdf::paperwork::DealMemo::kit_fee),
      field("overtime", &pdf::paperwork::DealMemo::overtime),
      field("memo_date", &pdf::paperwork::DealMemo::memo_date),
  };
};
