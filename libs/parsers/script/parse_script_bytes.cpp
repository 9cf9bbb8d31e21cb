/*
 * Picks the reader for a script's format and guards the text formats with one UTF-8 check.
 */
#include "parsers/script/parse_script_bytes.hpp"

#include "core/text/utf8.hpp"
#include "parsers/script/fdx.hpp"
#include "parsers/script/fountain.hpp"
#include "parsers/script/letters.hpp"
#include "parsers/script/pdf.hpp"

namespace kelvo::parsers {

std::expected<Script, ScriptError> parse_script_bytes(ScriptFormat format, std::string_view bytes) {
  // PDF is binary and leaves before the check, which its bytes would commonly fail.
  if (format == ScriptFormat::Pdf) return pdf::parse(bytes);
  if (!text::is_valid_utf8(bytes))
    return std::unexpected(ScriptError{ScriptErrorKind::InvalidUtf8});
  if (format == ScriptFormat::Fdx) return fdx::parse(bytes);
  return fountain::parse(bytes);
}

}  // namespace kelvo::parsers
