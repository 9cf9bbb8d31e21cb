/*
 * Turns a reader's error into the sentence shown to the user. `detail` appears in the text only
 * for the XML and PDF failures and for turned pages; the other kinds have fixed sentences and
 * ignore it.
 */
#include "parsers/script/script_error.hpp"

namespace kelvo::parsers {

std::string to_string(const ScriptError& error) {
  switch (error.kind) {
    // The library's text is the whole message here, without a lead-in, so an empty `detail` gives
    // an empty sentence.
    case ScriptErrorKind::Xml:
    case ScriptErrorKind::XmlAttribute:
      return error.detail;
    case ScriptErrorKind::IncompleteScript:
      return "Expected a complete Final Draft script with a main Content element.";
    case ScriptErrorKind::UnsupportedDocumentType:
      return "Unrecognized document types and custom entities are unsupported in Final Draft "
             "scripts.";
    case ScriptErrorKind::Pdf:
      return "Could not read the screenplay PDF: " + error.detail;
    case ScriptErrorKind::NoText:
      return "This PDF has no extractable text. Choose a text-based screenplay PDF, .fdx, or "
             ".fountain file.";
    case ScriptErrorKind::SlowText:
      return "This PDF takes too long to read: its text may be printed over itself many times. "
             "Print it to PDF again, or choose its .fdx or .fountain file.";
    // `detail` is placed mid-sentence as the page number: "3" gives "Page 3 of this PDF holds only
    // ...".
    case ScriptErrorKind::TurnedText:
      return "Page " + error.detail +
             " of this PDF holds only sideways or upside-down text. Turn the page upright, save "
             "the PDF and choose it again.";
    case ScriptErrorKind::InvalidUtf8:
      return "This script is not valid UTF-8.";
    case ScriptErrorKind::Utf16:
      return "This script is saved as UTF-16. Save it as UTF-8 and choose it again.";
    case ScriptErrorKind::NulBytes:
      return "This script holds NUL bytes, so it is not a text script. Save it as UTF-8 text and "
             "choose it again.";
  }
  // Reached only by a value outside the enumerators, since each one returns above.
  return {};
}

}  // namespace kelvo::parsers
