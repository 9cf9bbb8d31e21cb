/*
 * Turns script scenes and their tags into one XML screenplay document. A first pass checks the
 * tags against the scenes, converts their character spans to byte offsets and numbers categories
 * and definitions; the scenes are then written in order, their texts cut wherever a tag or
 * revision starts or ends. Tag groups and revision numbers are collected during that writing, so
 * the revision and tag tables can only follow the content. The first failure ends the export, and
 * the partial text is dropped.
 */
#include "export/fdx/fdx.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/hex.hpp"
#include "core/text/utf8.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <tuple>
#include <unordered_map>
#include <variant>

namespace kelvo::exports::fdx {

namespace {

// Leaves Content and FinalDraft open; export_script closes both.
constexpr std::string_view header =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<FinalDraft DocumentType=\"Script\" Template=\"No\" Version=\"5\">\n"
    "<Content>\n";
// Stops the build when an edit changes the length of the header.
static_assert(header.size() == 110);

// The characters XML 1.0 permits. Left out are the surrogates, U+FFFE, U+FFFF and the controls
// below 0x20 other than tab, line feed and carriage return; not even a character reference could
// carry them.
bool is_xml_character(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Other and any value outside the list end as "General". write_scene relies on this by passing
// Other for a heading block that is not the scene's first.
std::string_view paragraph_type(BlockKind kind) {
  switch (kind) {
    case BlockKind::Heading:
      return "Scene Heading";
    case BlockKind::Action:
      return "Action";
    case BlockKind::Character:
      return "Character";
    case BlockKind::Dialogue:
      return "Dialogue";
    case BlockKind::Parenthetical:
      return "Parenthetical";
    case BlockKind::Transition:
      return "Transition";
    case BlockKind::Shot:
      return "Shot";
    case BlockKind::Lyrics:
      return "Lyrics";
    case BlockKind::Other:
      break;
  }
  return "General";
}

// "00000000-KKKK-4000-8000-NNNNNNNNNNNN": kind and number in lower-case hex.
void append_identifier(std::string& out, unsigned kind, std::uint32_t number) {
  // The kind keeps categories (1) and definitions (2) apart although both count from 1: definition
  // 26 becomes 00000000-0002-4000-8000-00000000001a.
  out += "00000000-";
  text::append_hex(out, kind, 4);
  out += "-4000-8000-";
  text::append_hex(out, number, 12);
}

void append_number(std::string& out, std::uint64_t number) {
  // The largest 64-bit number has 20 digits, so the conversion cannot run out of room and its
  // error code is not looked at.
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  out.append(digits, end);
}

// Escapes straight onto the end of `out`; ASCII outside the five special
// characters and the three allowed controls is copied in runs.
std::expected<void, FdxError> append_xml(std::string& out, std::string_view text) {
  // Start of the bytes not yet copied. For "A&B" the ampersand at 1 flushes "A", appends "&amp;"
  // and moves the run to 2; the final append adds "B".
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::string_view replacement;
    switch (byte) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = "&lt;";
        break;
      case '>':
        replacement = "&gt;";
        break;
      case '"':
        replacement = "&quot;";
        break;
      case '\'':
        replacement = "&apos;";
        break;
      // Tab, line feed and carriage return become references because an XML parser turns raw ones
      // in an attribute value into spaces, and this function serves attributes as well as element
      // text.
      case '\t':
        replacement = "&#9;";
        break;
      case '\n':
        replacement = "&#10;";
        break;
      case '\r':
        replacement = "&#13;";
        break;
      default:
        break;
    }
    if (replacement.empty()) {
      if (byte >= 0x20 && byte < 0x80) {
        ++at;
        continue;
      }
      const text::Utf8Step step = text::utf8_step(text, at);
      // Covers the remaining controls, malformed UTF-8 and code points XML forbids. What was
      // already appended stays in the output, so a caller must give up the whole string.
      if (byte < 0x20 || !step.well_formed || !is_xml_character(step.code)) {
        return std::unexpected(FdxError::InvalidCharacter);
      }
      at += step.length;
      continue;
    }
    out.append(text.substr(run, at - run));
    out += replacement;
    run = ++at;
  }
  out.append(text.substr(run));
  return {};
}

// Numbers given in order of first use, from 1.
template <class Key>
std::uint32_t number_of(std::map<Key, std::uint32_t, std::less<>>& numbers, const Key& key) {
  // The size is read before the insertion, so the first key gets 1. A known key keeps its number
  // and ignores the one offered. Entries must not be erased, or a later key could receive a number
  // already in use.
  auto [at, added] = numbers.try_emplace(key, static_cast<std::uint32_t>(numbers.size() + 1));
  return at->second;
}

// Keys view the elements' texts, which outlive the export.
struct Registry {
  std::unordered_map<const Element*, std::uint32_t> definition_of;  // saves the text lookups
  // Both maps iterate in text order, so the tables come out sorted by name while the numbers
  // follow first use.
  std::map<std::string_view, std::uint32_t, std::less<>> categories;
  std::map<std::pair<std::string_view, std::string_view>, std::uint32_t, std::less<>> definitions;
  // Keyed by scene index and block index; the offsets are bytes, not characters.
  std::map<std::pair<std::size_t, std::size_t>, std::vector<TagSpan>> spans;
  std::map<std::size_t, std::vector<std::string>> notes;
};

// For example "Props: Lamp (×2) — lit"; without notes it stops after the bracket. The result is
// plain text, which write_scene escapes.
std::string note_text(const Element& element, const Tag& tag) {
  std::string note = fmt::format("{}: {} (\u00d7{})", element.category, element.name, tag.quantity);
  if (!tag.notes.empty()) note += " \u2014 " + tag.notes;
  return note;
}

// Decides for each tag whether it marks a stretch of text, becomes a note on its scene, or both.
// It runs before any output, so a tag with a bad reference fails the export early. The tag and
// element pointers must not be null.
std::expected<Registry, FdxError> register_tags(std::span<const ScriptScene* const> scenes,
                                                std::span<const SceneTag> tags) {
  Registry registry;
  for (const SceneTag& entry : tags) {
    if (entry.scene >= scenes.size()) return std::unexpected(FdxError::TagRange);
    const ScriptScene& scene = *scenes[entry.scene];
    // An omitted scene is written without text or notes, so its tags are dropped here without
    // checking their spans. Its index has been checked by then.
    if (scene.omitted) continue;
    const Tag& tag = *entry.tag;
    const Element& element = *entry.element;
    if (tag.span) {
      const ScriptSpan& span = *tag.span;
      if (span.block >= scene.blocks.size()) return std::unexpected(FdxError::TagRange);
      const ScriptBlock& block = scene.blocks[span.block];
      const auto bytes = byte_range(block.text, span.start, span.end);
      if (!bytes) return std::unexpected(FdxError::TagRange);
      // Only the first block is written from the scene's heading text.
      if (span.block == 0 && block.kind == BlockKind::Heading && block.text != scene.heading) {
        return std::unexpected(FdxError::TagRange);
      }
      // Caches by element address. Two elements with the same category and name are different keys
      // here but still share one definition number through the text lookup below.
      auto [known, added] = registry.definition_of.try_emplace(&element, 0);
      if (added) {
        // Must run for every new element, since write_tag_data looks up a definition's category
        // without checking that it was found.
        number_of(registry.categories, std::string_view(element.category));
        known->second = number_of(
            registry.definitions,
            std::pair<std::string_view, std::string_view>{element.category, element.name});
      }
      const std::uint32_t definition = known->second;
      registry.spans[{entry.scene, span.block}].push_back(
          {bytes->first, bytes->second, definition});
      // The marked text carries only the definition. A quantity other than 1, or notes, would be
      // lost, so such a tag falls through and gets a note as well.
      if (tag.quantity == 1 && tag.notes.empty()) continue;
    }
    registry.notes[entry.scene].push_back(note_text(element, tag));
  }
  return registry;
}

const std::vector<TagSpan>* spans_of(const Registry& registry, std::size_t scene,
                                     std::size_t block) {
  // Null when the block has no tags, which write_text accepts.
  const auto found = registry.spans.find({scene, block});
  return found == registry.spans.end() ? nullptr : &found->second;
}

bool has_revisions(const ScriptScene& scene) {
  return std::ranges::any_of(scene.blocks,
                             [](const ScriptBlock& block) { return !block.revisions.empty(); });
}

// Writes the heading paragraph, with the scene's number, page and notes, then one paragraph per
// remaining block. The index must be the scene's place in the list given to register_tags, because
// spans and notes are found by it.
std::expected<void, FdxError> write_scene(std::string& out, const ScriptScene& scene,
                                          std::size_t index, const Registry& registry,
                                          TagGroups& groups, RevisionNumbers& revisions) {
  out += "<Paragraph Type=\"Scene Heading\"";
  if (scene.number) {
    out += " Number=\"";
    if (auto done = append_xml(out, *scene.number); !done) return done;
    out += '"';
  }
  // Null when the scene does not begin with a heading block. The heading text is then written
  // without tags or revisions, and the loop below starts at block 0 instead of 1.
  const ScriptBlock* heading = scene.heading_block();
  const ScriptPageStart* page_start =
      heading != nullptr && heading->page_start ? &*heading->page_start : nullptr;
  // A page start is either a break, written on the paragraph here, or a source page label, which
  // write_page puts on SceneProperties.
  if (page_start != nullptr && std::holds_alternative<page_start::Break>(*page_start)) {
    out += " StartsNewPage=\"Yes\"";
  }
  // An omitted scene keeps its number and page start, but its length is 0 and its text is
  // replaced.
  if (scene.omitted) {
    out += "><SceneProperties Length=\"0\"";
    if (auto done = write_page(out, page_start); !done) return done;
    out += "/><Text>OMITTED</Text></Paragraph>\n";
    return {};
  }
  out += "><SceneProperties Length=\"" + text_form(scene.length) + '"';
  if (auto done = write_page(out, page_start); !done) return done;
  // The scene's own revision colour is used only when no block has revisions; otherwise the marked
  // text carries the colours.
  if (scene.revision_color && !has_revisions(scene)) {
    out += " Color=\"";
    if (auto done = append_xml(out, *scene.revision_color); !done) return done;
    out += '"';
  }
  out += "/>";
  if (heading != nullptr) {
    // Revision spans count characters of the block's text, while the scene's heading is what gets
    // written, so a difference between the two makes them meaningless.
    if (!heading->revisions.empty() && heading->text != scene.heading) {
      return std::unexpected(FdxError::RevisionRange);
    }
    if (auto done = write_text(out, scene.heading, spans_of(registry, index, 0), heading->revisions,
                               groups, revisions);
        !done) {
      return done;
    }
  } else if (auto done = write_text(out, scene.heading, nullptr, {}, groups, revisions); !done) {
    return done;
  }
  // Notes sit inside the heading paragraph, after its text, so this must come before the closing
  // tag.
  if (const auto notes = registry.notes.find(index); notes != registry.notes.end()) {
    for (const std::string& note : notes->second) {
      out += "<ScriptNote><Paragraph Type=\"General\"><Text>";
      if (auto done = append_xml(out, note); !done) return done;
      out += "</Text></Paragraph></ScriptNote>";
    }
  }
  out += "</Paragraph>\n";
  for (std::size_t j = heading != nullptr ? 1 : 0; j < scene.blocks.size(); ++j) {
    const ScriptBlock& block = scene.blocks[j];
    out += "<Paragraph Type=\"";
    // A later heading block is written as "General", which leaves exactly one "Scene Heading"
    // paragraph per scene.
    out += paragraph_type(block.kind == BlockKind::Heading ? BlockKind::Other : block.kind);
    out += '"';
    // Here either form of page start becomes a new page; a source label is not written for these
    // blocks.
    if (block.page_start) out += " StartsNewPage=\"Yes\"";
    out += '>';
    if (auto done = write_text(out, block.text, spans_of(registry, index, j), block.revisions,
                               groups, revisions);
        !done) {
      return done;
    }
    out += "</Paragraph>\n";
  }
  return {};
}

// Must run after the scenes, because write_text numbers a colour when it first marks text with it.
std::expected<void, FdxError> write_revisions(std::string& out, const RevisionNumbers& revisions) {
  if (revisions.empty()) return {};
  out += "<Revisions>\n";
  for (const auto& [color, number] : revisions) {
    out += "<Revision ID=\"";
    append_number(out, number);
    out += "\" Name=\"";
    if (auto done = append_xml(out, color); !done) return done;
    // Needs no escaping: color_code returns "#" followed by 12 hex digits whatever the input.
    out += "\" Color=\"" + color_code(color) + "\"/>\n";
  }
  out += "</Revisions>\n";
  return {};
}

std::expected<void, FdxError> write_tag_data(std::string& out, const Registry& registry,
                                             const TagGroups& groups) {
  // Without groups no text carries a TagNumber, so the whole table is left out.
  if (groups.empty()) return {};
  out += "<TagData><TagCategories>\n";
  for (const auto& [category, number] : registry.categories) {
    out += "<TagCategory Color=\"#72006500ab00\" Id=\"";
    append_identifier(out, 1, number);
    out += "\" Name=\"";
    if (auto done = append_xml(out, category); !done) return done;
    out += "\" Number=\"";
    append_number(out, number);
    out += "\" Style=\"Bold\"/>\n";
  }
  out += "</TagCategories><TagDefinitions Number=\"1\">\n";
  for (const auto& [key, number] : registry.definitions) {
    out += "<TagDefinition CatId=\"";
    // register_tags numbers the category before the definition, so the lookup succeeds.
    append_identifier(out, 1, registry.categories.find(key.first)->second);
    out += "\" Id=\"";
    append_identifier(out, 2, number);
    out += "\" Label=\"";
    if (auto done = append_xml(out, key.second); !done) return done;
    out += "\" Number=\"";
    append_number(out, number);
    out += "\"/>\n";
  }
  out += "</TagDefinitions><Tags>\n";
  for (std::size_t group = 0; group < groups.size(); ++group) {
    out += "<Tag Number=\"";
    // Position plus one matches the TagNumber that write_text gave when it appended the group.
    append_number(out, group + 1);
    out += "\">";
    for (const std::uint32_t definition : groups[group]) {
      out += "<DefId>";
      append_identifier(out, 2, definition);
      out += "</DefId>";
    }
    out += "</Tag>\n";
  }
  out += "</Tags></TagData>\n";
  return {};
}

}  // namespace

