// Feeds arbitrary bytes to the budget workbook reader. An input starting
// with "PK" is taken as the whole archive: the zip reader with its
// inflation caps. Any other input becomes the worksheet of a small workbook
// built here (its first line, when it starts with "<sst", the shared
// strings), so the XML part reader, the cells, styles and shared strings
// get the mutations that a zip container would otherwise absorb. No input
// may crash, hang, exhaust memory or trip a sanitizer.
#include "parsers/budget/budget_import.hpp"

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Member = std::pair<std::string_view, std::string>;

std::vector<std::uint8_t> archive_of(const std::vector<Member>& members) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (archive == nullptr) std::abort();
  zip_source_keep(buffer);
  for (const auto& [name, content] : members) {
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source == nullptr || zip_file_add(archive, std::string(name).c_str(), source, 0) < 0)
      std::abort();
  }
  if (zip_close(archive) != 0) std::abort();
  std::vector<std::uint8_t> bytes;
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) std::abort();
  bytes.resize(stat.size);
  if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size()))
    std::abort();
  zip_source_close(buffer);
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

std::vector<std::uint8_t> workbook_with(std::string_view input) {
  std::string shared = "<sst/>";
  if (input.starts_with("<sst")) {
    const std::size_t line = input.find('\n');
    shared = std::string(input.substr(0, line));
    input = line == std::string_view::npos ? std::string_view() : input.substr(line + 1);
  }
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  return archive_of({
      {"_rels/.rels", "<Relationships><Relationship Id=\"r\" Type=\"" + rel +
                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Detail\" r:id=\"s\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"s\" Type=\"" + rel +
                                         "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                                         "<Relationship Id=\"t\" Type=\"" +
                                         rel +
                                         "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                                         "<Relationship Id=\"u\" Type=\"" +
                                         rel + "styles\" Target=\"styles.xml\"/></Relationships>"},
      {"xl/styles.xml",
       "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/></numFmts>"
       "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf "
       "numFmtId=\"9\"/></cellXfs></styleSheet>"},
      {"xl/sharedStrings.xml", shared},
      {"xl/worksheets/sheet1.xml", std::string(input)},
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo::parsers::budget_import;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("PK")) {
    (void)parse_xlsx(std::span(data, size), std::nullopt);
  } else {
    (void)parse_xlsx(workbook_with(input), std::nullopt);
  }
  return 0;
}
