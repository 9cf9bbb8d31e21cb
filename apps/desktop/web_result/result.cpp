/*
 * Turns result text into a checked WebResult, and holds one result between the thread that stores
 * it and the one that takes it. `result` goes by size, then JSON, then content, and the first step
 * that fails gives the error text. `supported` sees a value that already has the right types, so
 * it checks the version, the row count and the text of the rows.
 */
#include "desktop/web_result/result.hpp"

#include "core/json/json.hpp"
#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"

#include <cstddef>

namespace kelvo::desktop::web_import {
namespace {

constexpr std::uint8_t supported_version = 1;
constexpr std::size_t max_rows = 20;
constexpr std::size_t max_label_bytes = 80;
constexpr std::size_t max_value_bytes = 180;
constexpr std::string_view too_large = "The result file is too large.";
constexpr std::string_view unsupported = "Unsupported web tool result.";

// Within `limit` bytes, not blank and free of control characters; white
// space at the ends counts toward the limit and stays.
bool shown_as_written(std::string_view text, std::size_t limit) {
  if (text.size() > limit || text::is_blank(text)) return false;
  return text::each_character(text, [](char32_t c) { return !text::is_control_character(c); });
}

bool supported(const WebResult& read) {
  if (read.version != supported_version) return false;
  if (read.rows.empty() || read.rows.size() > max_rows) return false;
  for (const auto& [label, value] : read.rows) {
    if (!shown_as_written(label, max_label_bytes) || !shown_as_written(value, max_value_bytes)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::expected<WebResult, std::string> result(std::string_view text) {
  if (text.size() > max_result_bytes) return std::unexpected(std::string(too_large));
  auto read = json::from_text<WebResult>(text);
  if (!read) return std::unexpected(json::to_string(read.error()));
  if (!supported(*read)) return std::unexpected(std::string(unsupported));
  // `*read` is not a plain local name, so without the move the rows would be copied.
  return std::move(*read);
}

void Pending::put(WebResult result) {
  const std::lock_guard lock(mutex_);
  result_ = std::move(result);
}

std::optional<WebResult> Pending::take() {
  const std::lock_guard lock(mutex_);
  // A moved-from optional still counts as holding a value; putting nullopt in its place is what
  // makes the next take return none.
  return std::exchange(result_, std::nullopt);
}

}  // namespace kelvo::desktop::web_import
