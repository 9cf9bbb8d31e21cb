// Two passes. The first walks the parsed XML in document order, entering
// and leaving elements without recursion, and collects the paragraphs of
// the main Content and the table of revision colours; the second turns each
// paragraph into a block with revision spans and feeds the builder, so a
// revision table after the content (its usual place) applies to all of it.
//
// Invariants of the walk:
// 1. Paragraphs, text runs, the main Content and dual-dialogue wrappers are
//    recognised by their place (the parent element), and each ends only
//    when that very element is left: a script note or a title page holding
//    paragraphs or content of its own never ends an outer one.
// 2. A text run belongs to its paragraph and records byte offsets into
//    that paragraph's own text, which only grows; every run lies within it.
// 3. Text is taken raw from the parser and its references decoded here, so
//    an entity the parser would silently keep as text is refused instead.
#include "parsers/script/fdx.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/scene.hpp"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <limits>
#include <unordered_map>
#include <vector>

namespace kelvo::parsers::fdx {
namespace {

// Matched byte for byte, after trimming, with the text pugixml keeps between "<!DOCTYPE" and ">",
// so other quotes, another space inside or an internal subset already make it a different document
// type.
constexpr std::string_view allowed_doctype =
    "FinalDraft SYSTEM \"Final Draft Document Type Definition\"";

// Raw text, whitespace-only text kept, line ends normalised, literal white
// space in attributes turned into spaces; references are left for us.
constexpr unsigned parse_options = pugi::parse_cdata | pugi::parse_eol |
                                   pugi::parse_wconv_attribute | pugi::parse_ws_pcdata |
                                   pugi::parse_doctype;

using Failure = std::unexpected<ScriptError>;

Failure fail(ScriptErrorKind kind, std::string detail = {}) {
  return Failure(ScriptError{kind, std::move(detail)});
}

// A finished Text element as the half-open range [start, end). Without a revision_id,
// revision_spans() falls back to the paragraph's.
struct Run {
  std::size_t start = 0;  // bytes into the paragraph's text
  std::size_t end = 0;
  std::optional<std::string> revision_id = {};
};

struct OpenRun {
  pugi::xml_node element = {};  // the Text element
  std::size_t start = 0;
  std::optional<std::string> revision_id = {};
};

// Sits on Walk::open_ while its element is open and moves to Walk::finished when leave() meets
// that same `element` again. The handle is not used after the walk.
struct Paragraph {
  pugi::xml_node element = {};
  BlockKind kind = BlockKind::Other;
  std::string text = {};
  std::vector<Run> runs = {};
  std::optional<OpenRun> run = {};
  std::optional<std::string> number = {};
  std::optional<std::string> scene_color = {};
  std::optional<std::string> revision_id = {};
  std::optional<ScriptPageStart> page_start = {};
  std::optional<PageLength> length = {};
  bool dual = false;  // wraps a dual-dialogue element; dropped when it holds no text
};

enum class ReferenceContext : bool { Text, Attribute };

// Bytes from 0x80 count, so a name in non-ASCII letters is scanned up to its ';' and reported as
// unknown, not malformed. Without the cast they would be negative where char is signed.
bool is_name_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The gaps exclude the surrogates 0xD800 to 0xDFFF, so append_decoded() never hands one to
// append_utf8.
bool is_xml_char(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// `body` is what follows '#': "65" reads in base 10, "x42" in base 16 as 66, the letter B. An
// upper-case 'X' is no prefix and fails as a decimal digit.
std::optional<std::uint32_t> character_reference(std::string_view body) {
  int base = 10;
  if (body.starts_with('x')) {
    base = 16;
    body.remove_prefix(1);
  }
  std::uint32_t value = 0;
  if (body.empty() || body.size() > 8) return std::nullopt;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, base);
  // from_chars stops at the first character it cannot use, so the end test is what refuses "6a" in
  // decimal; the value 0 fails is_xml_char().
  if (ec != std::errc{} || end != body.data() + body.size() || !is_xml_char(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string_view> predefined_entity(std::string_view name) {
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "amp") return "&";
  if (name == "apos") return "'";
  if (name == "quot") return "\"";
  return std::nullopt;
}

// Appends `raw` to `out` with its references replaced.
std::expected<void, ScriptError> append_decoded(std::string_view raw, std::string& out,
                                                ReferenceContext context) {
  // Each turn copies the text up to the next '&', replaces one reference and drops it through its
  // ';'. Replacements are not scanned again: "&amp;lt;" gives "&lt;", not "<". On failure `out`
  // keeps what was already appended, and the callers give up the read.
  while (!raw.empty()) {
    const std::size_t amp = raw.find('&');
    out += raw.substr(0, amp);
    if (amp == std::string_view::npos) break;
    std::size_t end = amp + 1;
    if (end < raw.size() && raw[end] == '#') ++end;
    while (end < raw.size() && is_name_byte(raw[end])) ++end;
    // "a & b" stops at the space and "&;" has no name, so both end here; "&#;" passes and is
    // refused by character_reference().
    if (end >= raw.size() || raw[end] != ';' || end == amp + 1) {
      return fail(ScriptErrorKind::Xml, "Malformed entity or character reference");
    }
    const std::string_view name = raw.substr(amp + 1, end - amp - 1);
    if (name.starts_with('#')) {
      const std::optional<std::uint32_t> c = character_reference(name.substr(1));
      if (!c)
        return fail(ScriptErrorKind::Xml, fmt::format("Invalid character reference &{};", name));
      kelvo::text::append_utf8(out, *c);
    } else if (const std::optional<std::string_view> entity = predefined_entity(name)) {
      out += *entity;
    } else if (context == ReferenceContext::Text) {
      // Such a name could only be declared by a document type, and those are not processed, so the
      // document type is blamed rather than the XML.
      return fail(ScriptErrorKind::UnsupportedDocumentType);
    } else {
      return fail(ScriptErrorKind::Xml, fmt::format("Unknown entity &{}; in an attribute", name));
    }
    raw.remove_prefix(end + 1);
  }
  return {};
}

// The decoded value of `element`'s attribute `name`, none when absent. A
// name given twice is a malformed attribute list.
std::expected<std::optional<std::string>, ScriptError> attribute(pugi::xml_node element,
                                                                 std::string_view name) {
  // The loop goes on after a match because pugixml keeps repeated attributes without an error.
  // Attributes that are not asked for are neither checked for repeats nor decoded.
  pugi::xml_attribute found;
  for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
    if (name != a.name()) continue;
    if (found) {
      return fail(ScriptErrorKind::XmlAttribute,
                  fmt::format("Duplicate attribute {} on element {}", name, element.name()));
    }
    found = a;
  }
  // Absent and empty stay apart: Type="" gives an empty string, and open_paragraph() then opens a
  // paragraph of kind Other.
  if (!found) return std::optional<std::string>{};
  std::string value;
  if (auto decoded = append_decoded(found.value(), value, ReferenceContext::Attribute); !decoded) {
    return std::unexpected(decoded.error());
  }
  return std::optional<std::string>{std::move(value)};
}

// from_chars takes no '+', so one is stripped here; requiring a digit next refuses "++1" and
// "+-1". Trailing characters and values beyond 32 bits give none.
std::optional<std::uint32_t> parse_count(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "3/8" gives 3. The size test refuses a bare "/8"; a numerator above 7, as in "9/8", is accepted.
std::optional<std::uint32_t> parse_eighths_fraction(std::string_view fraction) {
  if (!fraction.ends_with("/8") || fraction.size() < 3) return std::nullopt;
  return parse_count(fraction.substr(0, fraction.size() - 2));
}

std::optional<std::string> choose_revision_color(const std::optional<std::string>& name,
                                                 const std::optional<std::string>& page_color,
                                                 const std::optional<std::string>& color) {
  // Tested before the page colour so that a revision named white stays unmarked even with a
  // coloured page; revision_spans() drops the white returned here. Name "Blue" with PageColor
  // "#9999CCCCFFFF" gives the page colour, and "Blue" when there is none.
  if (name && is_base_color(*name)) return name;
  if (page_color) return page_color;
  if (name) return name;
  return color;
}

// Holds the state of one pass: document() fills `finished` and `revision_colors`, and parse()
// reads them afterwards. The flags are not reset, so each document needs its own Walk.
class Walk {
 public:
  std::expected<void, ScriptError> document(const pugi::xml_document& document) {
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
      if (node.type() == pugi::node_doctype) {
        if (doctype_seen_ || root_seen_ || trim_ascii(node.value()) != allowed_doctype) {
          return fail(ScriptErrorKind::UnsupportedDocumentType);
        }
        doctype_seen_ = true;
      } else if (node.type() == pugi::node_element) {
        if (root_seen_ || std::string_view(node.name()) != "FinalDraft") {
          return fail(ScriptErrorKind::IncompleteScript);
        }
        root_seen_ = true;
        if (auto walked = root(node); !walked) return walked;
      }
    }
    if (!root_seen_ || !main_content_) return fail(ScriptErrorKind::IncompleteScript);
    return {};
  }

  // In order of end, not of start: a dual-dialogue wrapper with a Type and text of its own follows
  // the paragraphs inside it.
  std::vector<Paragraph> finished;
  std::unordered_map<std::string, std::string> revision_colors;

 private:
  static std::string_view trim_ascii(std::string_view text) {
    constexpr std::string_view ascii_space = " \t\n\f\r";
    const std::size_t start = text.find_first_not_of(ascii_space);
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(ascii_space) - start + 1);
  }

  // Pre-order enter, post-order leave, by parent and sibling links.
  std::expected<void, ScriptError> root(pugi::xml_node top) {
    // For <a><b/><c/></a> the order is enter a, enter b, leave b, enter c, leave c, leave a. Depth
    // is 0 at `top`, so the root's children are at 1.
    pugi::xml_node node = top;
    std::size_t depth = 0;
    while (true) {
      if (auto entered = enter(node, depth); !entered) return entered;
      if (node.first_child()) {
        node = node.first_child();
        ++depth;
        continue;
      }
      while (true) {
        // Childless elements come here too, so an empty <Text/> still closes its run.
        if (auto left = leave(node); !left) return left;
        // Has to precede the sibling test, or the walk would run on into whatever follows the
        // root.
        if (node == top) return {};
        if (node.next_sibling()) {
          node = node.next_sibling();
          break;
        }
        node = node.parent();
        --depth;
      }
    }
  }

  // The pointer holds only until open_ grows or shrinks, so enter() and leave() fetch it afresh
  // for each node.
  Paragraph* innermost() { return open_.empty() ? nullptr : &open_.back(); }

  std::expected<void, ScriptError> enter(pugi::xml_node node, std::size_t depth) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      Paragraph* paragraph = innermost();
      // Text counts while the innermost paragraph has an open run, even inside an element nested
      // in Text. Returning before decoding lets text elsewhere hold any entity name without an
      // error.
      if (!paragraph || !paragraph->run) return {};
      if (node.type() == pugi::node_cdata) {
        paragraph->text += node.value();
        return {};
      }
      return append_decoded(node.value(), paragraph->text, ReferenceContext::Text);
    }
    if (node.type() != pugi::node_element) return {};
    const std::string_view name = node.name();
    const pugi::xml_node parent = node.parent();
    Paragraph* paragraph = innermost();
    // Text and SceneProperties must be direct children of the innermost open paragraph. The Text
    // of a paragraph in a script note has a parent that was never opened, so it does not reach the
    // outer paragraph.
    const bool child_of_paragraph = paragraph && paragraph->element == parent;
    // Depth 1 keeps a title page's own Content from being chosen, and the last test lets the first
    // match win.
    if (depth == 1 && name == "Content" && !main_content_) {
      main_content_ = node;
    } else if (name == "Revision" && !in_main_content_) {
      return revision(node);
    } else if (name == "Paragraph" && accepts_paragraph(parent)) {
      return open_paragraph(node);
    } else if (name == "DualDialogue" && in_main_content_) {
      if (paragraph) paragraph->dual = true;
    } else if (name == "SceneProperties" && child_of_paragraph) {
      return scene_properties(node, *paragraph);
    } else if (name == "Text" && child_of_paragraph && !paragraph->run) {
      auto revision_id = attribute(node, "RevisionID");
      if (!revision_id) return std::unexpected(revision_id.error());
      // Text is appended only while a run is open, so a paragraph's runs follow one another
      // without gaps; revision_spans() relies on that.
      paragraph->run = OpenRun{node, paragraph->text.size(), std::move(*revision_id)};
    }
    if (node == main_content_) in_main_content_ = true;
    return {};
  }

