#include "store/rows/table.hpp"

#include "core/json/record.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace kelvo::store {
namespace {

template <class T>
std::set<std::string> describe_keys() {
  std::set<std::string> keys;
  std::apply([&](const auto&... field) { (keys.emplace(field.key), ...); },
             json::Describe<T>::fields);
  return keys;
}

// The top-level keys a table reads back; a whole-record column stands for all.
template <class T>
std::set<std::string> read_keys(const rows::Table& table) {
  std::set<std::string> keys;
  for (const rows::Column& column : table.columns) {
    if (column.conversion == rows::Conversion::Whole) return describe_keys<T>();
    keys.emplace(column.field.substr(0, column.field.find('.')));
  }
  return keys;
}

// A field added to a record but not to its table would be dropped on every
// write without a word.
TEST(RowTable, EveryRecordFieldHasAColumn) {
  struct Case {
    std::string_view table;
    std::set<std::string> record;
    std::set<std::string> described;
  };
  const Case cases[] = {
      {"shoot_days", describe_keys<ShootDay>(),
       read_keys<ShootDay>(rows::schedule::shoot_day_table)},
      {"strip_items", describe_keys<StripItem>(),
       read_keys<StripItem>(rows::schedule::strip_table)},
      {"scenes", describe_keys<Scene>(), read_keys<Scene>(rows::script::scene_table)},
      {"elements", describe_keys<Element>(), read_keys<Element>(rows::script::element_table)},
      {"script_revisions", describe_keys<ScriptRevision>(),
       read_keys<ScriptRevision>(rows::script::revision_table)},
      {"people", describe_keys<Person>(), read_keys<Person>(rows::production::person_table)},
      {"locations", describe_keys<Location>(),
       read_keys<Location>(rows::production::location_table)},
      {"shots", describe_keys<Shot>(), read_keys<Shot>(rows::visuals::shot_table)},
      {"overheads", describe_keys<Overhead>(), read_keys<Overhead>(rows::visuals::overhead_table)},
      {"takes", describe_keys<Take>(), read_keys<Take>(rows::takes::take_table)},
      {"av_rows", describe_keys<AvRow>(), read_keys<AvRow>(rows::av::av_table)},
      {"call_sheets", describe_keys<CallSheet>(),
       read_keys<CallSheet>(rows::production::call_sheet_table)},
      {"projects", describe_keys<ProjectInfo>(),
       read_keys<ProjectInfo>(rows::production::project_table)},
      {"finance", describe_keys<rows::finance::Finance>(),
       read_keys<rows::finance::Finance>(rows::finance::finance_table)},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.described, k.record)
        << k.table << ": columns for " << fmt::format("{}", fmt::join(k.described, ","));
  }
}

}  // namespace
}  // namespace kelvo::store
