/*
 * Checks that listings put in order in C++ equal the order SQL gives. A fixture fills an in-memory
 * bundle with rows whose keys tie or disagree with the order they are written in. One test
 * compares whole listings with SQL reads; another passes only some owners and filters the SQL
 * lists to match. Owners are read first, because the listings of shots, takes, strips and tags
 * take them as an argument. The last test compares BinaryText keys directly, without a database.
 */
#include "store/rows/listing_order.hpp"

#include "store/bundle/bundle.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <compare>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelvo::store {
namespace {

using testing::expect_ok;
using testing::record;

// The same id the constructor gives the project it creates, so the rows written and read here
// belong to it.
constexpr std::string_view p = "p1";

// The listings the snapshot puts in order in code, against the order SQL
// gives them. Ids differ only in case, sort keys and numbers tie, a scene's
// id sorts against its script place, and every row is written out of order,
// so storage order matches none of them.
class ListingOrder : public ::testing::Test {
 protected:
  // Aborts rather than asserts, since a fatal gtest assertion returns from its function and cannot
  // stand in a constructor. Without a bundle, c() would dereference an empty optional.
  ListingOrder() {
    auto created = bundle::Bundle::create_in_memory("p1", "Film");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    write_production();
  }
  sqlite::Connection& c() { return bundle_->connection(); }

