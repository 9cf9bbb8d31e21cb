#include "store/snapshot/summary.hpp"

#include "core/script/enums.hpp"
#include "store/rows/codec.hpp"

#include <sqlite3.h>

#include <utility>

namespace kelvo::store::summary {

namespace {

std::string_view scene_color(InteriorExterior place, TimeOfDay time) {
  const bool night = time == TimeOfDay::Night;
  if (place == InteriorExterior::Exterior) return night ? "#82CCDD" : "#F6E58D";
  return night ? "#B8E994" : "#FFFFFF";
}

bool is_sample_id(std::string_view project_id) {
  return project_id == "martini-shot" || project_id == "night-shift";
}

}  // namespace

Result<BundleSummary> read(sqlite::Connection& connection, std::string_view project_id) {
  auto statement = rows::detail::prepared(
      connection,
      "SELECT title, (SELECT count(*) FROM shoot_days WHERE project_id = ?1), "
      "(SELECT coalesce(sum(page_eighths), 0) FROM scenes "
      "WHERE project_id = ?1 AND status <> 'Omitted'), "
      "scene_strips, banners, day_breaks, boneyard, prodco FROM projects CROSS JOIN ("
      "SELECT count(*) FILTER (WHERE item_type = 'Scene') AS scene_strips, "
      "count(*) FILTER (WHERE item_type = 'Banner') AS banners, "
      "count(*) FILTER (WHERE item_type = 'DayBreak') AS day_breaks, "
      "count(*) FILTER (WHERE shoot_day_id IS NULL) AS boneyard "
      "FROM strip_items WHERE project_id = ?1) WHERE id = ?1",
      project_id);
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(Error{sqlite::Error{SQLITE_DONE, "Query returned no rows"}});
  BundleSummary out;
  Status status;
  rows::detail::take(status, statement->text(0), out.title);
  rows::detail::take(status, statement->unsigned32(1), out.shoot_days);
  rows::detail::take(status, statement->unsigned32(2), out.page_eighths);
  rows::detail::take(status, statement->unsigned32(3), out.scene_strips);
  rows::detail::take(status, statement->unsigned32(4), out.banners);
  rows::detail::take(status, statement->unsigned32(5), out.day_breaks);
  rows::detail::take(status, statement->unsigned32(6), out.boneyard);
  rows::detail::take(status, statement->text(7), out.prodco);
  if (!status) return std::unexpected(status.error());
  out.is_sample = is_sample_id(project_id);

  using Looks = std::pair<InteriorExterior, TimeOfDay>;
  auto groups =
      rows::list<Looks, std::uint32_t>(connection,
                                       "SELECT count(*), json_array(s.int_ext, s.day_night)\n"
                                       "FROM strip_items AS i JOIN scenes AS s\n"
                                       "ON s.project_id = i.project_id AND s.id = i.scene_id\n"
                                       "WHERE i.project_id = ?1 AND i.item_type = 'Scene'\n"
                                       "GROUP BY s.int_ext, s.day_night",
                                       project_id);
  if (!groups) return std::unexpected(groups.error());
  for (const auto& [count, looks] : *groups) {
    out.strip_colors[std::string(scene_color(looks.first, looks.second))] += count;
  }
  if (out.banners > 0) out.strip_colors["#B0B0B0"] = out.banners;
  if (out.day_breaks > 0) out.strip_colors["#242424"] = out.day_breaks;
  return out;
}

}  // namespace kelvo::store::summary
