#include "parsers/script/pdf_text.hpp"

#include <fmt/format.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <climits>
#include <exception>
#include <limits>
#include <memory>

namespace kelvo::parsers::pdf {
namespace {

// poppler reports every oddity of a damaged file on standard error; the
// reader's own error says what matters.
void quiet(const std::string&, void*) {}

void silence_poppler() {
  static const bool silenced = [] {
    poppler::set_debug_error_function(quiet, nullptr);
    return true;
  }();
  (void)silenced;
}

// A finite value past the range of float is out of range for the cast.
float narrow(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Upright pages and upside-down ones keep the crop box's height; pages
// turned a quarter show its width as their height.
double shown_height(const poppler::page& page) {
  const poppler::rectf crop = page.page_rect(poppler::crop_box);
  const poppler::page::orientation_enum orientation = page.orientation();
  const bool quarter_turn =
      orientation == poppler::page::landscape || orientation == poppler::page::seascape;
  return quarter_turn ? crop.width() : crop.height();
}

std::expected<std::vector<TextItem>, std::string> extract(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(INT_MAX))
    return std::unexpected("The file is too large.");
  const std::unique_ptr<poppler::document> document(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!document) return std::unexpected("The file is not a PDF, or it is damaged.");
  if (document->is_locked()) {
    return std::unexpected("The PDF is encrypted and cannot be opened without a password.");
  }
  const int pages = document->pages();
  if (pages < 0 || static_cast<std::uint32_t>(pages) > max_pages) {
    return std::unexpected(fmt::format("The PDF has more than {} pages.", max_pages));
  }
  std::vector<TextItem> items;
  for (int index = 0; index < pages; ++index) {
    const std::unique_ptr<poppler::page> page(document->create_page(index));
    if (!page) return std::unexpected(fmt::format("Page {} cannot be read.", index + 1));
    const double height = shown_height(*page);
    for (const poppler::text_box& box : page->text_list()) {
      if (items.size() == max_text_items) {
        return std::unexpected(
            fmt::format("The PDF holds more than {} pieces of text.", max_text_items));
      }
      const poppler::rectf bounds = box.bbox();
      const poppler::byte_array utf8 = box.text().to_utf8();
      items.push_back({
          .text = std::string(utf8.begin(), utf8.end()),
          .page = static_cast<std::uint32_t>(index),
          .x = narrow(bounds.x()),
          .width = narrow(bounds.width()),
          .rotation = static_cast<float>(box.rotation() * 90),
          .line_y = narrow(height - (bounds.y() + bounds.height())),
      });
    }
  }
  return items;
}

}  // namespace

std::expected<std::vector<TextItem>, std::string> extract_text_items(std::string_view bytes) {
  silence_poppler();
  try {
    return extract(bytes);
  } catch (const std::exception& error) {
    return std::unexpected(fmt::format("The PDF could not be read ({}).", error.what()));
  }
}

}  // namespace kelvo::parsers::pdf
