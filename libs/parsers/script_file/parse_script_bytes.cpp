#include "parsers/script_file/parse_script_bytes.hpp"

#include "core/text/utf8.hpp"
#include "parsers/pdf/pdf.hpp"
#include "parsers/script/fdx.hpp"
#include "parsers/script/fountain.hpp"
#include "parsers/script/letters.hpp"

#include <algorithm>
#include <optional>

namespace kelvo::parsers {
namespace {

// How much of the start of a file the UTF-16 test looks at.
constexpr std::size_t sniffed_bytes = 1024;

// A byte-order mark, or text in which one byte of most pairs is NUL (ASCII
// saved as UTF-16 without a mark). NUL is valid UTF-8, so without this the
// readers would see one NUL between every two letters and find nothing.
bool looks_like_utf16(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return true;
  const std::string_view start = bytes.substr(0, std::min(bytes.size(), sniffed_bytes));
  std::size_t pairs = 0;
  std::size_t half_nul = 0;
  for (std::size_t at = 0; at + 1 < start.size(); at += 2) {
    ++pairs;
    if ((start[at] == '\0') != (start[at + 1] == '\0')) ++half_nul;
  }
  return pairs > 0 && 2 * half_nul >= pairs;
}

std::optional<ScriptError> encoding_error(std::string_view bytes) {
  if (looks_like_utf16(bytes)) return ScriptError{ScriptErrorKind::Utf16};
  if (bytes.find('\0') != std::string_view::npos) return ScriptError{ScriptErrorKind::NulBytes};
  if (!text::is_valid_utf8(bytes)) return ScriptError{ScriptErrorKind::InvalidUtf8};
  return std::nullopt;
}

}  // namespace

std::expected<Script, ScriptError> parse_script_bytes(ScriptFormat format, std::string_view bytes) {
  if (format == ScriptFormat::Pdf) return pdf::parse(bytes);
  if (std::optional<ScriptError> error = encoding_error(bytes))
    return std::unexpected(std::move(*error));
  if (format == ScriptFormat::Fdx) return fdx::parse(bytes);
  return fountain::parse(bytes);
}

}  // namespace kelvo::parsers
