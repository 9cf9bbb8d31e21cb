// Cast names of a scheduling exchange resolved to cast elements of the
// project, for one import: a known name (trimmed, full Unicode upper case)
// keeps its element; a new one gets an element whose number is the one the
// exchange's metadata recorded for it, or the next number above every number
// the project holds that the metadata does not reserve. Built from the
// snapshot once; plain value, one import only.
#pragma once

#include "core/commands/command.hpp"
#include "core/mms_exchange/mms_metadata.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::imports {

class Cast {
 public:
  Cast(const ProjectSnapshot& snapshot, const std::optional<mms_exchange::MmsMetadata>& metadata);

  // The element id for `name`; a new element's SetElement joins `commands`.
  // Refuses with the sentence when the metadata's number disagrees with the
  // project or no number is left.
  [[nodiscard]] std::expected<std::string, std::string_view> resolve(
      std::string_view name, const std::optional<mms_exchange::MmsMetadata>& metadata,
      std::vector<Command>& commands);

 private:
  struct Known {
    std::string id;
    std::optional<std::uint32_t> number;
  };
  [[nodiscard]] std::expected<std::uint32_t, std::string_view> next_free();

  std::map<std::string, Known, std::less<>> names_;
  std::set<std::uint32_t> indexed_numbers_;  // the numbers of the entries of names_
  std::set<std::uint32_t> used_;
  std::uint32_t highest_ = 0;
};

}  // namespace kelvo::desktop::imports
