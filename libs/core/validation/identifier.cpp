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
  if (text::is_blank(text) || holds_nul(text)) return refuse(Refusal::BlankIdentifier);
  return {};
}

Validated optional_id(const std::optional<std::string>& text) {
  return text ? identifier(*text) : Validated{};
}

Validated required_text(std::string_view text) {
  if (text::is_blank(text) || holds_nul(text)) return refuse(Refusal::BlankText);
  return {};
}

Validated not_blank(std::string_view text, Refusal refusal) {
  if (text::is_blank(text)) return refuse(refusal);
  return {};
}

Validated schedule_label(std::string_view text) {
  const bool well_formed = !text.empty() && text::trim_white_space(text).size() == text.size() &&
                           text::character_count(text) <= max_label_characters &&
                           text::each_character(text, [](char32_t c) { return !is_control(c); });
  if (!well_formed) return refuse(Refusal::ScheduleLabel);
  return {};
}

Validated finite_positive(double value) {
  if (!std::isfinite(value) || !(value > 0)) return refuse(Refusal::NotFinitePositive);
  return {};
}

Validated unique_ids(std::span<const std::string> ids, Refusal repeat) {
  std::unordered_set<std::string_view> seen;
  for (const std::string& id : ids) {
    if (auto valid = identifier(id); !valid) return valid;
    if (!seen.insert(id).second) return refuse(repeat);
  }
  return {};
}

}  // namespace kelvo::validation