std::string to_string(FdxError error) {
  switch (error) {
    case FdxError::InvalidCharacter:
      return "A screenplay value contains an invalid XML 1.0 character.";
    case FdxError::TagRange:
      return "An exported tag references a missing scene or script range.";
    case FdxError::RevisionRange:
      return "An exported revision references an invalid script range.";
    case FdxError::Format:
      break;
  }
  return "The screenplay could not be formatted.";
}

// Converts a character range, end exclusive, to a byte range. In "Café bar" characters 3 to 5
// become bytes 3 to 6, as é takes two bytes. An empty or reversed range, or one past the end,
// gives nothing.
std::optional<std::pair<std::size_t, std::size_t>> byte_range(std::string_view text,
                                                              std::uint32_t start,
                                                              std::uint32_t end) {
  if (start >= end) return std::nullopt;
  std::size_t at = 0;
  std::optional<std::size_t> first;
  for (std::uint32_t character = 0;; ++character) {
    if (character == start) first = at;
    // Tested before the end of the text, so a range may finish exactly there. The start is smaller
    // than the end, so it has been recorded by now.
    if (character == end) return std::pair{*first, at};
    if (at == text.size()) return std::nullopt;
    at += static_cast<unsigned char>(text[at]) < 0x80 ? 1 : text::decode_at(text, at).length;
  }
}