  bool accepts_paragraph(pugi::xml_node parent) const {
    // The dual-dialogue test below goes by name alone; without this guard a DualDialogue on a
    // title page would let its paragraphs in.
    if (!in_main_content_) return false;
    // Inside the main content, so a dual-dialogue parent lies inside it too.
    return parent == main_content_ || std::string_view(parent.name()) == "DualDialogue";
  }

  std::expected<void, ScriptError> leave(pugi::xml_node node) {
    if (node.type() != pugi::node_element) return {};
    if (Paragraph* paragraph = innermost()) {
      if (paragraph->run && paragraph->run->element == node) {
        OpenRun& run = *paragraph->run;
        paragraph->runs.push_back({run.start, paragraph->text.size(), std::move(run.revision_id)});
        paragraph->run.reset();
      } else if (paragraph->element == node) {
        // A typed wrapper without text would otherwise become an empty block. `paragraph` points
        // into open_, so the move has to come before pop_back().
        if (!paragraph->dual || !paragraph->text.empty()) finished.push_back(std::move(*paragraph));
        open_.pop_back();
      }
    }
    if (node == main_content_) in_main_content_ = false;
    return {};
  }

  std::expected<void, ScriptError> revision(pugi::xml_node node) {
    auto id = attribute(node, "ID");
    if (!id) return std::unexpected(id.error());
    auto name = attribute(node, "Name");
    if (!name) return std::unexpected(name.error());
    auto page_color = attribute(node, "PageColor");
    if (!page_color) return std::unexpected(page_color.error());
    auto color = attribute(node, "Color");
    if (!color) return std::unexpected(color.error());
    std::optional<std::string> chosen = choose_revision_color(*name, *page_color, *color);
    // An entry lacking an ID or a colour is skipped, and a repeated ID takes the last colour.
    if (*id && chosen) revision_colors.insert_or_assign(std::move(**id), std::move(*chosen));
    return {};
  }

