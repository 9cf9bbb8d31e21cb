#include "parsers/script/pdf_text.hpp"

#include <fmt/format.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <iterator>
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

// Quarter turns clockwise with which the page is shown (its /Rotate).
int page_quarter_turns(const poppler::page& page) {
  switch (page.orientation()) {
    case poppler::page::landscape:
      return 1;
    case poppler::page::upside_down:
      return 2;
    case poppler::page::seascape:
      return 3;
    case poppler::page::portrait:
      break;
  }
  return 0;
}

// Where a box lies on the page (its size `width` by `height`, top-down)
// before the page is turned `turns` quarters clockwise for showing.
poppler::rectf unturned(const poppler::rectf& shown, int turns, double width, double height) {
  const double x = shown.x();
  const double y = shown.y();
  const double w = shown.width();
  const double h = shown.height();
  switch (turns) {
    case 1:
      return {y, height - x - w, h, w};
    case 2:
      return {width - x - w, height - y - h, w, h};
    case 3:
      return {width - y - h, x, h, w};
    default:
      return shown;
  }
}

// The text of a page read as it is shown, unless more of it stands upright
// in the page's own space: a viewer's "rotate and save" turns a page by its
// /Rotate entry alone, and its text still reads along the unturned page.
std::vector<TextItem> page_items(const poppler::page& page, std::uint32_t index,
                                 const std::vector<poppler::text_box>& boxes) {
  const int turns = page_quarter_turns(page);
  const poppler::rectf crop = page.page_rect(poppler::crop_box);
  const auto upright_count = [&](int rotation) {
    return std::count_if(boxes.begin(), boxes.end(),
                         [&](const poppler::text_box& box) { return box.rotation() == rotation; });
  };
  const bool undo = turns != 0 && upright_count(turns) > upright_count(0);
  const int view_turns = undo ? 0 : turns;
  // Upright and upside-down views keep the crop box's height; quarter turns
  // show its width as their height.
  const double height = view_turns % 2 == 1 ? crop.width() : crop.height();
  std::vector<TextItem> items;
  items.reserve(boxes.size());
  for (const poppler::text_box& box : boxes) {
    const poppler::rectf bounds =
        undo ? unturned(box.bbox(), turns, crop.width(), crop.height()) : box.bbox();
    const int rotation = ((box.rotation() - (undo ? turns : 0)) % 4 + 4) % 4;
    const poppler::byte_array utf8 = box.text().to_utf8();
    items.push_back({
        .text = std::string(utf8.begin(), utf8.end()),
        .page = index,
        .x = narrow(bounds.x()),
        .width = narrow(bounds.width()),
        .rotation = static_cast<float>(rotation * 90),
        .line_y = narrow(height - (bounds.y() + bounds.height())),
    });
  }
  return items;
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
    const std::vector<poppler::text_box> boxes = page->text_list();
    if (boxes.size() > max_text_items - items.size()) {
      return std::unexpected(
          fmt::format("The PDF holds more than {} pieces of text.", max_text_items));
    }
    std::vector<TextItem> shown = page_items(*page, static_cast<std::uint32_t>(index), boxes);
    items.insert(items.end(), std::make_move_iterator(shown.begin()),
                 std::make_move_iterator(shown.end()));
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
