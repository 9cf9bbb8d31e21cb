// The Final Draft writer: an ordered list of scenes and their resolved
// breakdown tags written as one FDX document (UTF-8 XML text) in memory,
// with revision marks, script notes and tag data. No document type
// declaration is written, and every value from the project is escaped
// after its characters are checked against the XML 1.0 set.
//
// A Heading block past a scene's first block is written as a "General"
// paragraph: a second "Scene Heading" would split the scene when the file
// is read back.
//
// Numbers of categories, definitions, tag groups and revisions are
// assigned per document. Pure functions over borrowed inputs; safe from
// any thread.
#pragma once

#include "core/model/element.hpp"
#include "core/script/script_scene.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::exports::fdx {

enum class FdxError : std::uint8_t {
  InvalidCharacter,  // a value holds a character outside the XML 1.0 set
  TagRange,          // a tag names a missing scene, block or character range
  RevisionRange,     // a revision span names a missing character range
  Format,            // writing the text failed
};

// "A screenplay value contains an invalid XML 1.0 character.", "An exported
// tag references a missing scene or script range.", "An exported revision
// references an invalid script range." or the formatting failure.
[[nodiscard]] std::string to_string(FdxError error);

// One tag resolved against its element and the position of its scene in
// the writer's scene list.
struct SceneTag {
  const Element* element = nullptr;
  const Tag* tag = nullptr;
  std::size_t scene = 0;
};

// (byte start, byte end, definition number) of one tagged stretch.
struct TagSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint32_t definition = 0;
};

using TagGroups = std::vector<std::vector<std::uint32_t>>;
using RevisionNumbers = std::map<std::string, std::uint32_t, std::less<>>;

// The document. TagRange is checked for every tag before anything is
// written; tags and revisions of omitted scenes are never checked.
[[nodiscard]] std::expected<std::string, FdxError> export_script(
    std::span<const ScriptScene> scenes, std::span<const SceneTag> tags);
// The same over scenes held elsewhere (never null).
[[nodiscard]] std::expected<std::string, FdxError> export_script(
    std::span<const ScriptScene* const> scenes, std::span<const SceneTag> tags);

// The bytes of characters [start, end) of `text`; none when start >= end or
// either lies beyond the text.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> byte_range(std::string_view text,
                                                                            std::uint32_t start,
                                                                            std::uint32_t end);

// `text` escaped for an attribute or text node, tabs and line breaks as
// character references; InvalidCharacter for a character outside XML 1.0
// (or bytes that are not UTF-8).
[[nodiscard]] std::expected<std::string, FdxError> xml(std::string_view text);

// Appends ` Page="label"` for a Source page start of the heading block;
// nothing otherwise.
[[nodiscard]] std::expected<void, FdxError> write_page(std::string& out,
                                                       const ScriptPageStart* page_start);

// Appends the text runs of one paragraph, splitting at every tag and
// revision boundary. A run under tags opens a new tag group; a run under a
// revision takes the number of the last such revision's colour, assigned
// on first use. RevisionRange for a span `byte_range` refuses.
[[nodiscard]] std::expected<void, FdxError> write_text(std::string& out, std::string_view text,
                                                       const std::vector<TagSpan>* tag_spans,
                                                       std::span<const RevisionSpan> revisions,
                                                       TagGroups& groups,
                                                       RevisionNumbers& revision_numbers);

// The FDX colour code of a revision colour name or code.
[[nodiscard]] std::string color_code(std::string_view color);

}  // namespace kelvo::exports::fdx
