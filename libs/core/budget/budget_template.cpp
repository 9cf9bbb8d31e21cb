#include "core/budget/budget_template.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <string>

namespace kelvo {
namespace {

constexpr TemplateGroupRow aicp_groups[] = {
    {"production", "Production"},
    {"director", "Director and creative fees"},
    {"talent", "Talent"},
    {"fees", "Production fee and insurance"},
};
constexpr TemplateGroupRow indie_groups[] = {
    {"above-the-line", "Above the line"},
    {"production", "Production"},
    {"post", "Post"},
    {"other", "Other"},
};
constexpr TemplateGroupRow music_video_groups[] = {
    {"production", "Production"},
    {"post", "Post"},
    {"other", "Other"},
};
constexpr TemplateGroupRow vertical_groups[] = {
    {"series-prep", "Series development and prep"},
    {"episode-production", "Episode production"},
    {"episode-post", "Episode post-production"},
    {"series-delivery", "Series delivery and overhead"},
};
constexpr TemplateGroupRow no_template_groups[] = {default_group_row};

// The first digit of a code of exactly `length` ASCII digits.
std::optional<char> leading_digit(std::string_view code, std::size_t length) {
  if (code.size() != length) return std::nullopt;
  if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return code.front();
}

std::optional<std::string_view> aicp_group(std::string_view code) {
  const std::string upper = text::to_ascii_upper(code);
  if (upper.size() == 1) {
    const char letter = upper.front();
    if (letter >= 'A' && letter <= 'K') return "production";
    if (letter == 'L') return "director";
    if (letter == 'M') return "talent";
    return std::nullopt;
  }
  if (upper == "FEE" || upper == "INS") return "fees";
  return std::nullopt;
}

std::optional<std::string_view> indie_group(std::string_view code) {
  const auto digit = leading_digit(code, 4);
  if (!digit || *digit == '0') return std::nullopt;
  if (*digit == '1') return "above-the-line";
  if (*digit == '2') return "production";
  if (*digit == '3') return "post";
  return "other";
}

std::optional<std::string_view> music_video_group(std::string_view code) {
  const auto digit = leading_digit(code, 3);
  if (!digit || *digit == '0') return std::nullopt;
  if (*digit <= '3') return "production";
  if (*digit == '4') return "post";
  return "other";
}

std::optional<std::string_view> vertical_group(std::string_view code) {
  const auto digit = leading_digit(code, 4);
  if (!digit) return std::nullopt;
  switch (*digit) {
    case '1':
      return "series-prep";
    case '2':
      return "episode-production";
    case '3':
      return "episode-post";
    case '4':
      return "series-delivery";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::span<const TemplateGroupRow> template_group_rows(std::optional<BudgetTemplate> layout) {
  if (!layout) return no_template_groups;
  switch (*layout) {
    case BudgetTemplate::AicpCommercial:
      return aicp_groups;
    case BudgetTemplate::IndieNarrative:
      return indie_groups;
    case BudgetTemplate::MusicVideoOrShort:
      return music_video_groups;
    case BudgetTemplate::VerticalMicrodrama:
      return vertical_groups;
  }
  return no_template_groups;
}

std::optional<std::string_view> group_for(BudgetTemplate layout, std::string_view code) {
  const std::string_view trimmed = text::trim_white_space(code);
  switch (layout) {
    case BudgetTemplate::AicpCommercial:
      return aicp_group(trimmed);
    case BudgetTemplate::IndieNarrative:
      return indie_group(trimmed);
    case BudgetTemplate::MusicVideoOrShort:
      return music_video_group(trimmed);
    case BudgetTemplate::VerticalMicrodrama:
      return vertical_group(trimmed);
  }
  return std::nullopt;
}

}  // namespace kelvo
