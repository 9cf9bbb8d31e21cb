// The budget document's view: the evaluated budget of a snapshot as
// finished text (amounts and quantities through `hundredths`), a top sheet
// of accounts by (code, id), each account's lines in display order and the
// dated shoot and prep quantities of every line, and the contingency and
// total of the budget summary.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/reports/schedule.hpp"

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::pdf::budget {

struct Line {
  std::string description = {};
  std::string quantity = {};
  std::optional<std::string> split = {};  // "{} shoot · {} prep" with dated quantities only
  std::string rate = {};                  // after the multiplier
  std::vector<std::string> amounts = {};
};

struct Account {
  std::string code = {};
  std::string name = {};
  std::vector<std::string> amounts = {};
  std::vector<Line> lines = {};
};

struct DatedEntry {
  std::string account = {};  // the line's account code
  std::string description = {};
  std::string date = {};   // "2025-03-04"
  std::string phase = {};  // "Shoot" or "Prep"
  std::string quantity = {};
};

// The contingency under the top sheet and the total with it, the budget
// summary's own figures: the top sheet's total is their subtotal.
struct Contingency {
  std::string rate = {};  // "10.00" percent
  std::string amount = {};
  std::string total = {};
};

// What one part of a long budget prints; the defaults print the whole.
struct Part {
  bool top_sheet = true;     // the top sheet, of all of `accounts`
  bool lines = true;         // the lines of `accounts`
  bool detail_title = true;  // the "Account detail" title before the first account
  bool opens = true;         // the first table's title (not: it goes on from the part before)
  bool closes = true;        // the last table's foot (not: it goes on in the next part)
};

struct View {
  std::string production = {};
  std::string currency = {};
  reports::Revision revision = {};
  std::vector<Account> accounts = {};
  std::vector<DatedEntry> dated = {};
  std::vector<std::string> total = {};
  std::optional<Contingency> contingency = {};  // none at a rate of 0
  Part part = {};
};

// Data with the budget error's sentence when the budget does not evaluate.
[[nodiscard]] std::expected<View, PdfError> budget_view(const ProjectSnapshot& snapshot,
                                                        reports::Revision revision);

}  // namespace kelvo::pdf::budget

template <>
struct kelvo::json::Describe<kelvo::pdf::budget::Line> {
  static constexpr std::string_view name = "BudgetLine";
  static constexpr std::string_view module = "kelvo_pdf::project::budget";
  static constexpr auto fields = std::tuple{
      field("description", &pdf::budget::Line::description),
      field("quantity", &pdf::budget::Line::quantity),
      field("split", &pdf::budget::Line::split),
      field("rate", &pdf::budget::Line::rate),
      field("amounts", &pdf::budget::Line::amounts),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::budget::Account> {
  static constexpr std::string_view name = "BudgetAccount";
  static constexpr std::string_view module = "kelvo_pdf::project::budget";
  static constexpr auto fields = std::tuple{
      field("code", &pdf::budget::Account::code),
      field("name", &pdf::budget::Account::name),
      field("amounts", &pdf::budget::Account::amounts),
      field("lines", &pdf::budget::Account::lines),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::budget::DatedEntry> {
  static constexpr std::string_view name = "DatedEntry";
  static constexpr std::string_view module = "kelvo_pdf::project::budget";
  static constexpr auto fields = std::tuple{
      field("account", &pdf::budget::DatedEntry::account),
      field("description", &pdf::budget::DatedEntry::description),
      field("date", &pdf::budget::DatedEntry::date),
      field("phase", &pdf::budget::DatedEntry::phase),
      field("quantity", &pdf::budget::DatedEntry::quantity),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::budget::Contingency> {
  static constexpr std::string_view name = "BudgetContingency";
  static constexpr std::string_view module = "kelvo_pdf::project::budget";
  static constexpr auto fields = std::tuple{
      field("rate", &pdf::budget::Contingency::rate),
      field("amount", &pdf::budget::Contingency::amount),
      field("total", &pdf::budget::Contingency::total),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::budget::Part> {
  static constexpr std::string_view name = "BudgetPart";
  static constexpr std::string_view module = "kelvo_pdf::project::budget";
  static constexpr auto fields = std::tuple{
      field("top_sheet", &pdf::budget::Part::top_sheet),
      field("lines", &pdf::budget::Part::lines),
      field("detail_title", &pdf::budget::Part::detail_title),
      field("opens", &pdf::budget::Part::opens),
      field("closes", &pdf::budget::Part::closes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::budget::View> {
  static constexpr std::string_view name = "BudgetView";
  static constexpr std::string_view module = "kelvo_pdf::project::budget";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::budget::View::production),
      field("currency", &pdf::budget::View::currency),
      field("revision", &pdf::budget::View::revision),
      field("accounts", &pdf::budget::View::accounts),
      field("dated", &pdf::budget::View::dated),
      field("total", &pdf::budget::View::total),
      field("contingency", &pdf::budget::View::contingency),
      field("part", &pdf::budget::View::part),
  };
};
