// The layout of an imported budget table: which column plays which role
// (`BudgetColumns`), and that layout anchored to a sheet and a header row
// (`BudgetColumnMapping`). Roles are recognised from headings reduced to
// their ASCII letters and digits, lower-cased ("Unit Cost ($)" is
// "unitcost"). Both records travel to the import preview and back as JSON.
// Pure; safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::budget_import {

// Column positions count a row's cells from 0.
struct BudgetColumns {
  std::uint32_t description = 0;
  std::optional<std::uint32_t> account = {};
  std::optional<std::uint32_t> quantity = {};
  std::optional<std::uint32_t> unit = {};
  std::optional<std::uint32_t> rate = {};
  std::optional<std::uint32_t> total = {};
  std::optional<std::uint32_t> multiplier = {};  // the column headed X
  std::optional<std::uint32_t> fringe = {};
  bool fringe_is_percent = false;  // even where a cell has no "%" sign

  // The roles found in one row of headings; none when the row has no
  // description heading or neither a rate nor a total heading.
  [[nodiscard]] static std::optional<BudgetColumns> detect(std::span<const std::string> cells);

  // Whether the layout can read a row of `column_count` cells: a rate or
  // total column is set, every set position is in range, no two roles share
  // a position.
  [[nodiscard]] bool valid(std::size_t column_count) const;

  friend bool operator==(const BudgetColumns&, const BudgetColumns&) = default;
};

struct BudgetColumnMapping {
  std::optional<std::string> sheet = {};   // none for a CSV file
  std::uint32_t header_row = 0;            // worksheet row number, or CSV line number
  std::vector<std::string> headings = {};  // the header cells as read
  BudgetColumns columns = {};
  friend bool operator==(const BudgetColumnMapping&, const BudgetColumnMapping&) = default;
};

// A heading's keyword form: its ASCII letters and digits, A to Z lower-cased.
[[nodiscard]] std::string normalised_heading(std::string_view heading);

}  // namespace kelvo::parsers::budget_import

template <>
struct kelvo::json::Describe<kelvo::parsers::budget_import::BudgetColumns> {
  using C = kelvo::parsers::budget_import::BudgetColumns;
  static constexpr std::string_view name = "BudgetColumns";
  static constexpr std::string_view module = "kelvo_parsers::budget_import::mapping";
  static constexpr auto fields = std::tuple{
      field("description", &C::description),
      field("account", &C::account),
      field("quantity", &C::quantity),
      field("unit", &C::unit),
      field("rate", &C::rate),
      field("total", &C::total),
      field("multiplier", &C::multiplier),
      field("fringe", &C::fringe),
      field("fringe_is_percent", &C::fringe_is_percent).with_default(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::parsers::budget_import::BudgetColumnMapping> {
  using M = kelvo::parsers::budget_import::BudgetColumnMapping;
  static constexpr std::string_view name = "BudgetColumnMapping";
  static constexpr std::string_view module = "kelvo_parsers::budget_import::mapping";
  static constexpr auto fields = std::tuple{
      field("sheet", &M::sheet),
      field("header_row", &M::header_row),
      field("headings", &M::headings).with_default(),
      field("columns", &M::columns),
  };
};