  std::expected<void, ScriptError> open_paragraph(pugi::xml_node node) {
    auto type = attribute(node, "Type");
    if (!type) return std::unexpected(type.error());
    if (!*type) return {};  // not read itself; its children still are
    auto number = attribute(node, "Number");
    if (!number) return std::unexpected(number.error());
    auto revision_id = attribute(node, "RevisionID");
    if (!revision_id) return std::unexpected(revision_id.error());
    auto new_page = attribute(node, "StartsNewPage");
    if (!new_page) return std::unexpected(new_page.error());
    Paragraph paragraph{.element = node, .kind = block_kind(**type)};
    paragraph.number = std::move(*number);
    paragraph.revision_id = std::move(*revision_id);
    if (*new_page == "Yes") paragraph.page_start = page_start::Break{};
    open_.push_back(std::move(paragraph));
    return {};
  }

  static std::expected<void, ScriptError> scene_properties(pugi::xml_node node,
                                                           Paragraph& paragraph) {
    auto page = attribute(node, "Page");
    if (!page) return std::unexpected(page.error());
    auto color = attribute(node, "Color");
    if (!color) return std::unexpected(color.error());
    auto length = attribute(node, "Length");
    if (!length) return std::unexpected(length.error());
    if (*page) {
      const std::string_view label = text::trim_white_space(**page);
      if (!label.empty()) paragraph.page_start = page_start::Source{std::string(label)};
    }
    // Colour and length are overwritten even when absent, so of two SceneProperties the last one
    // counts. An unreadable length becomes none, not an error.
    paragraph.scene_color = std::move(*color);
    paragraph.length = *length ? parse_length(**length) : std::nullopt;
    return {};
  }