 private:
  void write_production() {
    // By sort key these read S-c, s-B, s-a, s-b, a-z; s-B and s-a tie at 1, and B (0x42) sorts
    // before a (0x61).
    const std::pair<std::string_view, std::uint32_t> scenes[] = {
        {"s-b", 2}, {"a-z", 9}, {"s-a", 1}, {"S-c", 0}, {"s-B", 1}};
    int number = 0;
    for (const auto& [id, sort_key] : scenes) {
      Scene scene = record<Scene>(
          R"({"script":{"number":"1","heading":"INT. FLAT - DAY","int_ext":"Interior",)"
          R"("location":"FLAT","time_of_day":"Day","length":{"eighths":3,"manual":true},)"
          R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
          R"("script_day":null,"location_id":null,"status":"Unchanged"})");
      scene.script.number = std::to_string(++number);
      scene.sort_key = sort_key;
      expect_ok(rows::script::scene_rows().put(c(), p, id, std::optional{scene}), id);
    }
    // Two ids alike in their first eight bytes, a prefix of them, and a
    // byte above 0x7f, which sorts after every ASCII letter.
    for (const std::string_view id :
         {"e-b", "E-a", "e-aaaaaa-2", "e-a", "e-A", "\xc3\xa9-a", "e-aaaaaa-10", "e-aaaaaa"}) {
      // Category and name are the same for every element, so the id alone decides their order.
      expect_ok(
          rows::script::element_rows().put(
              c(), p, id,
              std::optional{record<Element>(
                  R"({"category":"Props","name":"Cup","cast_num":null,"notes":"","metadata":{}})")}),
          id);
    }
    const std::pair<std::string_view, std::string_view> tags[] = {
        {"s-a", "e-b"}, {"S-c", "e-a"}, {"s-a", "E-a"}, {"s-B", "e-A"}, {"a-z", "e-a"}};
    for (const auto& [scene_id, element_id] : tags) {
      expect_ok(
          rows::script::set_tag(c(), p, scene_id, element_id, std::nullopt, Tag{.quantity = 1}),
          element_id);
    }
    // By bytes the ids run D-c, d-B, d-a, the exact reverse of the day numbers, so strips ordered
    // by day id instead of number would show.
    const std::pair<std::string_view, std::uint32_t> days[] = {{"d-B", 2}, {"D-c", 3}, {"d-a", 1}};
    for (const auto& [id, number] : days) {
      ShootDay day{
          .day_num = number, .date = record<Date>(R"("2025-03-14")"), .weather = json::Value{}};
      expect_ok(rows::schedule::shoot_day_rows().put(c(), p, id, std::optional{day}), id);
    }
    // t4 has the greatest position but the earliest day, so it must list first; T2 and t1 tie on
    // day and position and fall to the id. b2 and B1 have no day.
    const std::tuple<std::string_view, std::optional<std::string>, std::uint32_t> strips[] = {
        {"b2", std::nullopt, 0}, {"t1", "d-B", 0}, {"B1", std::nullopt, 0},
        {"T2", "d-B", 0},        {"t3", "D-c", 1}, {"t4", "d-a", 3}};
    for (const auto& [id, day, position] : strips) {
      StripItem strip{.day_id = day, .position = position, .kind = strip_kind::DayBreak{}};
      expect_ok(rows::schedule::strip_rows().put(c(), p, id, std::optional{strip}), id);
    }
    // Three shots of s-a tie at sort key 0 and are told apart by id. sh-c has the greatest sort
    // key, 5, yet leads the list because its scene does.
    const std::tuple<std::string_view, std::string_view, std::uint32_t> shots[] = {
        {"sh-b", "s-a", 0}, {"Sh-a", "s-B", 0}, {"sh-z", "a-z", 0}, {"sh-a", "s-a", 0},
        {"sh-c", "S-c", 5}, {"sh-d", "s-b", 1}, {"sh-e", "s-a", 0}};
    for (const auto& [id, scene_id, sort_key] : shots) {
      const Shot shot{
          .scene_id = std::string(scene_id), .code = std::string(id), .sort_key = sort_key};
      expect_ok(rows::visuals::shot_rows().put(c(), p, id, shot), id);
    }
    // On sh-b, tk-e is take 3 and tk-f take 1, so the number outweighs the id; Tk-a and tk-b are
    // both take 1 of sh-a, so the id decides.
    const std::tuple<std::string_view, std::string_view, std::uint32_t> takes[] = {
        {"tk-b", "sh-a", 1}, {"tk-z", "sh-z", 1}, {"Tk-a", "sh-a", 1}, {"tk-c", "Sh-a", 2},
        {"tk-d", "sh-c", 1}, {"tk-e", "sh-b", 3}, {"tk-f", "sh-b", 1}};
    std::vector<DomainEvent> events;
    for (const auto& [id, shot_id, number] : takes) {
      Take take = record<Take>(
          R"({"shot_id":"","take_num":1,"camera_roll":"A001","sound_roll":"S1","lens_mm":null,)"
          R"("circled":false,"duration_sec":30,"notes":"","continuity_asset_ids":[],)"
          R"("recorded_at":"2025-03-14 18:05:00.0 +01:00:00"})");
      take.shot_id = shot_id;
      take.take_num = number;
      expect_ok(rows::takes::upsert(c(), p, id, take, events), id);
    }
    // Department, name and id each decide somewhere: Camera before camera by bytes, then Sam
    // before sam, then Pe-d before pe-c.
    const std::tuple<std::string_view, std::string_view, std::string_view> people[] = {
        {"pe-b", "Camera", "sam"},
        {"pe-a", "camera", "Sam"},
        {"pe-c", "Camera", "Sam"},
        {"Pe-d", "Camera", "Sam"},
        {"pe-e", "Art", "Zoe"}};
    for (const auto& [id, dept, name] : people) {
      const Person person{.name = std::string(name),
                          .dept = std::string(dept),
                          .role = "Crew",
                          .role_preset = RolePreset::CrewDayScoped};
      expect_ok(rows::production::person_rows().put(c(), p, id, std::optional{person}), id);
    }
  }

