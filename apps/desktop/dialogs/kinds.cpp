/*
 * Holds the table behind the file panels and the two path helpers the commands use. The title and
 * the filter of an OpenKind come from one row built by open_row, so they cannot drift apart, while
 * a SaveKind maps straight to its extension. Nothing here keeps state or touches the disk.
 */
#include "desktop/dialogs/kinds.hpp"

#include "core/text/utf8.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"

#include <algorithm>
#include <cctype>

namespace kelvo::desktop {
namespace {

struct OpenRow {
  std::string_view title;
  std::string_view filter;  // empty: no filter
  std::vector<std::string> extensions;
};

// Every image kind the asset import reads.
std::vector<std::string> image_extensions() { return {"png", "jpg", "jpeg", "gif", "webp"}; }

// The final extension of the script-starter suffix, which the script
// filter must let through.
std::string starter_extension() {
  // Taking the text after the last dot gives "json": a file dialog filter matches the final
  // extension, not the whole suffix.
  constexpr std::string_view starter_suffix = ".script-starter.json";
  return std::string(starter_suffix.substr(starter_suffix.rfind('.') + 1));
}

// The switch has no default, so a compiler can warn when a new kind lacks a row. A value outside
// the enum gets an empty row: no title and no filter.
OpenRow open_row(OpenKind kind) {
  switch (kind) {
    case OpenKind::Project:
      return {"Open project", {}, {}};
    case OpenKind::Script:
      return {"Import script", "Script", {"fdx", "fountain", "pdf", starter_extension()}};
    case OpenKind::PeopleCsv:
      return {"Import contacts", "CSV", {"csv"}};
    case OpenKind::BudgetImport:
      return {"Import budget", "Budget", {"csv", "xlsx"}};
    case OpenKind::MmsSex:
      return {"Import scheduling exchange", "Scheduling exchange", {"sex"}};
    case OpenKind::RoomPlan:
      return {"Import RoomPlan scan", "RoomPlan scan", {"json"}};
    case OpenKind::SetProgress:
      return {"Import set progress", "Set progress JSON", {"json"}};
    case OpenKind::Rolodex:
      return {"Import crew rolodex", "Rolodex JSON", {"json"}};
    case OpenKind::Image:
      return {"Add image", "Image", image_extensions()};
    case OpenKind::Receipt: {
      // Starts from the image list, so an image type added there is offered for receipts as well.
      auto extensions = image_extensions();
      extensions.emplace_back("pdf");
      return {"Attach receipt", "Receipt", std::move(extensions)};
    }
  }
  return {};
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // The sizes are compared first, so "xls" never matches "xlsx".
  return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The row is a temporary, but its title views a string literal and so stays valid after the row is
// gone. A title built at run time would dangle here.
std::string_view panel_title(OpenKind kind) { return open_row(kind).title; }

PanelMode panel_mode(OpenKind kind) {
  return kind == OpenKind::Project ? PanelMode::Folder : PanelMode::File;
}

std::vector<PanelFilter> filters(OpenKind kind) {
  OpenRow row = open_row(kind);
  if (row.filter.empty()) return {};
  return {PanelFilter{.name = std::string(row.filter), .extensions = std::move(row.extensions)}};
}

std::string_view extension(SaveKind kind) {
  switch (kind) {
    case SaveKind::Pdf:
      return "pdf";
    case SaveKind::Xlsx:
      return "xlsx";
    case SaveKind::Csv:
      return "csv";
    case SaveKind::Html:
      return "html";
    case SaveKind::Fdx:
      return "fdx";
    case SaveKind::MmsSex:
      return "sex";
    case SaveKind::Ale:
      return "ale";
    case SaveKind::Zip:
      return "zip";
    case SaveKind::Rolodex:
      return "json";
    case SaveKind::Project:
      return "kelvo";
  }
  return {};
}

std::filesystem::path append_extension(const std::filesystem::path& name, std::string_view wanted) {
  const std::string& text = name.native();
  // For "Day 3.PDF" the dot is at 5 and the own extension is "PDF", which matches "pdf" and keeps
  // the name. For "report." the own extension is empty, matches nothing, and the result is
  // "report..pdf".
  const std::size_t dot = text.rfind('.');
  // No dot, a leading dot only, and ".." carry no extension.
  const bool has_extension = dot != std::string::npos && dot != 0 && text != "..";
  if (has_extension) {
    const std::string_view own = std::string_view(text).substr(dot + 1);
    if (text::is_valid_utf8(own) && equal_ignoring_ascii_case(own, wanted)) return name;
  }
  // Joined as text because replace_extension would turn "budget.xls" into "budget.xlsx" and lose
  // part of the name.
  return std::filesystem::path(text + "." + std::string(wanted));
}

std::expected<std::string, std::string> path_string(std::filesystem::path path) {
  if (!text::is_valid_utf8(path.native())) return refuse(Refusal::ChosenPathNotUnicode);
  return std::string(path.native());
}

}  // namespace kelvo::desktop
