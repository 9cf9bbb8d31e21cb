/*
 * Finds which embedded templates a compile reaches by scanning sources for quoted import and
 * include names and following them from the main file.
 */
#include "pdf/embedded.hpp"

#include <algorithm>
#include <iterator>
#include <set>

namespace kelvo::embedded {
namespace {

// The templates `source` imports or includes by file name.
std::vector<std::string_view> imported_by(std::string_view source) {
  // This is a plain text search, so a match inside a comment counts as well. The names are views
  // into the source and live only as long as it does.
  std::vector<std::string_view> out;
  for (const std::string_view keyword : {"import \"", "include \""}) {
    for (std::size_t at = source.find(keyword); at != std::string_view::npos;
         at = source.find(keyword, at + 1)) {
      const std::size_t start = at + keyword.size();
      const std::size_t end = source.find('"', start);
      if (end != std::string_view::npos) out.push_back(source.substr(start, end - start));
    }
  }
  return out;
}

}  // namespace

std::vector<const File*> templates_read_by(std::string_view main, std::span<const File> others) {
  std::vector<const File*> out;
  std::set<std::string_view> seen;
  std::vector<std::string_view> pending{main};
  const std::span<const File> templates = document_templates();
  while (!pending.empty()) {
    const std::string_view name = pending.back();
    pending.pop_back();
    // Visiting each name once also ends the walk when files import each other in a circle.
    if (!seen.insert(name).second) continue;
    const File* file = nullptr;
    if (const auto found = std::ranges::find(templates, name, &File::name);
        found != templates.end()) {
      file = &*found;
      out.push_back(file);
    } else if (const auto other = std::ranges::find(others, name, &File::name);
               other != others.end()) {
      // Followed for its imports but not listed. A template of the same name is found first and
      // wins.
      file = &*other;
    } else {
      continue;
    }
    std::ranges::copy(imported_by(file->bytes), std::back_inserter(pending));
  }
  return out;
}

}  // namespace kelvo::embedded