  std::optional<bundle::Bundle> bundle_;
};

// The ids in listed order. A failed read gives one entry with the error text, so the comparison
// fails and shows the cause.
template <class T>
std::vector<std::string> ids(const Result<json::Keyed<T>>& listed) {
  std::vector<std::string> out;
  if (!listed) return {"error: " + to_string(listed.error())};
  for (const auto& [id, record] : *listed) out.push_back(id);
  return out;
}

TEST_F(ListingOrder, ListsPutInOrderInCodeEqualTheirSqlOrder) {
  const auto scenes = rows::script::scene_rows().list(c(), p);
  const auto days = rows::schedule::shoot_day_rows().list(c(), p);
  ASSERT_TRUE(scenes && days);

  // Two failed reads with equal errors would compare equal, so the spelled-out ids below also
  // prove that rows came back.
  EXPECT_EQ(rows::script::elements(c(), p), rows::script::element_rows().list(c(), p));
  // e-aaaaaa fills the eight-byte head exactly, so it and its two longer forms tie there; the full
  // compare puts the prefix first, then -10 before -2, as 1 is below 2.
  EXPECT_EQ(ids(rows::script::elements(c(), p)),
            (std::vector<std::string>{"E-a", "e-A", "e-a", "e-aaaaaa", "e-aaaaaa-10", "e-aaaaaa-2",
                                      "e-b", "\xc3\xa9-a"}));

  const auto shots = rows::visuals::shots(c(), p, *scenes);
  EXPECT_EQ(shots, rows::visuals::shot_rows().list(c(), p));
  EXPECT_EQ(ids(shots),
            (std::vector<std::string>{"sh-c", "Sh-a", "sh-a", "sh-b", "sh-e", "sh-d", "sh-z"}));
  // The checks above do not stop the test on failure, and the takes below dereference shots.
  ASSERT_TRUE(shots);

  const auto takes = rows::takes::all(c(), *shots);
  EXPECT_EQ(takes, rows::takes::take_rows().list(c(), p));
  // Takes follow their shot's scene id, not the scene's sort key: tk-z comes second because a-z
  // follows S-c by bytes, though a-z is the last scene. Then s-B gives tk-c, and s-a gives the
  // takes of sh-a and sh-b.
  EXPECT_EQ(ids(takes),
            (std::vector<std::string>{"tk-d", "tk-z", "tk-c", "Tk-a", "tk-b", "tk-f", "tk-e"}));

  EXPECT_EQ(rows::production::people(c(), p), rows::production::person_rows().list(c(), p));
  EXPECT_EQ(ids(rows::production::people(c(), p)),
            (std::vector<std::string>{"pe-e", "Pe-d", "pe-c", "pe-b", "pe-a"}));

  // IS NULL is 0 for a strip with a day and 1 without, so strips without a day go last; by
  // d.day_num alone SQLite would put their NULLs first.
  const std::string strips_in_sql = fmt::format(
      "SELECT s.id, {} FROM strip_items s LEFT JOIN shoot_days d ON d.id = s.shoot_day_id "
      "WHERE s.project_id = ?1 ORDER BY s.shoot_day_id IS NULL, d.day_num, s.position, s.id",
      rows::schedule::strip_rows().columns());
  const auto strips = rows::schedule::all_strips(c(), p, *days);
  EXPECT_EQ(strips, rows::schedule::strip_rows().select(c(), strips_in_sql, p));
  EXPECT_EQ(ids(strips), (std::vector<std::string>{"t4", "T2", "t1", "t3", "B1", "b2"}));

  const auto tags_in_sql = rows::script::tag_rows().list_grouped(c(), p);
  ASSERT_TRUE(tags_in_sql);
  std::vector<std::pair<std::string, std::string>> expected;
  for (const auto& tag : *tags_in_sql) expected.emplace_back(tag.group, tag.id);
  const auto tags = rows::script::tags(c(), *scenes);
  ASSERT_TRUE(tags);
  std::vector<std::pair<std::string, std::string>> listed;
  for (const SceneTag& tag : *tags) listed.emplace_back(tag.scene_id, tag.element_id);
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(listed.front(), (std::pair<std::string, std::string>{"S-c", "e-a"}));
}

// A listing given only some of its owners keeps the rows of those, in the
// same order as SQL gives them; the rows kept may already stand in order.
// Shots keep every row, those of the scenes not given ordered by scene id.
TEST_F(ListingOrder, ListsOfSomeOwnersKeepOnlyTheirRowsInSqlOrder) {
  const auto all_shots = rows::visuals::shot_rows().list(c(), p);
  const auto all_takes = rows::takes::take_rows().list(c(), p);
  ASSERT_TRUE(all_shots && all_takes);
  // Storage holds sh-c's one take and sh-z's in reverse order, tk-z first.
  for (const std::set<std::string>& kept :
       {std::set<std::string>{"sh-c"}, {"sh-c", "sh-z"}, {"sh-a", "Sh-a"}, {}}) {
    // Filled from the full list in turn, so the shots passed in keep the order SQL gave them. The
    // empty set must yield no takes rather than all of them.
    json::Keyed<Shot> shots;
    for (const auto& shot : *all_shots) {
      if (kept.contains(shot.first)) shots.push_back(shot);
    }
    json::Keyed<Take> expected;
    for (const auto& take : *all_takes) {
      if (kept.contains(take.second.shot_id)) expected.push_back(take);
    }
    EXPECT_EQ(rows::takes::all(c(), shots), expected) << fmt::format("{}", fmt::join(kept, ","));
  }

  const auto all_scenes = rows::script::scene_rows().list(c(), p);
  const auto all_tags = rows::script::tag_rows().list_grouped(c(), p);
  ASSERT_TRUE(all_scenes && all_tags);
  // Storage holds the tags of S-c and a-z in their order, with others between.
  for (const std::set<std::string>& kept :
       {std::set<std::string>{"S-c", "a-z"}, {"s-a", "s-B"}, {}}) {
    json::Keyed<Scene> scenes;
    for (const auto& scene : *all_scenes) {
      if (kept.contains(scene.first)) scenes.push_back(scene);
    }
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& tag : *all_tags) {
      if (kept.contains(tag.group)) expected.emplace_back(tag.group, tag.id);
    }
    const auto tags = rows::script::tags(c(), scenes);
    ASSERT_TRUE(tags);
    std::vector<std::pair<std::string, std::string>> listed;
    for (const SceneTag& tag : *tags) listed.emplace_back(tag.scene_id, tag.element_id);
    EXPECT_EQ(listed, expected) << fmt::format("{}", fmt::join(kept, ","));
  }

