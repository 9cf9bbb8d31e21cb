#include "core/validation/identifier.hpp"

#include "core/text/white_space.hpp"

#include <cmath>
#include <unordered_set>

namespace kelvo::validation {
namespace {

constexpr std::size_t max_label_characters = 80;

[[nodiscard]] bool holds_nul(std::string_view text) {
  return text.find('\0') != std::string_view::npos;
}

[[nodiscard]] bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

Validated identifier(std::string_view text) {
  if (text::is_blank(text) || holds_nul(text)) return refuse("Expected a nonempty identifier.");
  return {};
}

Validated optional_id(const std::optional<std::string>& text) {
  return text ? identifier(*text) : Validated{};
}

Validated required_text(std::string_view text) {
  if (text::is_blank(text) || holds_nul(text)) return refuse("Expected nonempty text.");
  return {};
}

Validated not_blank(std::string_view text, std::string_view sentence) {
  if (text::is_blank(text)) return refuse(sentence);
  return {};
}

Validated schedule_label(std::string_view text) {
  const bool well_formed = !text.empty() && text::trim_white_space(text).size() == text.size() &&
                           text::character_count(text) <= max_label_characters &&
                           text::each_character(text, [](char32_t c) { return !is_control(c); });
  if (!well_formed)
    return refuse("Enter a nonblank unit or episode label of at most 80 characters.");
  return {};
}

Validated finite_positive(double value) {
  if (!std::isfinite(value) || !(value > 0))
    return refuse("Expected a finite positive measurement.");
  return {};
}

Validated unique_ids(std::span<const std::string> ids, std::string_view repeat_sentence) {
  std::unordered_set<std::string_view> seen;
  for (const std::string& id : ids) {
    if (auto valid = identifier(id); !valid) return valid;
    if (!seen.insert(id).second) return refuse(repeat_sentence);
  }
  return {};
}

}  // namespace kelvo::validation