  std::vector<Paragraph> open_;  // innermost last
  pugi::xml_node main_content_;  // the first Content directly under the root
  bool in_main_content_ = false;
  bool root_seen_ = false;
  bool doctype_seen_ = false;
};

// Turns byte ranges into character ranges. As the runs leave no gaps, adding up their character
// counts gives each start: "Hello " is 0 to 6 and "wörld" 6 to 11, though it takes six bytes.
std::vector<RevisionSpan> revision_spans(
    const Paragraph& paragraph, const std::unordered_map<std::string, std::string>& colors) {
  std::vector<RevisionSpan> spans;
  std::uint32_t offset = 0;
  const std::string_view text = paragraph.text;
  for (const Run& run : paragraph.runs) {
    const auto count = static_cast<std::uint32_t>(
        text::character_count(text.substr(run.start, run.end - run.start)));
    const std::optional<std::string>& id =
        run.revision_id ? run.revision_id : paragraph.revision_id;
    std::optional<std::string> color;
    if (id) {
      // The table is asked first, so an id "0" with an entry gets its colour. Without an entry,
      // "0" and an empty id mark nothing and another id becomes the colour itself.
      if (const auto found = colors.find(*id); found != colors.end()) {
        color = found->second;
      } else if (!id->empty() && *id != "0") {
        color = *id;
      }
    }
    if (color && count > 0 && !is_base_color(*color)) {
      // Adjacent runs merge when their colour text is identical: 0-6 and 6-11 become 0-11. An
      // unmarked run between them leaves a gap and prevents it.
      if (!spans.empty() && spans.back().end == offset && spans.back().color == *color) {
        spans.back().end = offset + count;
      } else {
        spans.push_back({offset, offset + count, std::move(*color)});
      }
    }
    // Unmarked runs advance it too; otherwise later spans would slide left.
    offset += count;
  }
  return spans;
}

