// Web-tool results: the short list of labelled values a web tool hands
// over, its one JSON form, the check every result text passes, and the
// application-wide pending result that a deep link fills and the
// web-import page empties. The rows are never interpreted, only checked and
// handed to the interface to show and copy. `result` is pure; `Pending` is
// safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"

#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::web_import {

#define KELVO_WEB_TOOL(X)           \
  X(Sag, "sag")                     \
  X(Overtime, "overtime")           \
  X(AspectRatio, "aspect_ratio")    \
  X(Power, "power")                 \
  X(DepthOfField, "depth_of_field") \
  X(Storage, "storage")
enum class Tool : std::uint8_t { KELVO_WEB_TOOL(KELVO_ENUMERATOR) };

struct WebResult {
  std::uint8_t version = 0;
  Tool tool = Tool::Sag;
  std::vector<std::pair<std::string, std::string>> rows = {};  // label, value; display order
  friend bool operator==(const WebResult&, const WebResult&) = default;
};

// Longest result text read, in bytes.
inline constexpr std::size_t max_result_bytes = 4096;

// The result that `text` holds, checked: "The result file is too large."
// past 4096 bytes; the JSON reader's text for anything but one WebResult
// object (unknown, missing or repeated keys included); "Unsupported web tool
// result." for another version than 1, no rows or more than 20, or a label
// (80 bytes) or value (180 bytes) that is too long, blank or holds a control
// character. Labels and values are kept as written.
[[nodiscard]] std::expected<WebResult, std::string> result(std::string_view text);

// The newest result not taken yet; in memory only.
class Pending {
 public:
  // Keeps `result`, dropping any older one not taken.
  void put(WebResult result);
  // The kept result, leaving none.
  [[nodiscard]] std::optional<WebResult> take();

 private:
  std::mutex mutex_;  // held for the swap alone, never across a wait
  std::optional<WebResult> result_;
};

}  // namespace kelvo::desktop::web_import

template <>
struct kelvo::json::Describe<kelvo::desktop::web_import::Tool> {
  static constexpr std::string_view name = "Tool";
  static constexpr std::string_view module = "kelvo_desktop::web_import";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::desktop::web_import::Tool, KELVO_WEB_TOOL);
};
#undef KELVO_WEB_TOOL

template <>
struct kelvo::json::Describe<kelvo::desktop::web_import::WebResult> {
  using D = kelvo::desktop::web_import::WebResult;
  static constexpr std::string_view name = "WebResult";
  static constexpr std::string_view module = "kelvo_desktop::web_import";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &D::version),
      field("tool", &D::tool),
      field("rows", &D::rows),
  };
};
