// The read-only screenplay queries: the whole script laid out on printed
// pages, and where a name or an element's name is written or an element is
// tagged. Each reads one snapshot under the session lock and answers from
// it after the lock is released; nothing is cached between calls.
#pragma once

#include "core/json/json.hpp"
#include "core/reports/occurrences.hpp"
#include "core/rules/pagination.hpp"
#include "desktop/ipc/command.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::imports {

struct ScriptPagination {
  std::optional<ScriptPage> last_page = {};  // none without scenes
  bool estimated = false;
  std::vector<std::pair<std::string, std::vector<ScriptLine>>> scenes = {};
  friend bool operator==(const ScriptPagination&, const ScriptPagination&) = default;
};

// Every scene in snapshot order, omitted ones too, on one running page count.
[[nodiscard]] ScriptPagination script_pagination(const ProjectSnapshot& snapshot);

[[nodiscard]] Answer<ScriptPagination> get_script_pagination(App& app);
[[nodiscard]] Answer<std::vector<reports::ElementOccurrence>> get_element_occurrences(
    App& app, std::string element_id);
[[nodiscard]] Answer<std::vector<reports::ElementMention>> find_element_mentions(
    App& app, std::string element_id);
[[nodiscard]] Answer<std::vector<reports::ElementMention>> find_name_mentions(App& app,
                                                                              std::string name);

}  // namespace kelvo::desktop::imports

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::ScriptPagination> {
  using P = kelvo::desktop::imports::ScriptPagination;
  static constexpr std::string_view name = "ScriptPagination";
  static constexpr std::string_view module = "kelvo_desktop::script_ipc";
  static constexpr auto fields = std::tuple{
      field("last_page", &P::last_page),
      field("estimated", &P::estimated).documented(" At least one line is on an estimated page."),
      field("scenes", &P::scenes),
  };
};