std::expected<std::string, FdxError> xml(std::string_view text) {
  std::string out;
  if (auto done = append_xml(out, text); !done) return std::unexpected(done.error());
  return out;
}

// Writes nothing for a missing page start or for a break, which write_scene has already handled.
std::expected<void, FdxError> write_page(std::string& out, const ScriptPageStart* page_start) {
  if (page_start == nullptr) return {};
  const auto* source = std::get_if<page_start::Source>(page_start);
  if (source == nullptr) return {};
  out += " Page=\"";
  if (auto done = append_xml(out, source->label); !done) return done;
  out += '"';
  return {};
}

// Tag spans arrive as byte offsets, revisions as character offsets that are converted here. The
// groups and revision numbers are shared by the whole document and must be the same objects on
// each call.
std::expected<void, FdxError> write_text(std::string& out, std::string_view text,
                                         const std::vector<TagSpan>* tag_spans,
                                         std::span<const RevisionSpan> revisions, TagGroups& groups,
                                         RevisionNumbers& revision_numbers) {
  const bool tagged = tag_spans != nullptr && !tag_spans->empty();
  if (!tagged && revisions.empty()) {
    out += "<Text>";
    if (auto done = append_xml(out, text); !done) return done;
    out += "</Text>";
    return {};
  }
  // With 0 and the size included, the pieces cover the whole text. In ten ASCII characters, a tag
  // on 2 to 6 and a revision on 4 to 10 give the bounds 0, 2, 4, 6, 10: plain, tagged, both,
  // revised.
  std::vector<std::size_t> bounds{0, text.size()};
  if (tagged) {
    for (const TagSpan& span : *tag_spans) {
      bounds.push_back(span.start);
      bounds.push_back(span.end);
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> revised;
  revised.reserve(revisions.size());
  for (const RevisionSpan& revision : revisions) {
    const auto bytes = byte_range(text, revision.start, revision.end);
    if (!bytes) return std::unexpected(FdxError::RevisionRange);
    revised.push_back(*bytes);
    bounds.push_back(bytes->first);
    bounds.push_back(bytes->second);
  }
  std::ranges::sort(bounds);
  // Dropping repeated bounds prevents empty pieces.
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
    const std::size_t a = bounds[k];
    const std::size_t b = bounds[k + 1];
    std::vector<std::uint32_t> definitions;
    if (tagged) {
      for (const TagSpan& span : *tag_spans) {
        // No span starts or ends inside a piece, so each covers it fully or not at all and
        // containment is enough.
        if (span.start <= a && b <= span.end) definitions.push_back(span.definition);
      }
    }
    std::ranges::sort(definitions);
    // Two tags on the same text may share a definition, which is listed once per group.
    definitions.erase(std::unique(definitions.begin(), definitions.end()), definitions.end());
    out += "<Text";
    if (!definitions.empty()) {
      groups.push_back(std::move(definitions));
      out += " TagNumber=\"";
      // Read after the push, so the number is the group's position counted from 1. Each tagged
      // piece gets its own group, even when an earlier one holds the same definitions.
      append_number(out, groups.size());
      out += '"';
    }
    // Walks backwards so that the last listed revision wins where several overlap. One that never
    // wins gives its colour no number.
    for (std::size_t r = revised.size(); r-- > 0;) {
      if (revised[r].first <= a && b <= revised[r].second) {
        out += " RevisionID=\"";
        append_number(out, number_of(revision_numbers, revisions[r].color));
        out += '"';
        break;
      }
    }
    out += '>';
    if (auto done = append_xml(out, text.substr(a, b - a)); !done) return done;
    out += "</Text>";
  }
  return {};
}

std::string color_code(std::string_view color) {
  const std::string lower = text::to_ascii_lower(color);
  constexpr std::pair<std::string_view, std::string_view> named[] = {
      {"blue", "#9999CCCCFFFF"},  {"pink", "#FFFFAAAAFFFF"},      {"yellow", "#FFFFFFFFAAAA"},
      {"green", "#AAAAFFFFAAAA"}, {"goldenrod", "#FFFFCCCC6666"}, {"white", "#FFFFFFFFFFFF"},
  };
  for (const auto& [name, code] : named) {
    if (lower == name) return std::string(code);
  }
  // The condition keeps an empty colour away from substr(1), which would throw.
  const std::string_view digits = std::string_view(lower).substr(lower.empty() ? 0 : 1);
  if (!lower.empty() && lower.front() == '#' && std::ranges::all_of(digits, text::is_hex_digit)) {
    if (digits.size() == 12) return lower;
    if (digits.size() == 6) {
      // Widens each channel from 8 to 16 bits by repeating its two digits: "#1a2b3c" becomes
      // "#1a1a2b2b3c3c", and ff becomes the full ffff.
      std::string code = "#";
      for (std::size_t channel = 0; channel < 6; channel += 2) {
        code.append(digits.substr(channel, 2));
        code.append(digits.substr(channel, 2));
      }
      return code;
    }
  }
  // Unknown names and hex of another length, a lone "#" among them, end here.
  return "#000000000000";
}

std::expected<std::string, FdxError> export_script(std::span<const ScriptScene> scenes,
                                                   std::span<const SceneTag> tags) {
  // The pointers refer to the caller's scenes, which must stay in place during the call; the order
  // is kept, so the tags' scene indexes still fit.
  std::vector<const ScriptScene*> pointers;
  pointers.reserve(scenes.size());
  for (const ScriptScene& scene : scenes) pointers.push_back(&scene);
  return export_script(pointers, tags);
}

std::expected<std::string, FdxError> export_script(std::span<const ScriptScene* const> scenes,
                                                   std::span<const SceneTag> tags) {
  // Comes first because write_scene needs the finished spans and notes.
  auto registry = register_tags(scenes, tags);
  if (!registry) return std::unexpected(registry.error());
  std::string out(header);
  std::size_t estimate = 0;
  for (const ScriptScene* scene : scenes) {
    for (const ScriptBlock& block : scene->blocks) estimate += block.text.size() + 48;
  }
  // An estimate to save reallocations, not a limit: 48 bytes of markup per block and an eighth
  // more for the rest. 1,000 blocks of 52 bytes reserve 112,610 bytes.
  out.reserve(header.size() + estimate + estimate / 8);
  TagGroups groups;
  RevisionNumbers revisions;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (auto done = write_scene(out, *scenes[i], i, *registry, groups, revisions); !done) {
      return std::unexpected(done.error());
    }
  }
  out += "</Content>\n";
  if (auto done = write_revisions(out, revisions); !done) return std::unexpected(done.error());
  if (auto done = write_tag_data(out, *registry, groups); !done) {
    return std::unexpected(done.error());
  }
  out += "</FinalDraft>\n";
  return out;
}

}  // namespace kelvo::exports::fdx
