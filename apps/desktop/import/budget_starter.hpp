// Budget starters: a small JSON budget made by a web tool (groups of lines
// with a code, a description, a whole quantity and a rate in cents, and the
// declared total), turned into the budget edits that seed a new project.
// Every object refuses unknown keys; texts are trimmed and bounded; every
// product and the running sum are checked for overflow before they are
// used. Pure; safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::imports::budget_starter {

#define KELVO_BUDGET_STARTER_FORMAT(X) X(Budget)
enum class Format : std::uint8_t { KELVO_BUDGET_STARTER_FORMAT(KELVO_ENUMERATOR) };

struct Line {
  std::string code = {};
  std::string description = {};
  std::uint32_t quantity = 0;  // whole units
  std::int64_t rate_cents = 0;
};

struct Group {
  std::string name = {};
  std::vector<Line> lines = {};
};

struct Starter {
  std::uint8_t version = 0;
  Format format = Format::Budget;
  std::string title = {};
  std::int64_t total_cents = 0;
  std::vector<Group> groups = {};
};

// `value` trimmed, when it keeps 1 to `limit` bytes and no control character.
[[nodiscard]] std::expected<std::string, std::string_view> text(std::string_view value,
                                                                std::size_t limit);

// The starter read from `document` and checked, as the edits that seed it:
// per group its Group edit, then per line its Account and Line edits.
[[nodiscard]] std::expected<std::vector<Command>, std::string> commands(std::string_view document);

}  // namespace kelvo::desktop::imports::budget_starter

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::budget_starter::Format> {
  static constexpr std::string_view name = "BudgetStarterFormat";
  static constexpr std::string_view module = "kelvo_desktop::web_import::budget_starter";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::desktop::imports::budget_starter::Format,
                                                    KELVO_BUDGET_STARTER_FORMAT);
};
#undef KELVO_BUDGET_STARTER_FORMAT

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::budget_starter::Line> {
  using D = kelvo::desktop::imports::budget_starter::Line;
  static constexpr std::string_view name = "BudgetStarterLine";
  static constexpr std::string_view module = "kelvo_desktop::web_import::budget_starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("code", &D::code),
      field("description", &D::description),
      field("quantity", &D::quantity),
      field("rate_cents", &D::rate_cents),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::budget_starter::Group> {
  using D = kelvo::desktop::imports::budget_starter::Group;
  static constexpr std::string_view name = "BudgetStarterGroup";
  static constexpr std::string_view module = "kelvo_desktop::web_import::budget_starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("name", &D::name),
      field("lines", &D::lines),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::budget_starter::Starter> {
  using D = kelvo::desktop::imports::budget_starter::Starter;
  static constexpr std::string_view name = "BudgetStarter";
  static constexpr std::string_view module = "kelvo_desktop::web_import::budget_starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &D::version),         field("format", &D::format), field("title", &D::title),
      field("total_cents", &D::total_cents), field("groups", &D::groups),
  };
};
