#include "store/bundle/project.hpp"

#include "core/text/white_space.hpp"
#include "core/validation/identifier.hpp"

namespace kelvo::store::bundle {

Status validate_project(std::string_view id, std::string_view title) {
  if (auto valid = validation::identifier(id); !valid) return std::unexpected(valid.error());
  if (text::is_blank(title)) return std::unexpected(Error::BlankTitle{});
  return {};
}

Result<std::string> find_project(sqlite::Connection& connection) {
  auto statement = connection.prepare("SELECT id FROM projects LIMIT 2");
  if (!statement) return std::unexpected(statement.error());
  std::string id;
  int rows = 0;
  while (true) {
    const auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    ++rows;
    auto text = statement->text(0);
    if (!text) return std::unexpected(text.error());
    id = std::move(*text);
  }
  if (rows != 1) return std::unexpected(Error::ProjectCount{});
  return id;
}

Status configure(sqlite::Connection& connection) {
  if (auto timed = connection.set_busy_timeout(busy_timeout); !timed) {
    return std::unexpected(timed.error());
  }
  // journal_mode answers with a row; the query helpers read and drop it.
  constexpr std::string_view settings[] = {
      "PRAGMA foreign_keys = ON",   "PRAGMA journal_mode = WAL",  "PRAGMA synchronous = NORMAL",
      "PRAGMA temp_store = MEMORY", "PRAGMA cache_size = -16000",
  };
  for (const std::string_view setting : settings) {
    if (auto set = connection.execute(setting); !set) return std::unexpected(set.error());
  }
  return {};
}

}  // namespace kelvo::store::bundle
