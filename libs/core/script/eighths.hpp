// Page lengths in eighths of a page, and their display text.
// Plain values; every function here is pure and safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstdint>
#include <string>

namespace kelvo {

inline constexpr std::uint32_t eighths_per_page = 8;

struct PageLength {
  std::uint32_t eighths = 0;
  bool manual = false;  // set by a person; a length estimated from the text carries false
  friend bool operator==(const PageLength&, const PageLength&) = default;
};

// "0", "3/8", "2", "1 3/8": whole pages, then eighths, never reduced; the
// manual flag never shows.
[[nodiscard]] std::string text_form(PageLength length);

// The same text for a sum of page lengths, of any size.
[[nodiscard]] std::string page_text(std::uint64_t eighths);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::PageLength> {
  static constexpr std::string_view name = "PageLength";
  static constexpr std::string_view module = "kelvo_core::rules::eighths";
  static constexpr auto fields = std::tuple{
      field("eighths", &PageLength::eighths),
      field("manual", &PageLength::manual),
  };
};
