// Parts are found the way Office finds them: the package relationships name
// the workbook part, the workbook's relationships name its worksheets,
// shared strings and styles. Element names are compared without their
// namespace prefix, since writers differ in the prefixes they choose.
#include "parsers/xlsx/workbook.hpp"

#include "core/text/decimal.hpp"
#include "core/text/hex.hpp"
#include "core/text/utf8.hpp"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

namespace kelvo::parsers::xlsx {

namespace {

// The fixed starting point: the other part names are reached from here through relationships.
constexpr std::string_view package_relationships = "_rels/.rels";

// pugixml spends 64 bytes on a node and 40 on an attribute (64-bit), so a
// part of tiny elements can take ten times its size as a tree. Parts are
// measured first and refused past this, which a 20,000-row sheet of 30
// filled columns stays well below.
constexpr std::uint64_t max_tree_bytes = 256 * 1024 * 1024;
constexpr std::uint64_t node_bytes = 64;
constexpr std::uint64_t attribute_bytes = 40;

// An upper bound of the tree's size: one node per start tag and per text
// run that follows a tag, one attribute per "=".
std::uint64_t tree_bytes(std::string_view text) {
  std::uint64_t nodes = 0;
  std::uint64_t attributes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool next_is_tag = i + 1 < text.size() && text[i + 1] == '<';
    // An end tag adds no node. An element "a" with one attribute and the text "x" counts two nodes
    // and one attribute, 2 * 64 + 40 = 168 bytes.
    if (c == '<' && !(i + 1 < text.size() && text[i + 1] == '/')) ++nodes;
    if (c == '>' && i + 1 < text.size() && !next_is_tag) ++nodes;
    if (c == '=') ++attributes;
  }
  return nodes * node_bytes + attributes * attribute_bytes;
}

// "x:row" gives "row". The result is a view into `name`, so it lives no longer than the tree that
// holds the name.
std::string_view local_name(const char* name) {
  const std::string_view full(name);
  const std::size_t colon = full.rfind(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// The type check keeps comments, text and processing instructions from matching.
bool named(const pugi::xml_node& node, std::string_view name) {
  return node.type() == pugi::node_element && local_name(node.name()) == name;
}

// Gives the first match, or an empty node. An empty node has no children and empty text, so
// lookups can be chained without testing each step.
pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (const pugi::xml_node c : node.children()) {
    if (named(c, name)) return c;
  }
  return {};
}

// An attribute by its name without prefix (r:id is "id" in its namespace).
pugi::xml_attribute prefixed_attribute(const pugi::xml_node& node, std::string_view name) {
  for (const pugi::xml_attribute a : node.attributes()) {
    const std::string_view full(a.name());
    // A prefix is required, so a plain "id" attribute is not mistaken for "r:id".
    if (full.find(':') != std::string_view::npos && local_name(a.name()) == name) return a;
  }
  return {};
}

// A parsed part, which keeps the text it was parsed in place from.
struct Part {
  // Declared before the document so that it is destroyed after it: the tree's names and values
  // point into this buffer.
  std::string text;
  pugi::xml_document document;
};

// Reads, measures, parses and then checks a part. `allowance` is taken by reference so that one
// budget runs through successive calls.
std::expected<std::unique_ptr<Part>, std::string> parse_part(const ZipArchive& archive,
                                                             std::string_view name,
                                                             std::uint64_t& allowance) {
  auto text = archive.read(name, allowance);
  if (!text) return std::unexpected(text.error());
  // Measured before parsing, so an oversized tree is refused without being built.
  if (tree_bytes(*text) > max_tree_bytes) {
    return std::unexpected(fmt::format("the part {} holds too many elements to read", name));
  }
  // The part lives on the heap and gets its text before parsing. Moving a Part afterwards could
  // move the bytes of a short string and leave the tree pointing at the old place.
  auto part = std::make_unique<Part>();
  part->text = *std::move(text);
  // The DOCTYPE is parsed only to be refused; whitespace-only text is data.
  constexpr unsigned flags =
      pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
  // White space is kept where it is the sole content of an element, so a text element holding one
  // blank reads as a blank, while the indentation between rows makes no nodes.
  const pugi::xml_parse_result parsed = part->document.load_buffer_inplace(
      part->text.data(), part->text.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    return std::unexpected(fmt::format("the part {} is not well-formed XML: {} at byte {}", name,
                                       parsed.description(), parsed.offset));
  }
  // A DOCTYPE appears as a node here because parse_doctype is set; without that flag pugixml would
  // skip it silently and this loop would find nothing.
  for (const pugi::xml_node node : part->document.children()) {
    if (node.type() == pugi::node_doctype) {
      return std::unexpected(fmt::format("the part {} carries a document type declaration", name));
    }
  }
  return part;
}

// `target` resolved against the folder of `source` ("xl/workbook.xml" and
// "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml").
std::string resolve(std::string_view source, std::string_view target) {
  std::vector<std::string_view> segments;
  std::string_view path;
  // Declared outside the branch because `path` and `segments` are views into it until the result
  // is joined.
  std::string joined;
  if (target.starts_with('/')) {
    // A leading slash means the package root, so the folder of `source` plays no part.
    path = target.substr(1);
  } else {
    const std::size_t slash = source.rfind('/');
    joined = std::string(slash == std::string_view::npos ? "" : source.substr(0, slash + 1));
    joined += target;
    path = joined;
  }
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment == "..") {
      // A ".." at the root is ignored: "../../a" from "xl/workbook.xml" drops "xl", has nothing
      // left to drop, and gives "a".
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
  }
  std::string out;
  for (const std::string_view segment : segments) {
    if (!out.empty()) out += '/';
    out += segment;
  }
  return out;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A name without a folder gives "_rels/" and
// the file name with ".rels" added.
std::string relationships_of(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? "" : part.substr(0, slash + 1);
  const std::string_view file = slash == std::string_view::npos ? part : part.substr(slash + 1);
  return fmt::format("{}_rels/{}.rels", folder, file);
}

struct Relationship {
  std::string id;
  std::string type;    // the last segment of the type URI ("worksheet")
  std::string target;  // resolved part name
};

// `source` is the part that the relationships belong to, not the .rels part itself, since targets
// are relative to the former. An empty source stands for the package root.
std::vector<Relationship> relationships(const Part& part, std::string_view source) {
  std::vector<Relationship> out;
  for (const pugi::xml_node r : child(part.document, "Relationships").children()) {
    if (!named(r, "Relationship")) continue;
    // An external target is an address outside the archive, so resolving it as a part name would
    // be meaningless.
    if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
    const std::string_view type(r.attribute("Type").value());
    // Keeping just the last segment lets a type match whatever URI stem the writer put before it.
    const std::size_t slash = type.rfind('/');
    out.push_back(
        {.id = r.attribute("Id").value(),
         .type = std::string(slash == std::string_view::npos ? type : type.substr(slash + 1)),
         .target = resolve(source, r.attribute("Target").value())});
  }
  return out;
}

// The UTF-16 unit of an "_xHHHH_" escape at `at`, or none.
std::optional<char16_t> escape_at(std::string_view text, std::size_t at) {
  // An escape is seven bytes long. `at` must not be past the end of `text`, or the subtraction
  // would wrap.
  if (text.size() - at < 7 || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> value = kelvo::text::hex_value(text.substr(at + 2, 4));
  if (!value) return std::nullopt;
  // Four hex digits reach at most 0xFFFF, so the cast loses nothing.
  return static_cast<char16_t>(*value);
}

// Decodes "_xHHHH_" escapes (UTF-16 units; a surrogate pair is two escapes,
// a lone surrogate becomes U+FFFD). "_x005F_" is an escaped underscore, so
// "_x005F_x0041_" reads as the literal text "_x0041_".
std::string unescape(std::string_view text) {
  if (text.find("_x") == std::string_view::npos) return std::string(text);
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto unit = escape_at(text, at);
    if (!unit) {
      // Bytes outside an escape are copied one by one; multi-byte UTF-8 comes through whole
      // because none of its bytes can equal "_".
      out += text[at++];
      continue;
    }
    // The closing underscore is consumed too. After "_x005F_" in "_x005F_x0041_" the rest is
    // "x0041_", which no longer starts an escape and stays literal.
    at += 7;
    char32_t code = *unit;
    if (code >= 0xd800 && code <= 0xdbff) {
      const auto low = escape_at(text, at);
      if (low && *low >= 0xdc00 && *low <= 0xdfff) {
        // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xd800) << 10) + (*low - 0xdc00);
        at += 7;
      } else {
        // `at` stays just after the lone high surrogate, so an escape that follows it is still
        // decoded on its own.
        code = 0xfffd;
      }
    } else if (code >= 0xdc00 && code <= 0xdfff) {
      code = 0xfffd;
    }
    // By now surrogates have been paired or replaced, so `code` is a scalar value that UTF-8 can
    // hold.
    kelvo::text::append_utf8(out, code);
  }
  return out;
}

// The text of a rich string (<si> or <is>): its own <t> and the <t> of its
// runs, never the phonetic guide runs (<rPh>).
std::string rich_text(const pugi::xml_node& node) {
  std::string out;
  for (const pugi::xml_node c : node.children()) {
    if (named(c, "t")) {
      out += c.text().get();
    } else if (named(c, "r")) {
      out += child(c, "t").text().get();
    }
  }
  // Runs are joined before decoding, so an escape or a surrogate pair that spans two runs is still
  // recognised.
  return unescape(out);
}

// The whole value must be decimal digits that fit 32 bits. A missing attribute reads as empty text
// and gives none, as do signs, blanks and overflow.
std::optional<std::uint32_t> unsigned_attribute(const pugi::xml_attribute& a) {
  const std::string_view text(a.value());
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The result is indexed by the position of an xf element within cellXfs, which is the number that
// a cell's "s" attribute carries.
std::vector<bool> percent_styles(const Part& styles) {
  const pugi::xml_node sheet = child(styles.document, "styleSheet");
  std::vector<std::pair<std::uint32_t, bool>> custom;
  for (const pugi::xml_node f : child(sheet, "numFmts").children()) {
    if (!named(f, "numFmt")) continue;
    const auto id = unsigned_attribute(f.attribute("numFmtId"));
    if (id)
      custom.emplace_back(*id, std::strchr(f.attribute("formatCode").value(), '%') != nullptr);
  }
  std::vector<bool> out;
  for (const pugi::xml_node xf : child(sheet, "cellXfs").children()) {
    if (!named(xf, "xf")) continue;
    const auto id = unsigned_attribute(xf.attribute("numFmtId"));
    // Formats 9 and 10 are built in and need no numFmt entry, so they are recognised by number;
    // other formats count as percent through the custom list.
    bool percent = id && (*id == 9 || *id == 10);
    for (const auto& [custom_id, has_percent] : custom) {
      if (id && custom_id == *id && has_percent) percent = true;
    }
    // Pushed even when the format id is missing or unreadable; skipping an entry would shift the
    // styles after it.
    out.push_back(percent);
  }
  return out;
}

struct Reference {
  std::uint32_t row;
  std::uint32_t column;
};

// "B12" as 0-based row 11, column 1. Columns past seven letters and rows
// past the 32-bit range are refused rather than wrapped.
std::optional<Reference> parse_reference(std::string_view text) {
  constexpr std::size_t max_letters = 7;
  std::uint64_t column = 0;
  std::size_t at = 0;
  while (at < text.size() && text[at] >= 'A' && text[at] <= 'Z') {
    if (at == max_letters) return std::nullopt;
    // Letters count from 1 to 26, with no zero, so "A" and "AA" stay distinct. "AB" gives 1 * 26 +
    // 2 = 28, and the final subtraction makes it column 27.
    column = column * 26 + static_cast<std::uint64_t>(text[at] - 'A' + 1);
    ++at;
  }
  std::uint32_t row = 0;
  const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), row);
  // Needs at least one letter and then digits up to the end. Row 0 is refused because the
  // conversion to a 0-based row would wrap.
  if (at == 0 || ec != std::errc() || end != text.data() + text.size() || row == 0) {
    return std::nullopt;
  }
  return Reference{.row = row - 1, .column = static_cast<std::uint32_t>(column - 1)};
}

// from_chars ignores the locale, so the decimal separator is "." everywhere, and exponents such as
// "1E-3" are accepted. Text left over after the number makes the whole value invalid.
std::optional<double> parse_number(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

// Follows the links in order: package relationships, workbook part, workbook relationships, then
// shared strings and styles. Parts are read against the book's own allowance, so what remains of
// it carries over to read_cells. Worksheets are listed here but not opened. A package without
// shared strings or styles still opens, with those lists empty.
std::expected<Workbook, std::string> Workbook::open(const ZipArchive& archive,
                                                    std::uint64_t allowance) {
  Workbook book(archive, allowance);
  const auto package = parse_part(archive, package_relationships, book.allowance_);
  if (!package) return std::unexpected(package.error());
  std::string workbook_part;
  for (const Relationship& r : relationships(**package, "")) {
    // If several relationships have this type, the last one wins.
    if (r.type == "officeDocument") workbook_part = r.target;
  }
  if (workbook_part.empty()) return std::unexpected("the package names no workbook part");
  const auto workbook = parse_part(archive, workbook_part, book.allowance_);
  if (!workbook) return std::unexpected(workbook.error());
  const std::string rels_name = relationships_of(workbook_part);
  const auto rels = parse_part(archive, rels_name, book.allowance_);
  if (!rels) return std::unexpected(rels.error());
  const std::vector<Relationship> links = relationships(**rels, workbook_part);

  for (const Relationship& r : links) {
    if (r.type == "sharedStrings") {
      const auto strings = parse_part(archive, r.target, book.allowance_);
      if (!strings) return std::unexpected(strings.error());
      for (const pugi::xml_node si : child((*strings)->document, "sst").children()) {
        // Cells refer to shared strings by position, so si elements are stored in document order
        // and an empty one still takes its place.
        if (named(si, "si")) book.shared_strings_.push_back(rich_text(si));
      }
    } else if (r.type == "styles") {
      const auto styles = parse_part(archive, r.target, book.allowance_);
      if (!styles) return std::unexpected(styles.error());
      book.percent_styles_ = percent_styles(**styles);
    }
  }

  const pugi::xml_node sheets = child(child((*workbook)->document, "workbook"), "sheets");
  for (const pugi::xml_node sheet : sheets.children()) {
    if (!named(sheet, "sheet")) continue;
    // The workbook part gives a sheet's name and order, while its relationships give the part that
    // holds the cells; this id joins the two.
    const std::string_view id(prefixed_attribute(sheet, "id").value());
    for (const Relationship& r : links) {
      // Chart, dialog and macro sheets hold no cells to read.
      if (r.id == id && r.type == "worksheet") {
        book.sheets_.push_back({.name = sheet.attribute("name").value(), .part = r.target});
      }
    }
  }
  return book;
}

std::vector<std::string> Workbook::sheet_names() const {
  std::vector<std::string> names;
  names.reserve(sheets_.size());
  for (const Sheet& sheet : sheets_) names.push_back(sheet.name);
  return names;
}

// Parses the sheet's part on each call and drops the tree on return, so a second read of the same
// sheet repeats the work under the same allowance. Cells visited before an error have already been
// delivered.
std::expected<void, std::string> Workbook::read_cells(
    std::string_view sheet_name, const std::function<bool(const Cell&)>& visit) {
  const Sheet* sheet = nullptr;
  for (const Sheet& s : sheets_) {
    // Names must match exactly; where two sheets share a name, the last one is read.
    if (s.name == sheet_name) sheet = &s;
  }
  if (sheet == nullptr) return std::unexpected(fmt::format("there is no sheet {}", sheet_name));
  const auto part = parse_part(*archive_, sheet->part, allowance_);
  if (!part) return std::unexpected(part.error());
  const pugi::xml_node root = child((*part)->document, "worksheet");
  if (!root) return std::unexpected(fmt::format("the part {} is not a worksheet", sheet->part));

  // Rows and cells without a reference follow the one before them.
  std::uint32_t next_row = 0;
  // One Cell is reused for the whole sheet, so a visitor must copy what it wants to keep after it
  // returns.
  Cell cell;
  for (const pugi::xml_node row : child(root, "sheetData").children()) {
    if (!named(row, "row")) continue;
    // A row without a number after row 5 (index 4) gets index 5.
    std::uint32_t row_index = next_row;
    if (const pugi::xml_attribute r = row.attribute("r")) {
      const auto number = unsigned_attribute(r);
      if (!number || *number == 0) {
        return std::unexpected(fmt::format("{}: invalid row number {}", sheet->part, r.value()));
      }
      row_index = *number - 1;
    }
    // Checked before adding 1, which would wrap to 0. An unnumbered row after row 4294967295 ends
    // up here.
    if (row_index == std::numeric_limits<std::uint32_t>::max()) {
      return std::unexpected(fmt::format("{}: row number out of range", sheet->part));
    }
    next_row = row_index + 1;
    std::uint32_t next_column = 0;
    for (const pugi::xml_node c : row.children()) {
      if (!named(c, "c")) continue;
      cell.row = row_index;
      cell.column = next_column;
      if (const pugi::xml_attribute r = c.attribute("r")) {
        const auto reference = parse_reference(r.value());
        if (!reference) {
          return std::unexpected(
              fmt::format("{}: invalid cell reference {}", sheet->part, r.value()));
        }
        // The cell's own reference wins over the row element's number for this cell; the numbering
        // of later rows is not affected.
        cell.row = reference->row;
        cell.column = reference->column;
      }
      // As with rows, this must come before the increment below.
      if (cell.column == std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(fmt::format("{}: column out of range", sheet->part));
      }
      next_column = cell.column + 1;

      const auto style = unsigned_attribute(c.attribute("s"));
      // A cell without a style, or with an index past the style list, is not a percentage.
      cell.percent_format = style && *style < percent_styles_.size() && percent_styles_[*style];
      const std::string_view type(c.attribute("t").value());
      const pugi::xml_node value = child(c, "v");
      const std::string_view text(value.text().get());
      // The previous cell's value is still in place; branches that set no number or text rely on
      // this reset.
      cell.number = 0;
      cell.text.clear();
      // Tested before the check for a value, because an inline string keeps its text under "is"
      // and has no "v".
      if (type == "inlineStr") {
        cell.kind = CellKind::Text;
        cell.text = rich_text(child(c, "is"));
      } else if (!value) {
        // Also takes typed cells that have no value, so the branches below can rely on "v" being
        // there.
        const bool formula = static_cast<bool>(child(c, "f"));
        cell.kind = formula ? CellKind::Error : CellKind::Empty;
        if (formula) cell.text = missing_formula_result;
      } else if (type == "s") {
        const auto index = parse_number(text);
        if (!index || *index < 0 || *index >= static_cast<double>(shared_strings_.size())) {
          return std::unexpected(
              fmt::format("{}: shared string {} does not exist", sheet->part, text));
        }
        cell.kind = CellKind::Text;
        // Already unescaped by open. Decoding again would turn the literal text "_x0041_" into
        // "A".
        cell.text = shared_strings_[static_cast<std::size_t>(*index)];
      } else if (type == "str") {
        cell.kind = CellKind::Text;
        // Formula strings are stored in the cell itself, so their escapes are decoded here.
        cell.text = unescape(text);
      } else if (type == "b") {
        cell.kind = CellKind::Boolean;
        cell.number = text == "1" ? 1 : 0;
        cell.text = text == "1" ? "true" : "false";
      } else if (type == "e") {
        cell.kind = CellKind::Error;
        cell.text = text;
      } else if (type == "d") {
        cell.kind = CellKind::Date;
        cell.text = text;
      } else if (text.empty()) {
        // The "v" element exists but is empty; parse_number would refuse it and fail the whole
        // sheet.
        cell.kind = CellKind::Empty;
      } else {
        // Cells with no type, with type "n" or with a type not handled above are read as numbers.
        const auto number = parse_number(text);
        if (!number) {
          return std::unexpected(fmt::format("{}: invalid number {}", sheet->part, text));
        }
        cell.kind = CellKind::Number;
        cell.number = *number;
        // The text is made from the parsed value, not copied from the file, so "1E2" and "100"
        // read the same.
        cell.text = text::shortest_decimal(*number);
      }
      // Stopping early counts as success, and faults in the cells after this one go unreported.
      if (!visit(cell)) return {};
    }
  }
  return {};
}

}  // namespace kelvo::parsers::xlsx
