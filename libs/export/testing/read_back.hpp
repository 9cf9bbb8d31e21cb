// Test support: a written workbook read back, cells through our XLSX
// reader, and formulas, number formats and page settings straight from
// the sheet XML.
#pragma once

#include "parsers/xlsx/workbook.hpp"
#include "parsers/xlsx/zip_archive.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::exports::testing {

// 512 MiB. Code that hands it to the archive copies it into a local first, so each read starts
// from the full amount.
inline constexpr std::uint64_t read_allowance = 512ULL << 20U;

// Opens the workbook once and parses sheet XML on demand. Bytes that do not open as a workbook, or
// a sheet that cannot be read, abort the test program, while a missing cell, attribute or style
// gives empty text.
class ReadBack {
 public:
  explicit ReadBack(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
    // Opens the member, since the parameter has already been moved from.
    auto archive = parsers::xlsx::ZipArchive::open(bytes_);
    if (!archive) std::abort();
    archive_ = std::make_unique<parsers::xlsx::ZipArchive>(std::move(*archive));
    auto workbook = parsers::xlsx::Workbook::open(*archive_, read_allowance);
    if (!workbook) std::abort();
    workbook_ = std::make_unique<parsers::xlsx::Workbook>(std::move(*workbook));
    std::uint64_t allowance = read_allowance;
    auto styles = archive_->read("xl/styles.xml", allowance);
    // Without a styles part the document stays empty, and number_format then gives empty text for
    // each cell.
    if (styles) styles_.load_string(styles->c_str());
  }

  [[nodiscard]] std::vector<std::string> sheet_names() const { return workbook_->sheet_names(); }

  // The cells of a sheet by their A1 reference.
  [[nodiscard]] std::map<std::string, parsers::xlsx::Cell> cells(std::string_view sheet) {
    // Keys sort as text, so "A10" comes before "A2". Should a reference repeat, emplace keeps the
    // first cell.
    std::map<std::string, parsers::xlsx::Cell> result;
    auto read = workbook_->read_cells(sheet, [&](const parsers::xlsx::Cell& cell) {
      result.emplace(reference(cell.row, cell.column), cell);
      return true;
    });
    if (!read) std::abort();
    return result;
  }

  // The XML of the sheet at `index` (0-based, in workbook order).
  [[nodiscard]] const pugi::xml_document& sheet_xml(std::size_t index) {
    // The first request creates an empty slot that is filled below; later ones reuse the parsed
    // document. It lives on the heap, so nodes handed out stay valid as long as this object does.
    auto& doc = sheets_[index];
    if (!doc) {
      doc = std::make_unique<pugi::xml_document>();
      std::uint64_t allowance = read_allowance;
      // Part names count from 1, so index 0 reads sheet1.xml.
      auto xml =
          archive_->read("xl/worksheets/sheet" + std::to_string(index + 1) + ".xml", allowance);
      if (!xml) std::abort();
      doc->load_string(xml->c_str());
    }
    return *doc;
  }

  // A null node when the sheet has no such cell. pugixml lets children, attributes and text be
  // asked of a null node and gives empty ones, which formula and value rely on.
  [[nodiscard]] pugi::xml_node cell_node(std::size_t sheet, std::string_view ref) {
    const std::string query = "//c[@r='" + std::string(ref) + "']";
    return sheet_xml(sheet).select_node(query.c_str()).node();
  }

  // The formula text of a cell, empty when it holds none.
  [[nodiscard]] std::string formula(std::size_t sheet, std::string_view ref) {
    return cell_node(sheet, ref).child("f").text().get();
  }
  // The stored value text of a cell (the cached result of a formula).
  [[nodiscard]] std::string value(std::size_t sheet, std::string_view ref) {
    // For a cell of shared string type this is the index into the string table, not the text.
    return cell_node(sheet, ref).child("v").text().get();
  }
  // The number format code of a cell's style; empty for General.
  [[nodiscard]] std::string number_format(std::size_t sheet, std::string_view ref) {
    const pugi::xml_node cell = cell_node(sheet, ref);
    const int style = cell.attribute("s").as_int(0);
    const pugi::xml_node xf = styles_.select_node("/styleSheet/cellXfs").node().child("xf");
    pugi::xml_node chosen = xf;
    // The style is a 0-based position among the xf elements: 2 takes two steps to the third.
    // Running past the end leaves a null node, which reads as format 0.
    for (int i = 0; i < style && chosen; ++i) chosen = chosen.next_sibling("xf");
    const int id = chosen.attribute("numFmtId").as_int(0);
    if (id == 0) return {};
    // Built-in formats have no numFmt element to look up, so the codes expected in tests are
    // spelled out. A built-in id not listed here gives empty text.
    if (id == 49) return "@";
    if (id == 10) return "0.00%";
    if (id == 4) return "#,##0.00";
    if (id == 2) return "0.00";
    if (id == 1) return "0";
    const std::string query = "//numFmt[@numFmtId='" + std::to_string(id) + "']";
    return styles_.select_node(query.c_str()).node().attribute("formatCode").value();
  }

  // Reads from the first node that matches the XPath `path`. The views are copied because pugixml
  // wants terminated strings.
  [[nodiscard]] std::string attribute(std::size_t sheet, std::string_view path,
                                      std::string_view name) {
    const pugi::xml_node node = sheet_xml(sheet).select_node(std::string(path).c_str()).node();
    return node.attribute(std::string(name).c_str()).value();
  }

  // The defined names of the workbook (print areas and titles) by name and sheet.
  [[nodiscard]] std::map<std::string, std::string> defined_names() {
    std::uint64_t allowance = read_allowance;
    auto xml = archive_->read("xl/workbook.xml", allowance);
    pugi::xml_document doc;
    if (xml) doc.load_string(xml->c_str());
    std::map<std::string, std::string> names;
    for (const pugi::xpath_node& node : doc.select_nodes("//definedName")) {
      // The sheet is part of the key because several sheets may each define the same name, as in
      // "_xlnm.Print_Area@0". A name for the whole workbook ends in a bare "@".
      names[std::string(node.node().attribute("name").value()) + "@" +
            node.node().attribute("localSheetId").value()] = node.node().text().get();
    }
    return names;
  }

  // A part that cannot be read gives empty text, the same as an empty part.
  [[nodiscard]] std::string part(std::string_view name) {
    std::uint64_t allowance = read_allowance;
    auto xml = archive_->read(name, allowance);
    return xml ? *xml : std::string();
  }

  // Takes 0-based positions. Letters have no zero digit, hence the minus one at each step: column
  // 27 starts at 28, gives B, leaves 1, gives A, so row 4 makes "AB5".
  [[nodiscard]] static std::string reference(std::uint32_t row, std::uint32_t column) {
    std::string name;
    std::uint32_t rest = column + 1;
    while (rest > 0) {
      name.insert(name.begin(), static_cast<char>('A' + (rest - 1) % 26));
      rest = (rest - 1) / 26;
    }
    return name + std::to_string(row + 1);
  }

  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  // Declared in the order they are opened, so the workbook is destroyed before the archive and the
  // archive before the bytes.
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<parsers::xlsx::ZipArchive> archive_;
  std::unique_ptr<parsers::xlsx::Workbook> workbook_;
  pugi::xml_document styles_;
  std::map<std::size_t, std::unique_ptr<pugi::xml_document>> sheets_;
};

}  // namespace kelvo::exports::testing
