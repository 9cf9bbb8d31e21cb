#include "store/rows/guards.hpp"

#include "core/field_capture/scout_photos.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/guard_index.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::rows::guards {

namespace {

// Where in the referencing column the id sits.
enum class Holds : std::uint8_t {
  Value,         // the column itself
  Listed,        // an entry of the JSON array at `root`
  Key,           // a key of the JSON object at `root`
  MemberValue,   // the text at `path` of an entry of the JSON container at `root`
  MemberListed,  // an entry of the array at `path` of an entry at `root`
  MemberKey,     // a key of an object entry of the JSON object at `root`
};

// How a referencing row belongs to the project: through its own `column`,
// or through the row of `table` whose id that column holds.
struct Owner {
  std::string_view table = {};
  std::string_view column = "project_id";
};

struct Guard {
  std::string_view referenced = {};  // the table of the record being deleted
  std::string_view table = {};       // the table that may point at it
  Owner owner = {};
  std::string_view column = {};
  Holds holds = Holds::Value;
  std::string_view root = "$";
  std::string_view path = {};
  Error (*refusal)(std::string_view id) = nullptr;
  bool indexed = false;  // answered from the reference index, not by a scan
};

template <Refusal kind>
Error refused(std::string_view) {
  return Error{kind};
}

Error linked_call_sheet(std::string_view id) {
  return Error{Error::LinkedCallSheetId{std::string(id)}};
}

constexpr Owner by_shoot_day{.table = production::call_sheet_table.through.table,
                             .column = production::call_sheet_table.through.column};
constexpr Owner by_shot{.table = takes::take_table.through.table,
                        .column = takes::take_table.through.column};
constexpr Owner project_row{.column = "id"};
constexpr std::string_view scout_positions = "$.field_scout_photos";
static_assert(scout_positions.substr(2) == scout_photos_key);

// Alternate boards keep their strips as [strip id, placement] pairs; board
// items are a map of item id to item.
// Call sheets and people grow with the project and their rows are small, so
// their guards are looked up in the reference index its triggers keep. The
// boards, alternate boards and project settings are scanned: a board row is
// the whole board, rewritten by every strip move, and a trigger on it would
// make each move cost as much as the board.
constexpr std::array guards = {
    Guard{.referenced = script::scene_table.name,
          .table = "boards",
          .column = "items_json",
          .holds = Holds::MemberListed,
          .path = "$.scene_ids",
          .refusal = refused<Refusal::SceneOnBoards>},
    Guard{.referenced = script::scene_table.name,
          .table = "boards",
          .column = "items_json",
          .holds = Holds::MemberValue,
          .path = "$.kind.SceneLink.scene_id",
          .refusal = refused<Refusal::SceneOnBoards>},
    Guard{.referenced = script::scene_table.name,
          .table = production::alternate_stripboard_table.name,
          .column = "board_json",
          .holds = Holds::MemberValue,
          .root = "$.strips",
          .path = "$[1].kind.Scene.scene_id",
          .refusal = refused<Refusal::SceneOnAlternates>},
    Guard{.referenced = schedule::shoot_day_table.name,
          .table = production::alternate_stripboard_table.name,
          .column = "board_json",
          .holds = Holds::MemberValue,
          .root = "$.strips",
          .path = "$[1].day_id",
          .refusal = refused<Refusal::ShootDayOnAlternates>},
    Guard{.referenced = script::element_table.name,
          .table = production::call_sheet_table.name,
          .owner = by_shoot_day,
          .column = "cast_overrides_json",
          .holds = Holds::Key,
          .refusal = linked_call_sheet,
          .indexed = true},
    Guard{.referenced = script::element_table.name,
          .table = production::call_sheet_table.name,
          .owner = by_shoot_day,
          .column = "background_calls_json",
          .holds = Holds::Key,
          .refusal = linked_call_sheet,
          .indexed = true},
    Guard{.referenced = script::element_table.name,
          .table = production::person_table.name,
          .column = "cast_element_id",
          .holds = Holds::Value,
          .refusal = refused<Refusal::CastElementOnPeople>,
          .indexed = true},
    Guard{.referenced = production::person_table.name,
          .table = production::call_sheet_table.name,
          .owner = by_shoot_day,
          .column = "crew_overrides_json",
          .holds = Holds::Key,
          .refusal = linked_call_sheet,
          .indexed = true},
    Guard{.referenced = production::location_table.name,
          .table = production::call_sheet_table.name,
          .owner = by_shoot_day,
          .column = "second_location_id",
          .holds = Holds::Value,
          .refusal = linked_call_sheet,
          .indexed = true},
    Guard{.referenced = "assets",
          .table = "boards",
          .column = "items_json",
          .holds = Holds::MemberValue,
          .path = "$.kind.Image.asset_id",
          .refusal = refused<Refusal::ImageOnBoards>},
    Guard{.referenced = "assets",
          .table = takes::take_table.name,
          .owner = by_shot,
          .column = "continuity_asset_ids_json",
          .holds = Holds::Listed,
          .refusal = refused<Refusal::ContinuityPhotoOnTakes>},
    Guard{.referenced = "assets",
          .table = production::location_table.name,
          .column = "scout_asset_ids_json",
          .holds = Holds::Listed,
          .refusal = refused<Refusal::ScoutPhotoOnLocations>},
    Guard{.referenced = "assets",
          .table = "projects",
          .owner = project_row,
          .column = "settings_json",
          .holds = Holds::MemberKey,
          .root = scout_positions,
          .refusal = refused<Refusal::ScoutPhotoPositioned>},
};

// The paths are written into the SQL text as literals.
constexpr bool quotes_free(std::string_view text) {
  return text.find('\'') == std::string_view::npos;
}
static_assert([] {
  for (const Guard& guard : guards) {
    if (!quotes_free(guard.root) || !quotes_free(guard.path)) return false;
  }
  return true;
}());

// The ids a row r of the guard's table names: `id` over the rows of `from`
// (the JSON entries of r; nothing for a plain column) that pass `filter`,
// conditions that each end in AND.
struct Entries {
  std::string from = {};
  std::string id = {};
  std::string filter = {};
};

Entries entries(const Guard& guard) {
  const std::string each = fmt::format("json_each(r.{}, '{}') j", guard.column, guard.root);
  switch (guard.holds) {
    case Holds::Value:
      return {.id = fmt::format("r.{}", guard.column)};
    case Holds::Listed:
      return {.from = each, .id = "j.value"};
    case Holds::Key:
      return {.from = each, .id = "j.key"};
    case Holds::MemberValue:
      return {.from = each, .id = fmt::format("j.value ->> '{}'", guard.path)};
    case Holds::MemberListed:
      return {.from = each + fmt::format(", json_each(j.value, '{}') k", guard.path),
              .id = "k.value"};
    case Holds::MemberKey:
      return {.from = each + ", json_each(j.value) k",
              .id = "k.key",
              .filter = fmt::format("json_type(r.{}, '{}') = 'object' AND j.type = 'object' AND ",
                                    guard.column, guard.root)};
  }
  std::unreachable();
}

// The test that row r's column names ?2, the id.
std::string names_id(const Guard& guard) {
  const Entries named = entries(guard);
  if (named.from.empty()) return named.id + " = ?2";
  // A JSON text without a backslash has no escapes, so the id it holds as
  // a key or a string stands in it as written: rows without it are skipped
  // before their JSON is taken apart.
  return fmt::format(
      "((instr(r.{0}, ?2) > 0 OR instr(r.{0}, char(92)) > 0) AND "
      "EXISTS(SELECT 1 FROM {1} WHERE {2}{3} = ?2))",
      guard.column, named.from, named.filter, named.id);
}

// Inserts into the index, as pass `pass`, what guards [first, last) find in
// the rows r of their table where `rows` holds.
std::string fill(std::size_t pass, std::size_t first, std::size_t last, std::string_view rows) {
  std::string out;
  for (std::size_t i = first; i < last; ++i) {
    const Entries named = entries(guards[i]);
    out += fmt::format(
        "INSERT OR IGNORE INTO {} (pass, id, row) SELECT {}, {}, r.id FROM {} r{}{} "
        "WHERE {}{} AND {} IS NOT NULL;\n",
        index_table, pass, named.id, guards[i].table, named.from.empty() ? "" : ", ", named.from,
        named.filter, rows, named.id);
  }
  return out;
}

// Guards that read the same rows and give the same refusal are checked in
// one pass over those rows: which of them finds the id cannot change the
// answer.
bool same_pass(const Guard& first, const Guard& next) {
  return first.referenced == next.referenced && first.table == next.table &&
         first.owner.table == next.owner.table && first.owner.column == next.owner.column &&
         first.refusal == next.refusal && first.indexed == next.indexed;
}

// The rows r of the guard's table that belong to project ?1.
struct Scope {
  std::string from = {};
  std::string where = {};
};

Scope owned_rows(const Guard& guard) {
  if (guard.owner.table.empty()) {
    return {.from = fmt::format("{} r", guard.table),
            .where = fmt::format("r.{} = ?1", guard.owner.column)};
  }
  return {.from = fmt::format("{} r JOIN {} o ON o.id = r.{}", guard.table, guard.owner.table,
                              guard.owner.column),
          .where = "o.project_id = ?1"};
}

// SELECT EXISTS over the rows of guards [first, last); ?1 is the project,
// ?2 the id.
std::string scan(std::size_t first, std::size_t last) {
  const Scope scope = owned_rows(guards[first]);
  std::vector<std::string> matches;
  for (std::size_t i = first; i < last; ++i) matches.push_back(names_id(guards[i]));
  return fmt::format("SELECT EXISTS(SELECT 1 FROM {} WHERE {} AND ({}))", scope.from, scope.where,
                     fmt::join(matches, " OR "));
}

// The same answer from the index entries of pass `pass`. Joining the live
// row keeps an entry of a row that is gone from ever refusing.
std::string lookup(std::size_t pass, std::size_t first) {
  const Scope scope = owned_rows(guards[first]);
  return fmt::format(
      "SELECT EXISTS(SELECT 1 FROM temp.{} x JOIN {} WHERE x.pass = {} AND x.id = ?2 AND "
      "r.id = x.row AND {})",
      index_table, scope.from, pass, scope.where);
}

// One query for a run of guards [first, last); the first of them gives the
// refusal.
struct Pass {
  std::size_t first = 0;
  std::size_t last = 0;
  std::string sql = {};
};

const std::vector<Pass>& passes() {
  static const auto built = [] {
    std::vector<Pass> out;
    for (std::size_t first = 0; first < guards.size();) {
      std::size_t last = first + 1;
      while (last < guards.size() && same_pass(guards[first], guards[last])) ++last;
      out.push_back(
          Pass{.first = first,
               .last = last,
               .sql = guards[first].indexed ? lookup(out.size(), first) : scan(first, last)});
      first = last;
    }
    return out;
  }();
  return built;
}

const ReferenceIndex& reference_index() {
  static const ReferenceIndex built = [] {
    std::vector<IndexedPass> kept;
    for (std::size_t number = 0; number < passes().size(); ++number) {
      const Pass& pass = passes()[number];
      if (!guards[pass.first].indexed) continue;
      IndexedPass indexed{.pass = number,
                          .table = guards[pass.first].table,
                          .fill_every_row = fill(number, pass.first, pass.last, "TRUE"),
                          .fill_new_row = fill(number, pass.first, pass.last, "r.id = NEW.id")};
      // A row given a new id is re-read too, so no entry keeps its old one.
      indexed.columns.push_back("id");
      for (std::size_t i = pass.first; i < pass.last; ++i)
        indexed.columns.push_back(guards[i].column);
      kept.push_back(std::move(indexed));
    }
    return ReferenceIndex(std::move(kept));
  }();
  return built;
}

}  // namespace

Status ensure_unreferenced(sqlite::Connection& connection, std::string_view project_id,
                           std::string_view table, std::string_view id) {
  bool index_current = false;
  for (const Pass& pass : passes()) {
    const Guard& guard = guards[pass.first];
    if (guard.referenced != table) continue;
    if (guard.indexed && !index_current) {
      if (auto current = reference_index().make_current(connection); !current) {
        return std::unexpected(current.error());
      }
      index_current = true;
    }
    auto found = rows::exists(connection, pass.sql, project_id, id);
    if (!found) return std::unexpected(found.error());
    if (*found) return std::unexpected(guard.refusal(id));
  }
  return {};
}

}  // namespace kelvo::store::rows::guards
