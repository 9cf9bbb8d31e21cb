/*
 * Splits the typesetter's report into lines, keeps the errors and joins their texts. Each line
 * goes through parse_line, whose result is views into the report, so no text is copied until
 * without_folder builds a string of its own. The path then decides the form: an embedded template
 * gets its name and line printed, anything else only the message.
 */
#include "pdf/engine/diagnostics.hpp"

#include "pdf/embedded.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace kelvo::pdf {
namespace {

std::string_view trim_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
  return line;
}

// The empty text is refused apart, since all_of is true of an empty range.
bool all_digits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_template(std::string_view name) {
  return std::ranges::any_of(embedded::document_templates(),
                             [&](const embedded::File& file) { return file.name == name; });
}

// "{path}:{line}:{column}: {severity}: {message}" or "{severity}: {message}".
struct ReportLine {
  std::string_view path;
  std::string_view line;
  std::string_view severity;
  std::string_view message;
};

// In "print.typ:57:3: error: unknown variable: x" the marker is found at 14, the column's colon at
// 12 and the line's at 9, which leaves the path "print.typ". The column is checked but not
// returned.
std::optional<ReportLine> parse_line(std::string_view text) {
  for (const std::string_view severity : {"error", "warning", "hint", "help"}) {
    const std::string bare = fmt::format("{}: ", severity);
    if (text.starts_with(bare)) return ReportLine{{}, {}, severity, text.substr(bare.size())};
    const std::string marked = fmt::format(": {}: ", severity);
    const std::size_t at = text.find(marked);
    if (at == std::string_view::npos) continue;
    const std::string_view location = text.substr(0, at);
    const std::size_t column = location.rfind(':');
    // Without the digits, ": error: " is only part of some other text, so the next severity is
    // tried.
    if (column == std::string_view::npos || !all_digits(location.substr(column + 1))) continue;
    const std::size_t line = location.rfind(':', column - 1);
    if (line == std::string_view::npos || !all_digits(location.substr(line + 1, column - line - 1)))
      continue;
    return ReportLine{location.substr(0, line), location.substr(line + 1, column - line - 1),
                      severity, text.substr(at + marked.size())};
  }
  return std::nullopt;
}

std::string without_folder(std::string_view text, std::string_view folder) {
  std::string out(text);
  if (folder.empty()) return out;
  // With the folder "/tmp/x", "/tmp/x/print.typ" becomes "/print.typ" and a bare "/tmp/x" becomes
  // "/".
  for (std::size_t at = out.find(folder); at != std::string::npos; at = out.find(folder, at)) {
    out.erase(at, folder.size());
    if (at >= out.size() || out[at] != '/') out.insert(at, "/");
  }
  return out;
}

}  // namespace

std::string diagnostics_text(std::string_view report, std::string_view folder) {
  std::string out;
  while (!report.empty()) {
    const std::size_t end = report.find('\n');
    const std::string_view text = trim_line(report.substr(0, end));
    // A last line without a line feed empties the view; npos + 1 would wrap to 0 and the loop
    // would never end.
    report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
    const auto line = parse_line(text);
    if (!line || line->severity != "error") continue;
    std::string path = without_folder(line->path, folder);
    // Template names are compared without a leading slash, which the format below puts back.
    if (path.starts_with('/')) path.erase(0, 1);
    if (path.starts_with("./")) path.erase(0, 2);
    if (!out.empty()) out += '\n';
    const std::string message = without_folder(line->message, folder);
    if (!path.empty() && is_template(path)) {
      out += fmt::format("/{}:{}: {}", path, line->line, message);
    } else {
      out += message;
    }
  }
  return out;
}

}  // namespace kelvo::pdf