  // Shots of scenes not listed come first, by scene id, as a LEFT JOIN's
  // NULL owner sorts; then the listed scene's.
  json::Keyed<Scene> one_scene;
  for (const auto& scene : *all_scenes) {
    if (scene.first == "s-a") one_scene.push_back(scene);
  }
  // The scenes not given run S-c, a-z, s-B, s-b by id, so sh-z moves up from last to second.
  EXPECT_EQ(ids(rows::visuals::shots(c(), p, one_scene)),
            (std::vector<std::string>{"sh-c", "sh-z", "Sh-a", "sh-d", "sh-a", "sh-b", "sh-e"}));
}

TEST(BinaryText, ComparesAsBytesPrefixFirst) {
  using namespace std::string_view_literals;
  // sh10 and sh9 differ inside the head; abcdefgh-10 and abcdefgh-9 only after it. ab and ab\0
  // have the same zero-filled head, so only the full compare separates them. The sv suffix keeps
  // the NUL bytes, which a conversion from a plain literal would cut off.
  const struct {
    std::string_view a;
    std::string_view b;
    std::strong_ordering order;
  } cases[] = {
      {"same-id-longer-than-eight", "same-id-longer-than-eight", std::strong_ordering::equal},
      {"", "a", std::strong_ordering::less},
      {"Abc", "abc", std::strong_ordering::less},
      {"sh10", "sh9", std::strong_ordering::less},
      {"abcdefgh", "abcdefghi", std::strong_ordering::less},
      {"abcdefgh-10", "abcdefgh-9", std::strong_ordering::less},
      {"ab", "ab\0"sv, std::strong_ordering::less},
      {"ab\0"sv, "ab\0\0"sv, std::strong_ordering::less},
      {"\xc3\xa9", "z", std::strong_ordering::greater},
      {"abcdefgh\x80", "abcdefgh\x7f", std::strong_ordering::greater},
  };
  for (const auto& [a, b, order] : cases) {
    EXPECT_EQ(rows::BinaryText(a) <=> rows::BinaryText(b), order) << a << " | " << b;
    // 0 <=> order turns less into greater and back, and leaves equal as it is.
    EXPECT_EQ(rows::BinaryText(b) <=> rows::BinaryText(a), 0 <=> order) << a << " | " << b;
    EXPECT_EQ(rows::BinaryText(a) == rows::BinaryText(b), order == 0) << a << " | " << b;
  }
}

}  // namespace
}  // namespace kelvo::store
