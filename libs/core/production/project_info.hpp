// The project header: its id, title, production company, region preset,
// active script revision and the free settings value (normally an object of
// named settings). ProjectInfo is the read form kept in the snapshot;
// ProjectDetails is the editable part carried whole by every header or
// settings edit, never as a patch. Neither record checks its content.
// Plain values; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"

#include <optional>
#include <string>

namespace kelvo {

struct ProjectInfo {
  std::string id = {};
  std::string title = {};
  std::string prodco = {};  // may be empty
  std::string region_preset = {};
  // Changed only by setting the active revision, never by a details edit.
  std::optional<std::string> active_revision = {};
  json::Value settings = {};
  friend bool operator==(const ProjectInfo&, const ProjectInfo&) = default;
};

struct ProjectDetails {
  std::string title = {};
  std::string prodco = {};
  std::string region_preset = {};
  json::Value settings = {};
  friend bool operator==(const ProjectDetails&, const ProjectDetails&) = default;
};

// The details an edit of the header starts from: `info` without its id and
// active revision.
[[nodiscard]] ProjectDetails details_of(const ProjectInfo& info);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ProjectInfo> {
  static constexpr std::string_view name = "ProjectInfo";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("id", &ProjectInfo::id),
      field("title", &ProjectInfo::title),
      field("prodco", &ProjectInfo::prodco),
      field("region_preset", &ProjectInfo::region_preset),
      field("active_revision", &ProjectInfo::active_revision),
      field("settings", &ProjectInfo::settings),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ProjectDetails> {
  static constexpr std::string_view name = "ProjectDetails";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("title", &ProjectDetails::title),
      field("prodco", &ProjectDetails::prodco),
      field("region_preset", &ProjectDetails::region_preset),
      field("settings", &ProjectDetails::settings),
  };
};