Script build(std::vector<Paragraph>& paragraphs,
             const std::unordered_map<std::string, std::string>& colors) {
  scene::ScriptBuilder builder;
  for (Paragraph& paragraph : paragraphs) {
    // Has to run before the text is moved into the block below.
    std::vector<RevisionSpan> spans = revision_spans(paragraph, colors);
    std::optional<std::string> color;
    if (!spans.empty()) {
      // With several colours the last span's is passed on; the scene colour counts only when there
      // are no spans.
      color = spans.back().color;
    } else if (paragraph.scene_color && !is_base_color(*paragraph.scene_color)) {
      color = paragraph.scene_color;
    }
    const bool heading = paragraph.kind == BlockKind::Heading;
    // The heading's number, colour and length go with it, and the paragraphs after it continue the
    // scene before.
    if (heading && text::is_blank(paragraph.text)) continue;
    ScriptBlock block{.kind = paragraph.kind,
                      .text = std::move(paragraph.text),
                      .page_start = std::move(paragraph.page_start),
                      .revisions = std::move(spans)};
    if (heading) {
      builder.heading(std::move(block), std::move(paragraph.number), std::move(color),
                      paragraph.length);
    } else {
      builder.block(std::move(block), std::move(color));
    }
  }
  return std::move(builder).finish();
}

}  // namespace

