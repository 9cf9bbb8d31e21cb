// The frame of a budget: accounts of the chart of accounts, the ordered
// groups they are filed in, named variables in hundredths and payroll fringes
// in basis points. Each lives under its id in one map of the Budget and does
// not repeat the id. The records hold any value of their fields; evaluation
// and the command checks judge them.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct BudgetAccount {
  std::string code = {};  // lines are listed in code order
  std::string name = {};
  std::vector<std::string> fringe_ids = {};  // inherited by lines without their own
  std::optional<std::string> group_id = {};  // absent on budgets older than groups
  friend bool operator==(const BudgetAccount&, const BudgetAccount&) = default;
};

struct BudgetGroup {
  std::string name = {};
  std::uint32_t position = 0;  // groups sort by position, then id
  friend bool operator==(const BudgetGroup&, const BudgetGroup&) = default;
};

struct BudgetVariable {
  std::string name = {};
  std::uint32_t hundredths = 0;  // 150 = 1.5
  friend bool operator==(const BudgetVariable&, const BudgetVariable&) = default;
};

struct BudgetFringe {
  std::string name = {};
  std::uint32_t basis_points = 0;  // 10,000 = 100 %
  friend bool operator==(const BudgetFringe&, const BudgetFringe&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::BudgetAccount> {
  static constexpr std::string_view name = "BudgetAccount";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("code", &BudgetAccount::code),
      field("name", &BudgetAccount::name),
      field("fringe_ids", &BudgetAccount::fringe_ids),
      field("group_id", &BudgetAccount::group_id)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none")
          .documented(" Absent on older budgets; reading a budget files it by its code."),
  };
};

template <>
struct kelvo::json::Describe<kelvo::BudgetGroup> {
  static constexpr std::string_view name = "BudgetGroup";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr std::string_view doc =
      " An ordered section of accounts, such as Above the line.";
  static constexpr auto fields = std::tuple{
      field("name", &BudgetGroup::name),
      field("position", &BudgetGroup::position).documented(" Groups sort by position, then id."),
  };
};

template <>
struct kelvo::json::Describe<kelvo::BudgetVariable> {
  static constexpr std::string_view name = "BudgetVariable";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("name", &BudgetVariable::name),
      field("hundredths", &BudgetVariable::hundredths),
  };
};

template <>
struct kelvo::json::Describe<kelvo::BudgetFringe> {
  static constexpr std::string_view name = "BudgetFringe";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("name", &BudgetFringe::name),
      field("basis_points", &BudgetFringe::basis_points),
  };
};
