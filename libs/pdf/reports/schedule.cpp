#include "pdf/reports/schedule.hpp"

#include "core/script/eighths.hpp"
#include "core/text/hex.hpp"

#include <algorithm>
#include <limits>

namespace kelvo::pdf::reports {

std::expected<std::string, PdfError> display_pages(std::uint64_t eighths) {
  if (eighths > std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(data_error("total page count exceeds the supported range"));
  }
  return text_form({.eighths = static_cast<std::uint32_t>(eighths)});
}

std::string sanitize_hex_color(std::string_view color) {
  if (color.size() == 7 && color.front() == '#' &&
      std::all_of(color.begin() + 1, color.end(), text::is_hex_digit)) {
    return std::string(color);
  }
  return std::string(blank_strip_color);
}

std::uint64_t scene_eighths(const ShootDay& day) {
  std::uint64_t total = 0;
  for (const ScheduleRow& row : day.rows) {
    if (const auto* scene = std::get_if<SceneRow>(&row)) total += scene->pages;
  }
  return total;
}

void PageTextCodec::write(std::uint32_t eighths, json::Sink& sink) {
  sink.string(text_form({.eighths = eighths}));
}

}  // namespace kelvo::pdf::reports
