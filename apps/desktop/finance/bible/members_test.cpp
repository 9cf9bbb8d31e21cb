/*
 * Checks the naming and selection functions against literal expectations, with no files or
 * rendering involved. The receipt names run as one table of input and expected member name, while
 * the overhead plans are selected from a snapshot built in place.
 */
#include "desktop/finance/bible/members.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::finance::bible {
namespace {

TEST(BibleMembers, NumbersHaveAtLeastThreeDigits) {
  EXPECT_EQ(padded(1), "001");
  EXPECT_EQ(padded(42), "042");
  EXPECT_EQ(padded(999), "999");
  EXPECT_EQ(padded(1234), "1234");  // never cut
}

TEST(BibleMembers, ARepeatedDayNumberGetsItsOwnFolderInScheduleOrder) {
  const ShootDay one{.day_num = 1};
  const ShootDay two{.day_num = 2};
  const ShootDay thousand{.day_num = 1000};
  // One ShootDay stands under three ids: repeats are counted by day number, and the day 2 in
  // between does not restart the count. Day 1000 shows that a fourth digit widens the folder name.
  const std::vector<std::pair<std::string_view, const ShootDay*>> days{
      {"a", &one}, {"b", &one}, {"c", &two}, {"d", &one}, {"e", &thousand}};
  EXPECT_EQ(day_folders(days), (std::vector<std::string>{"days/001", "days/001-2", "days/002",
                                                         "days/001-3", "days/1000"}));
  EXPECT_TRUE(day_folders({}).empty());
}

TEST(BibleMembers, ReceiptNamesKeepPortableCharactersOfTheFirstHundred) {
  // 97 letters plus "bc." make the hundred, so "pdf" is cut off and the dot is then at the end.
  const std::string long_ascii = std::string(97, 'a') + "bc.pdf";  // 103 characters
  std::string accented;
  // The accents take 198 bytes but 99 characters, which leaves room for the "x" and nothing after
  // it.
  for (int i = 0; i < 99; ++i) accented += "\xC3\xA9";  // 99 times é, two bytes each
  accented += "xy.pdf";
  struct Case {
    std::string filename;
    std::string member;
  };
  const Case cases[] = {
      {"Invoice #3.pdf", "Invoice__3.pdf"},
      {"caf\xC3\xA9.pdf", "caf_.pdf"},  // one accented letter: one underscore, not two
      {"\xE6\x97\xA5\xE6\x9C\xAC.png", "__.png"},
      {"\xF0\x9F\xA7\xBE receipt.pdf", "__receipt.pdf"},  // a four-byte character and a space
      {"\xFF.pdf", "_.pdf"},                              // an ill-formed byte counts as one
      {"...", "receipt"},
      {"", "receipt"},
      {"..scan.v2..", "scan.v2"},
      {"._.", "_"},
      {"a-b_c.D9", "a-b_c.D9"},
      {long_ascii, std::string(97, 'a') + "bc"},  // cut to "…bc." first, then the dot goes
      {accented, std::string(99, '_') + "x"},     // characters are counted, not bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(receipt_member_name(c.filename), c.member) << c.filename;
  }
}

TEST(BibleMembers, OnlyPlansOfScenesThatExistAndAreNotOmittedPrint) {
  ProjectSnapshot snapshot;
  // s2 and s3 each carry one of the two omission marks, so either mark alone must be enough to
  // drop a plan.
  snapshot.scenes = {
      {"s1", Scene{}},
      {"s2", Scene{.status = SceneStatus::Omitted}},
      {"s3", Scene{.script = ScriptScene{.omitted = true}}},
  };
  snapshot.overheads = {
      {"o1", Overhead{.scene_id = "s1"}}, {"o2", Overhead{.scene_id = "s2"}},
      {"o3", Overhead{.scene_id = "s3"}}, {"o4", Overhead{.scene_id = "gone"}},
      {"o5", Overhead{.scene_id = "s1"}},
  };
  // The views point at ids held by `snapshot`, which lives until the comparison is done.
  std::vector<std::string_view> kept;
  for (const auto& [id, overhead] : printable_overheads(snapshot)) kept.push_back(id);
  EXPECT_EQ(kept, (std::vector<std::string_view>{"o1", "o5"}));
}

}  // namespace
}  // namespace kelvo::desktop::finance::bible
