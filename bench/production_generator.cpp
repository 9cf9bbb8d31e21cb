/*
 * Builds a whole production as one long SQL script computed from a ProductionSize, runs it on a
 * bundle, and can add a budget or read the result back as a snapshot. Nothing is random: each row
 * follows from its index by division and remainder, so a size gives the same rows on every run.
 * The ids are the shared contract, since strips, tags, call sheets and budget lines refer to rows
 * by rebuilding ids such as e12 or person7 from an index. A change to one index formula therefore
 * has to be matched wherever the same ids are rebuilt. Any failure ends the program.
 */
#include "production_generator.hpp"

#include "store/rows/finance.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::bench {
namespace {

// Every tag's word is eight characters wide, so tag k spans [8k, 8k + 7).
constexpr int word_width = 8;

// Three padded digits keep each word and its trailing space at word_width characters for indexes
// up to 999; a fourth digit would shift every later span.
std::string words(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += fmt::format("word{:03} ", i);
  return text;
}

// Tags of scene `scene`: scene 0 has its fixed 50, the rest are spread as
// evenly as integer division allows.
int tags_of(const ProductionSize& size, int scene) {
  // This must come first: with a single scene, the division below would be by zero.
  if (scene == 0) return scene_zero_tags;
  const long long spread = size.tags - scene_zero_tags;
  const long long others = size.scenes - 1;
  // Differences of running totals, so the rounding cancels and the scenes after 0 add up to
  // exactly `spread`. For the feature, 1,950 tags go over 249 scenes: scene 1 gets 7 - 0 = 7 and
  // scene 2 gets 15 - 7 = 8.
  return static_cast<int>(spread * scene / others - spread * (scene - 1) / others);
}

// The k-th element tagged on `scene`: the first a cast member, the others
// distinct non-cast elements, so no scene tags one element twice.
int tagged_element(const ProductionSize& size, int scene, int k) {
  if (k == 0) return scene % size.cast;
  const int props = size.elements - size.cast;
  // Consecutive k give consecutive props, wrapping at the end, so they stay distinct while a scene
  // has at most `props` tags besides its cast member. In the feature, scene 3 with k = 1 gives 150
  // + 21 = 171.
  return size.cast + (scene * 7 + k - 1) % props;
}

// Every fifth scene is outside, so days d4, d9, ... hold only exterior
// strips; the boneyard's interior scenes are cover sets.
bool exterior(int scene) { return scene % 5 == 4; }

std::string category_of(const ProductionSize& size, int element) {
  if (element < size.cast) return "Cast";
  static constexpr std::string_view others[] = {"Props", "Wardrobe", "Vehicles", "Set Dressing",
                                                "Extras"};
  return std::string(others[element % std::size(others)]);
}

// The members of a JSON object giving each id `value`, keys in the byte
// order the program's own writer puts a map's keys in.
std::string members_of(const std::set<std::string>& ids, std::string_view value) {
  // The set has already dropped duplicate ids and sorted them as text, so e10 comes before e2. The
  // enclosing braces are left to the caller.
  std::string members;
  for (const std::string& id : ids) {
    members += fmt::format("{}\"{}\":{}", members.empty() ? "" : ",", id, value);
  }
  return members;
}

// The cast calls of day `day`'s sheet: the cast member each of its scenes
// tags first, makeup before the call, as the sample's sheets call them.
std::string cast_calls(const ProductionSize& size, int day) {
  std::set<std::string> cast;
  // Steps through the scenes that production_sql puts on this day by `i % size.days`, stopping
  // before the boneyard; the two must agree. Day 0 of the feature has scenes 0, 40, 80, 120, 160
  // and 200, whose cast wrap at 150 to e0, e40, e80, e120, e10 and e50.
  for (int scene = day; scene < size.scenes - size.boneyard; scene += size.days) {
    cast.insert(fmt::format("e{}", tagged_element(size, scene, 0)));
  }
  return members_of(cast, R"({"call":"07:30:00.0","makeup":"06:45:00.0"})");
}

// The crew calls of day `day`'s sheet: the next `called` people in turn.
std::string crew_calls(const ProductionSize& size, int day) {
  std::set<std::string> crew;
  for (int k = 0; k < size.called; ++k) {
    // Each day starts where the previous one stopped and wraps around the crew. In the series day
    // 1 calls person100 to person199 and day 10 is back at person0; in the feature every day calls
    // all 100.
    crew.insert(fmt::format("person{}", (day * size.called + k) % size.people));
  }
  return members_of(crew, R"({"call":"07:00:00.0"})");
}

// The script carries its own BEGIN and COMMIT, so it cannot run inside an open transaction. Rows
// are inserted before the rows that refer to them by id.
std::string production_sql(const ProductionSize& size) {
  std::string sql = "BEGIN;";
  for (int i = 0; i < size.elements; ++i) {
    const bool cast = i < size.cast;
    sql += fmt::format(
        "INSERT INTO elements (id, project_id, category, name, cast_num, notes, metadata_json) "
        "VALUES ('e{0}', 'p1', '{1}', '{2} {0}', {3}, '', 'null');",
        i, category_of(size, i), cast ? "ACTOR" : "ITEM", cast ? fmt::format("{}", i + 1) : "NULL");
  }
  for (int i = 0; i < size.scenes; ++i) {
    const int tags = tags_of(size, i);
    // The scene's single block gets one word per tag, so every span written below falls inside it.
    // In the feature the boneyard is scenes 230 to 249; 234, 239, 244 and 249 are exterior, which
    // leaves 16 cover sets.
    sql += fmt::format(
        "INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, "
        "location_text, day_night, synopsis, page_eighths, page_eighths_manual, status, "
        "blocks_json, is_cover_set) VALUES ('s{0}', 'p1', '{0}', {0}, '{2}. ROOM {0} - DAY', "
        "'{3}', 'ROOM', 'Day', '', 8, 0, 'Unchanged', json_array(json_object('kind', 'Action', "
        "'text', '{1}')), {4});",
        i, words(tags), exterior(i) ? "EXT" : "INT", exterior(i) ? "Exterior" : "Interior",
        i >= size.scenes - size.boneyard && !exterior(i) ? 1 : 0);
    for (int k = 0; k < tags; ++k) {
      // The end leaves out the word's trailing space: tag 2 covers 16 to 23, which is word002.
      // Doubled braces come out of the formatter as single JSON braces.
      sql += fmt::format(
          "INSERT INTO scene_elements (scene_id, element_id, qty, notes, script_span_json) "
          "VALUES ('s{0}', 'e{1}', 1, '', '{{\"block\":0,\"start\":{2},\"end\":{3}}}');",
          i, tagged_element(size, i, k), k * word_width, k * word_width + word_width - 1);
    }
  }
  for (int i = 0; i < size.shots; ++i) {
    const int scene = i % size.scenes;
    // Shots go round the scenes one at a time, so the quotient numbers them within a scene: shot
    // 260 of the feature is the second of scene 10, with code 101 and sort key 1.
    sql += fmt::format(
        "INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, "
        "movement, lens_mm, camera_label, setup_mins, shoot_mins, status, notes) VALUES "
        "('sh{0}', 'p1', 's{1}', '{1}{2}', {2}, 'Wide', 'Eye level', 'Static', 35.0, 'A', 20, "
        "10, 'Planned', '');",
        i, scene, i / size.scenes);
  }
  for (int day = 0; day < size.days; ++day) {
    sql += fmt::format(
        "INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json) "
        "VALUES ('d{0}', 'p1', {1}, date('2025-03-01', '+{0} days'), 'null');",
        day, day + 1);
  }
  const int scheduled = size.scenes - size.boneyard;
  for (int i = 0; i < size.scenes; ++i) {
    if (i < scheduled) {
      // Scenes are dealt to the days in turn, which keeps positions on a day running from 0
      // without gaps. Scene 85 of the feature lands on d5 at position 2.
      sql += fmt::format(
          "INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id) "
          "VALUES ('p1', 'st{0}', 'd{1}', {2}, 'Scene', 's{0}');",
          i, i % size.days, i / size.days);
    } else {
      // Boneyard strips have no day and count their own positions from 0.
      sql += fmt::format(
          "INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id) "
          "VALUES ('p1', 'st{0}', NULL, {1}, 'Scene', 's{0}');",
          i, i - scheduled);
    }
  }
  for (int i = 0; i < size.shots * size.takes_per_shot; ++i) {
    // Every shot gets its first take before any gets a second, and only takes after the first are
    // circled. With 1,000 shots, take 1234 is take 2 of sh234, circled, on rolls A012 and S012.
    // The time is stored with its double quotes, as a JSON string.
    sql += fmt::format(
        "INSERT INTO takes (id, shot_id, take_num, camera_roll, sound_roll, lens_mm, circled, "
        "duration_sec, notes, continuity_asset_ids_json, recorded_at) VALUES ('tk{0}', 'sh{1}', "
        "{2}, 'A{3:03}', 'S{3:03}', 35.0, {4}, 45, '', '[]', '\"2025-03-01 09:00:00.0 "
        "+00:00:00\"');",
        i, i % size.shots, i / size.shots + 1, i / 100, i / size.shots == 0 ? 0 : 1);
  }
  for (int i = 0; i < size.people; ++i) {
    sql += fmt::format(
        "INSERT INTO people (id, project_id, dept, role, name, phone, email) "
        "VALUES ('person{0}', 'p1', 'Camera', 'Operator', 'Crew {0}', '555-{0:04}', "
        "'crew{0}@example.com');",
        i);
  }
  for (int day = 0; size.called > 0 && day < size.days; ++day) {
    // The triple braces are one literal JSON brace around the substituted members.
    sql += fmt::format(
        "INSERT INTO call_sheets (id, shoot_day_id, version, cast_overrides_json, "
        "crew_overrides_json) VALUES ('cs{0}', 'd{0}', 1, '{{{1}}}', '{{{2}}}');",
        day, cast_calls(size, day), crew_calls(size, day));
  }
  sql += "CREATE TABLE bench_floor (id INTEGER PRIMARY KEY, value TEXT NOT NULL);COMMIT;";
  return sql;
}

}  // namespace