BlockKind block_kind(std::string_view type) {
  struct Row {
    std::string_view type;
    BlockKind kind;
  };
  // "scene heading" in lower case finds no row, so it reaches the builder as an ordinary block of
  // kind Other.
  constexpr Row rows[] = {
      {"Scene Heading", BlockKind::Heading},
      {"Action", BlockKind::Action},
      {"Character", BlockKind::Character},
      {"Dialogue", BlockKind::Dialogue},
      {"Parenthetical", BlockKind::Parenthetical},
      {"Transition", BlockKind::Transition},
      {"Shot", BlockKind::Shot},
      {"Lyrics", BlockKind::Lyrics},
  };
  for (const Row& row : rows) {
    if (row.type == type) return row.kind;
  }
  return BlockKind::Other;
}

bool is_base_color(std::string_view color) {
  return text::equals_ignoring_ascii_case(color, "#ffffffffffff") ||
         text::equals_ignoring_ascii_case(color, "#ffffff") ||
         text::equals_ignoring_ascii_case(color, "white");
}

std::optional<PageLength> parse_length(std::string_view text) {
  // Both start at 0 so that a part left out counts as zero, while a part that fails to read
  // becomes none and refuses the whole length.
  std::optional<std::uint32_t> whole = 0;
  std::optional<std::uint32_t> numerator = 0;
  // Splits at the first space, so the second space in "1  3/8" stays with the fraction, which is
  // then refused.
  if (const std::size_t space = text.find(' '); space != std::string_view::npos) {
    whole = parse_count(text.substr(0, space));
    numerator = parse_eighths_fraction(text.substr(space + 1));
  } else if (text.find('/') != std::string_view::npos) {
    numerator = parse_eighths_fraction(text);
  } else {
    whole = parse_count(text);
  }
  // At 8 eighths a page the limit is 536870911 pages. "536870911 7/8" makes 4294967295, which just
  // fits; "536870911 8/8" passes this limit and is refused by the check on the 64-bit sum.
  constexpr std::uint32_t most_pages = std::numeric_limits<std::uint32_t>::max() / eighths_per_page;
  if (!whole || !numerator || *whole > most_pages) return std::nullopt;
  const std::uint64_t eighths = std::uint64_t{*whole} * eighths_per_page + *numerator;
  if (eighths > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return PageLength{.eighths = eighths == 0 ? 1 : static_cast<std::uint32_t>(eighths),
                    .manual = false};
}

std::expected<Script, ScriptError> parse(std::string_view text) {
  // XML allows no NUL anywhere, and the parser would take one as the end.
  if (text.find('\0') != std::string_view::npos) {
    return fail(ScriptErrorKind::Xml, "The XML holds a NUL character");
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), parse_options, pugi::encoding_utf8);
  if (parsed.status == pugi::status_no_document_element) {
    return fail(ScriptErrorKind::IncompleteScript);
  }
  // An element still open at the end of the input is reported as a
  // mismatch at the last byte.
  if (parsed.status == pugi::status_end_element_mismatch &&
      static_cast<std::size_t>(parsed.offset) + 1 >= text.size()) {
    // "<FinalDraft><Content>" has 21 bytes and fails at offset 20, so it counts as cut short. A
    // wrong end tag earlier in the input goes on to the Xml error below.
    return fail(ScriptErrorKind::IncompleteScript);
  }
  if (!parsed) {
    const ScriptErrorKind kind = parsed.status == pugi::status_bad_attribute
                                     ? ScriptErrorKind::XmlAttribute
                                     : ScriptErrorKind::Xml;
    return fail(kind, fmt::format("{} at byte {}", parsed.description(), parsed.offset));
  }
  // The walk holds handles into `document`, which must stay alive until it is done; build() needs
  // only the strings already copied out.
  Walk walk;
  if (auto walked = walk.document(document); !walked) return std::unexpected(walked.error());
  return build(walk.finished, walk.revision_colors);
}

}  // namespace kelvo::parsers::fdx
