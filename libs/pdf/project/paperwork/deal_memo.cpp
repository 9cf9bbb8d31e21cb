/*
 * Gathers one person's deal memo from the snapshot and hands it to `print_view`. Dates are built
 * in two passes over one map: work days are marked first, then a cast member's day codes are
 * merged in by `add_code`. Rate, kit fee, overtime and memo date are formatted afterwards, each
 * left empty when the record has none.
 */
#include "pdf/project/paperwork/deal_memo.hpp"

#include "core/reports/rental.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/text/decimal.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/money/hundredths.hpp"
#include "pdf/project/printed_view.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>

namespace kelvo::pdf {
namespace paperwork {
namespace {

using Assignments = std::map<Date, std::vector<std::string>>;

// A working code replaces "Assigned" and holds; a hold only marks a date
// nothing else marks.
void add_code(std::vector<std::string>& words, DoodCode code) {
  const std::string_view text = json::variant_name(code);
  if (code == DoodCode::H) {
    if (words.empty()) words.emplace_back(text);
    return;
  }
  // Dropping "H" here as well makes the result independent of order: H then W, or W then H, both
  // end as W. Different working codes on one date are all kept, without repeats.
  std::erase_if(words, [](const std::string& word) { return word == "Assigned" || word == "H"; });
  if (std::ranges::find(words, text) == words.end()) words.emplace_back(text);
}

void add_cast_codes(const ProjectSnapshot& snapshot, const std::string& element_id,
                    Assignments& dates) {
  const auto report = kelvo::reports::dood(snapshot, {element_id});
  // The report is asked for this element alone, so its first row is the one wanted; with no row
  // the dates stay as they were.
  if (report.rows.empty()) return;
  const auto& cells = report.rows.front().cells;
  // Cell i belongs to day id i, so the loop stops at the shorter list.
  for (std::size_t i = 0; i < cells.size() && i < report.day_ids.size(); ++i) {
    if (!cells[i]) continue;
    const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, report.day_ids[i]);
    // Indexing the map creates the date if it is missing, so a hold outside the work days still
    // gets a line. Shoot days that share a date share one entry.
    if (day != nullptr) add_code(dates[day->date], *cells[i]);
  }
}

// 15000 basis points is a factor of 1.5, and 630 minutes splits into 10h 30m.
std::string overtime_text(const Tier& tier) {
  const std::uint32_t minutes = tier.starts_after_worked_minutes;
  return fmt::format("{}× after {}h {:02}m",
                     text::shortest_decimal(tier.multiplier_basis_points / 10000.0), minutes / 60,
                     minutes % 60);
}

}  // namespace

std::expected<DealMemo, PdfError> deal_memo_view(const Project& project,
                                                 std::string_view person_id) {
  const ProjectSnapshot& snapshot = project.snapshot();
  const Person* person = json::find_keyed<Person>(snapshot.people, person_id);
  if (person == nullptr)
    return std::unexpected(data_error(fmt::format("person {} was not found", person_id)));

  Assignments assigned;
  // Must run before the cast codes: this assignment overwrites the date's whole list.
  for (const Date& day : kelvo::reports::person_work_days(snapshot, person_id))
    assigned[day] = {"Assigned"};
  if (person->cast_element_id) add_cast_codes(snapshot, *person->cast_element_id, assigned);

  DealMemo view{.header = paperwork_header(project), .person = *person};
  for (const auto& [day, words] : assigned)
    view.dates.emplace_back(date(day), fmt::format("{}", fmt::join(words, " / ")));
  if (person->rate_cents) {
    view.rate = money::hundredths(*person->rate_cents);
    // The unit is printed untrimmed, and only beside a rate; a blank one adds no slash.
    if (person->rate_unit && !text::trim_white_space(*person->rate_unit).empty())
      *view.rate += " / " + *person->rate_unit;
  }
  if (const auto fee = kelvo::reports::rental::person_kit_fee_cents(snapshot.project, person_id))
    view.kit_fee = money::hundredths(static_cast<std::int64_t>(*fee));
  for (const Tier& tier : person->overtime) view.overtime.push_back(overtime_text(tier));
  if (person->deal_memo_date) view.memo_date = date(*person->deal_memo_date);
  return view;
}

}  // namespace paperwork

namespace builders {

std::expected<Bytes, PdfError> deal_memo(const Project& project, const request::DealMemo& request,
                                         const Printing& printing) {
  return print_view(project, printing, paperwork::deal_memo_view(project, request.person_id));
}

}  // namespace builders
}  // namespace kelvo::pdf
