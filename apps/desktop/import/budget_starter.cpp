/*
 * Parses a small JSON budget and returns the edits that build it, or the first refusal as an owned
 * sentence. commands runs the whole-document checks first (size, JSON, version, title, shape),
 * then walks groups and lines once, validating each line just before it appends that line's edits.
 * Ids are made from positions, so the edits can name each other before anything is stored. The
 * declared total is compared last, and a refusal at any point discards the edits gathered so far.
 */
#include "desktop/import/budget_starter.hpp"

#include "core/call_sheet_starter/call_sheet_starter.hpp"
#include "core/json/json.hpp"
#include "core/text/white_space.hpp"
#include "desktop/ipc/refusal.hpp"

#include <fmt/format.h>

#include <limits>
#include <utility>

namespace kelvo::desktop::imports::budget_starter {
namespace {

constexpr std::size_t max_budget_starter_bytes = 65'536;
constexpr std::size_t max_groups = 32;
constexpr std::size_t max_lines = 200;
constexpr std::int64_t max_amount = 999'999'999'999'999;

Command edit(BudgetEdit value) { return Command{command::EditBudget{.edit = std::move(value)}}; }

std::unexpected<std::string> refused(Refusal refusal) {
  return std::unexpected(std::string(to_string(refusal)));
}

// Counts lines over all groups together: 32 groups are allowed, but with 200 lines between them,
// not 200 each. A group without lines is refused too, so each group that passes yields at least
// one account.
std::expected<void, std::string> check_shape(const Starter& starter) {
  std::size_t lines = 0;
  for (const Group& group : starter.groups) {
    if (group.lines.empty()) return refused(Refusal::BudgetStarterShape);
    lines += group.lines.size();
  }
  if (starter.groups.empty() || starter.groups.size() > max_groups || lines > max_lines) {
    return refused(Refusal::BudgetStarterShape);
  }
  return {};
}

}  // namespace

// Trims before measuring, so white space at the ends doesn't count towards the limit. In the body,
// text:: still means the namespace, because the lookup of a name before :: ignores functions.
std::expected<std::string, std::string_view> text(std::string_view value, std::size_t limit) {
  const std::string_view trimmed = text::trim_white_space(value);
  if (!valid_text(trimmed, limit)) return std::unexpected(to_string(Refusal::BudgetStarterText));
  return std::string(trimmed);
}

std::expected<std::vector<Command>, std::string> commands(std::string_view document) {
  if (document.size() > max_budget_starter_bytes) return refused(Refusal::BudgetStarterTooLarge);
  auto starter = json::from_text<Starter>(document);
  if (!starter) return std::unexpected(json::to_string(starter.error()));
  if (starter->version != 1) return refused(Refusal::BudgetStarterVersion);
  if (auto title = text(starter->title, 200); !title)
    return std::unexpected(std::string(title.error()));
  if (auto shape = check_shape(*starter); !shape) return std::unexpected(shape.error());
  std::vector<Command> edits;
  std::int64_t sum = 0;
  for (std::size_t g = 0; g < starter->groups.size(); ++g) {
    const Group& group = starter->groups[g];
    auto name = text(group.name, 100);
    if (!name) return std::unexpected(std::string(name.error()));
    std::string group_id = fmt::format("group-{}", g);
    edits.push_back(edit(
        budget_edit::Group{{.id = group_id,
                            .value = BudgetGroup{.name = std::move(*name),
                                                 .position = static_cast<std::uint32_t>(g)}}}));
    for (std::size_t l = 0; l < group.lines.size(); ++l) {
      const Line& line = group.lines[l];
      auto code = text(line.code, 24);
      if (!code) return std::unexpected(std::string(code.error()));
      auto description = text(line.description, 160);
      if (!description) return std::unexpected(std::string(description.error()));
      // line.quantity * 100 below is 32-bit arithmetic, so the quantity may be at most 42,949,672:
      // times 100 that is 4,294,967,200, which still fits.
      if (line.quantity == 0 || line.quantity > std::numeric_limits<std::uint32_t>::max() / 100) {
        return refused(Refusal::BudgetStarterQuantity);
      }
      std::int64_t amount = 0;
      // A negative rate shows up as a negative product and is refused; a rate of zero passes.
      if (__builtin_mul_overflow(static_cast<std::int64_t>(line.quantity), line.rate_cents,
                                 &amount) ||
          amount < 0 || amount > max_amount) {
        return refused(Refusal::BudgetStarterAmount);
      }
      sum += amount;  // both at most max_amount: no overflow
      if (sum > max_amount) return refused(Refusal::BudgetStarterAmount);
      std::string account_id = fmt::format("account-{}-{}", g, l);
      // The description is copied here because the Line edit below moves it. The account goes in
      // ahead of its line, which refers to it by id.
      edits.push_back(edit(budget_edit::Account{{.id = account_id,
                                                 .value = BudgetAccount{.code = std::move(*code),
                                                                        .name = *description,
                                                                        .fringe_ids = {},
                                                                        .group_id = group_id}}}));
      edits.push_back(
          edit(budget_edit::Line{{.id = fmt::format("line-{}-{}", g, l),
                                  .value = BudgetLine{.account_id = std::move(account_id),
                                                      .description = std::move(*description),
                                                      .quantity_hundredths = line.quantity * 100,
                                                      .rate_cents = line.rate_cents,
                                                      .unit = BudgetUnit::Each}}}));
    }
  }
  // Two units at 500 cents and one at 250 need a declared total of exactly 1250.
  if (sum != starter->total_cents) return refused(Refusal::BudgetStarterTotal);
  return edits;
}

}  // namespace kelvo::desktop::imports::budget_starter
