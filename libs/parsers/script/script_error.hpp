// The one error of every screenplay reader: which failure it was and, where
// a library reported it, that library's own text. Its sentence is the whole
// message shown to the user. Plain values, safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::parsers {

enum class ScriptErrorKind : std::uint8_t {
  Xml,                      // the XML is malformed; `detail` is the XML reader's text
  XmlAttribute,             // an attribute list is malformed; `detail` as for Xml
  IncompleteScript,         // no FinalDraft root with a main Content element
  UnsupportedDocumentType,  // a foreign document type or a custom entity
  Pdf,                      // the PDF could not be opened; `detail` is the extractor's text
  NoText,                   // the PDF holds no text to read
  SlowText,     // reading the PDF's text takes longer or more memory than a screenplay needs
  TurnedText,   // a PDF page whose text all stands turned; `detail` is its number from 1
  InvalidUtf8,  // a text format whose bytes are not UTF-8
  Utf16,        // a text format saved as UTF-16 (a byte-order mark or alternating NULs)
  NulBytes,     // a text format whose bytes hold NUL, so no text script
};

struct ScriptError {
  ScriptErrorKind kind = ScriptErrorKind::IncompleteScript;
  std::string detail = {};  // empty unless the kind carries a library's text
  friend bool operator==(const ScriptError&, const ScriptError&) = default;
};

// The user-facing sentence of the error.
[[nodiscard]] std::string to_string(const ScriptError& error);

}  // namespace kelvo::parsers