void must(const store::Status& status, std::string_view what) {
  if (!status) {
    fmt::print(stderr, "{}: {}\n", what, store::debug_string(status.error()));
    std::abort();
  }
}

Budget linked_budget(const ProductionSize& size) {
  Budget budget;
  for (int a = 0; a < size.accounts; ++a) {
    budget.accounts.emplace(fmt::format("acct{}", a),
                            BudgetAccount{.code = fmt::format("{}", 1000 + a * 10),
                                          .name = fmt::format("Account {}", a)});
  }
  for (int i = 0; i < size.lines; ++i) {
    BudgetLine line{.account_id = fmt::format("acct{}", i % size.accounts),
                    .description = fmt::format("Line {}", i),
                    .quantity_hundredths = 100,
                    .rate_cents = 10'000 + i};
    if (i % 5 == 0) {
      line.schedule_link =
          ScheduleLink{schedule_link::Cast{.element_id = fmt::format("e{}", (i / 5) % size.cast)}};
    } else if (i % 5 == 1) {
      line.schedule_link = ScheduleLink{
          schedule_link::Crew{.person_id = fmt::format("person{}", (i / 5) % size.people)}};
    }
    budget.lines.emplace(fmt::format("line{}", i), std::move(line));
  }
  return budget;
}

void fill(store::bundle::Bundle& bundle, const ProductionSize& size, WithBudget budget) {
  must(bundle.connection().execute_batch(production_sql(size)), "production");
  if (budget == WithBudget::No) return;
  // The budget has a transaction of its own, begun after the script's COMMIT because SQLite does
  // not nest them.
  auto began = store::sqlite::Transaction::begin(bundle.connection(),
                                                 store::sqlite::Transaction::Behaviour::Immediate);
  // Rewraps the error as a Status so that `must` can stop here, before `began` is dereferenced for
  // the commit.
  must(began ? store::Status{} : store::Status{std::unexpect, began.error()}, "begin");
  must(store::rows::finance::write_raw(bundle.connection(), "p1", linked_budget(size),
                                       DailyRecords{}),
       "budget");
  must(began->commit(), "commit");
}

ProjectSnapshot generated_snapshot(const ProductionSize& size, WithBudget budget) {
  // Declared before the bundle so that it is destroyed after it: the folder outlives the bundle
  // stored in it.
  const store::testing::TempDir dir;
  auto bundle = store::bundle::Bundle::create(dir.path() / "generated.kelvo", "p1", "Generated");
  if (!bundle) std::abort();
  fill(*bundle, size, budget);
  auto read = bundle->project_snapshot();
  if (!read) std::abort();
  return std::move(*read);
}

}  // namespace kelvo::bench
