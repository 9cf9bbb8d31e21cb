// The Final Draft reader: ".fdx" XML read into scenes with scene numbers,
// forced page breaks and printed page labels, stated scene lengths, and
// revision marks with their colours. Title page, headers and footers,
// script notes, tags and formatting are passed over.
//
// The file is untrusted. Document type declarations are never processed:
// the one standard declaration is accepted by its text and anything else,
// an internal subset with entities included, is refused, so no entity is
// ever expanded and nothing outside the file is ever loaded. Entity
// references in paragraph text are limited to the five predefined ones and
// character references. The XML is parsed without recursion and walked
// iteratively, so deep nesting costs memory in proportion to the file, not
// stack. Any error abandons the read: nothing partial is returned.
// Pure functions, safe from any thread.
#pragma once

#include "core/script/eighths.hpp"
#include "core/script/script_scene.hpp"
#include "parsers/script/script_error.hpp"

#include <expected>
#include <optional>
#include <string_view>

namespace kelvo::parsers::fdx {

// The screenplay in `text` (valid UTF-8). Xml or XmlAttribute with the XML
// reader's text for malformed XML; IncompleteScript unless the one root is
// "FinalDraft" with a "Content" child; UnsupportedDocumentType for any
// other document type, a repeated or late one, or a custom entity inside
// paragraph text.
[[nodiscard]] std::expected<Script, ScriptError> parse(std::string_view text);

// The kind of a paragraph "Type", compared exactly; Other for anything
// not in the list ("General").
[[nodiscard]] BlockKind block_kind(std::string_view type);

// "#ffffffffffff", "#ffffff" and "white" in any ASCII case: text that is
// not revised.
[[nodiscard]] bool is_base_color(std::string_view color);

// A scene's "Length": whole pages, eighths ("3/8") or both ("1 3/8"),
// never 0 (raised to 1); none when it does not read or overflows.
[[nodiscard]] std::optional<PageLength> parse_length(std::string_view text);

}  // namespace kelvo::parsers::fdx
