/*
 * Checks the exchange writer in two ways: by exact bytes, for a one-scene file and for the
 * metadata pieces, and by passing exported files through the exchange reader and comparing what
 * comes back. Refusals run from a table that pairs a faulty snapshot with the expected error and,
 * for some cases, the sentence shown to the user. Apart from the sample production, the snapshots
 * are built by hand from the small helpers at the top. The tests share no state that they change,
 * so their order does not matter.
 */
#include "export/exchange/mms_sex.hpp"

#include "parsers/mms/mms_sex.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::mms_sex {
namespace {

namespace kind = mms_exchange::mms_strip_kind;

// The heading is stored twice, in the heading field and as the first block. It is copied for the
// field before being moved into the block; the other order would leave the field with a moved-from
// string.
Scene scene(std::uint32_t sort_key, std::optional<std::string> number, std::string heading,
            std::uint32_t eighths = 8) {
  Scene s{.sort_key = sort_key};
  s.script.number = std::move(number);
  s.script.heading = heading;
  s.script.length = {.eighths = eighths};
  s.script.blocks.push_back({.kind = BlockKind::Heading, .text = std::move(heading)});
  return s;
}

// The result is dereferenced unchecked, so the day must exist in October, 1 to 31.
Date date(int day) { return *Date::from_calendar(2026, 10, static_cast<std::uint8_t>(day)); }

// The range must lie inside the bytes, as nothing here checks it. The count is explicit so that
// zero bytes stay in the string instead of ending it.
std::string text_of(const Bytes& bytes, std::size_t from, std::size_t count) {
  return {reinterpret_cast<const char*>(bytes.data()) + from, count};
}

// Each offset follows from the records before it. The category table starts at 5 and takes 1 + 4 +
// 263 = 268 bytes, so its separator stands at 273 and the scene's text record starts at 274.
TEST(MmsExchangeWriter, OneSceneFileStartsWithTheRecordsOfTheFormat) {
  ProjectSnapshot s;
  s.scenes = {{"s1", scene(0, "1", "INT. HARBOUR - DAY")}};
  const auto bytes = export_exchange(s);
  ASSERT_TRUE(bytes) << to_string(bytes.error());
  EXPECT_EQ(text_of(*bytes, 0, 5), std::string("SSI*\0", 5));
  EXPECT_EQ(text_of(*bytes, 5, 9), std::string("#\0\0\x01\x07\0\0\0\0", 9));  // length 263
  EXPECT_EQ(text_of(*bytes, 14, 13), std::string("Cast Members\0", 13));
  // The last table entry fills 245 to 272 with its own closing zero; the extra zero is the
  // separator at 273.
  EXPECT_EQ(text_of(*bytes, 245, 29), std::string("Script Exchange Metadata V1\0", 28) + '\0');
  // The length 0x1b is 27: 4 for type and id plus 23 bytes of text. The literal is split after
  // \x01 because a hex escape would otherwise swallow the digit 1 that follows.
  EXPECT_EQ(text_of(*bytes, 274, 32), std::string("#\0\0\0\x1b\0\x01\0\x01"
                                                  "1\t1\tINT. HARBOUR - DAY\0",
                                                  32));
  EXPECT_EQ(text_of(*bytes, 306, 14), std::string("\0#\0\0\0\x08\0\x03\0\x01\0\0\0\x08", 14));
  // The length of the metadata record depends on the JSON, so its four bytes are taken from the
  // output itself and not checked. The 0x16 is category 22.
  EXPECT_EQ(text_of(*bytes, 320, 18), std::string("\0#", 2) + text_of(*bytes, 322, 4) +
                                          std::string("\0\x02\0\x01\0\x16SB1:0:", 12));
}

// The snapshot is deliberately out of order and untidy: scenes, days and strips are not stored in
// their output order, names and numbers carry spaces, and one element is tagged twice in a scene.
TEST(MmsExchangeWriter, ReadsBackWithScenesCastSynopsesAndMetadata) {
  ProjectSnapshot s;
  // 65,535 eighths is the largest length accepted; the refusal table holds 65,536.
  Scene harbour = scene(1, std::nullopt, "INT. HARBOUR - DAY", 65'535);
  harbour.synopsis = "Jos\u00e9 opens the caf\u00e9.\nLate.";
  Scene pier = scene(2, " 1 ", "EXT. PIER - NIGHT", 3);
  pier.synopsis = "\u6771\u4eac at night";  // kept only by the metadata
  // There are two ways to omit a scene, the status here and the script flag on the next one. Both
  // must read back as OMITTED with their eighths kept.
  Scene gone = scene(3, std::nullopt, "EXT. ROAD - DAWN");
  gone.status = SceneStatus::Omitted;
  Scene marked = scene(4, "2", "INT. HALL - DAY");
  marked.script.omitted = true;
  s.scenes = {{"s-pier", pier}, {"s-harbour", harbour}, {"s-gone", gone}, {"s-marked", marked}};
  // The category matches in any letter case but is not trimmed: "cast" counts as cast, while "
  // cast" with its leading space does not, so Crowd must be missing from the result.
  s.elements = {{"e-jose", {.category = "Cast", .name = " JOS\u00c9 ", .cast_num = 1}},
                {"e-mia", {.category = "cast", .name = "MIA"}},
                {"e-extra", {.category = " cast", .name = "Crowd"}},
                {"e-lamp", {.category = "Props", .name = "Lamp"}}};
  s.tags = {{"s-harbour", "e-jose", {}},  {"s-harbour", "e-lamp", {}},
            {"s-harbour", "e-extra", {}}, {"s-harbour", "e-jose", {.quantity = 2}},
            {"s-pier", "e-mia", {}},      {"s-pier", "e-jose", {}}};
  s.shoot_days = {{"d2", {.day_num = 2, .date = date(2)}}, {"d1", {.day_num = 1, .date = date(1)}}};
  // Stored positions have gaps and a tie. On day 1 the positions 1, 5 and 9 must come back as 0, 1
  // and 2, and of the two strips without a day at position 4, x must precede y although y is
  // stored first.
  s.strips = {
      {"b", {.day_id = "d1", .position = 5, .kind = strip_kind::Banner{"Company move", 30}}},
      {"a", {.day_id = "d1", .position = 1, .kind = strip_kind::Scene{"s-harbour"}}},
      {"c", {.day_id = "d1", .position = 9, .kind = strip_kind::DayBreak{}}},
      {"y", {.position = 4, .kind = strip_kind::Scene{"s-pier"}}},
      {"x", {.position = 4, .kind = strip_kind::Scene{"s-gone"}}},
      {"z", {.day_id = "d2", .position = 0, .kind = strip_kind::Scene{"s-marked"}}},
  };
  const auto bytes = export_exchange(s);
  ASSERT_TRUE(bytes) << to_string(bytes.error());
  const auto read = parsers::mms_sex::parse(*bytes);
  ASSERT_TRUE(read) << parsers::mms_sex::to_string(read.error());

  struct Expected {
    std::string number, heading;
    std::uint32_t eighths;
    std::vector<std::string> cast;
    std::optional<std::string> synopsis;
  };
  // Generated numbers pass over "1" (held by a scene once trimmed) and "2".
  const std::vector<Expected> expected = {
      {"3", "INT. HARBOUR - DAY", 65'535, {"JOS\u00c9"}, harbour.synopsis},
      {"1", "EXT. PIER - NIGHT", 3, {"MIA", "JOS\u00c9"}, std::nullopt},
      {"4", "OMITTED", 8, {}, std::nullopt},
      {"2", "OMITTED", 8, {}, std::nullopt},
  };
  // An assertion, not an expectation, because the loop below indexes the scenes read by the
  // expected count.
  ASSERT_EQ(read->scenes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const parsers::mms_sex::MmsScene& got = read->scenes[i];
    EXPECT_EQ(got.id, i + 1);
    EXPECT_EQ(got.scene.number, expected[i].number) << i;
    EXPECT_EQ(got.scene.heading, expected[i].heading) << i;
    EXPECT_EQ(got.scene.length.eighths, expected[i].eighths) << i;
    EXPECT_EQ(got.cast, expected[i].cast) << i;
    EXPECT_EQ(got.synopsis, expected[i].synopsis) << i;
  }
  // Scenes are named by their place in script order, from 1, and days by day number. MIA has no
  // cast number and so no entry, and the pier synopsis survives here although the scene itself
  // reads back without one.
  const mms_exchange::MmsMetadata metadata{
      .synopses = {{1, harbour.synopsis}, {2, pier.synopsis}},
      .cast_numbers = {{"JOS\u00c9", 1}},
      .days = {{1, date(1)}, {2, date(2)}},
      .strips = {{std::nullopt, 0, kind::Scene{3}},
                 {std::nullopt, 1, kind::Scene{2}},
                 {1, 0, kind::Scene{1}},
                 {1, 1, kind::Banner{"Company move", 30}},
                 {1, 2, kind::DayBreak{}},
                 {2, 0, kind::Scene{4}}},
  };
  ASSERT_TRUE(read->metadata);
  EXPECT_EQ(*read->metadata, metadata);
  EXPECT_TRUE(parsers::mms_sex::check_metadata(*read->metadata, read->scenes));
}

// Compares counts only, to show that no scene, day or strip of a fuller production is dropped.
TEST(MmsExchangeWriter, SampleProductionReadsBack) {
  const ProjectSnapshot& sample = pdf::testing::sample_snapshot();
  const auto bytes = export_exchange(sample);
  ASSERT_TRUE(bytes) << to_string(bytes.error());
  const auto read = parsers::mms_sex::parse(*bytes);
  ASSERT_TRUE(read) << parsers::mms_sex::to_string(read.error());
  EXPECT_EQ(read->scenes.size(), sample.scenes.size());
  ASSERT_TRUE(read->metadata);
  EXPECT_EQ(read->metadata->days.size(), sample.shoot_days.size());
  EXPECT_EQ(read->metadata->strips.size(), sample.strips.size());
}

TEST(MmsExchangeWriter, RefusesWhatTheFormatOrTheReaderCannotCarry) {
  using Kind = MmsExportError::Kind;
  const auto one = [](Scene scene) {
    ProjectSnapshot s;
    s.scenes = {{"s1", std::move(scene)}};
    return s;
  };
  // The first cast member is tagged in s1 and the rest in s2, so a clash has to be found across
  // scenes, not just within one.
  const auto with_cast = [&](std::vector<Element> cast) {
    ProjectSnapshot s = one(scene(0, "1", "INT. A"));
    s.scenes.emplace_back("s2", scene(1, "2", "INT. B"));
    for (std::size_t i = 0; i < cast.size(); ++i) {
      const std::string id = "e" + std::to_string(i);
      s.elements.emplace_back(id, cast[i]);
      s.tags.push_back({i == 0 ? "s1" : "s2", id, {}});
    }
    return s;
  };
  const auto with_days = [&](std::vector<std::uint32_t> numbers) {
    ProjectSnapshot s = one(scene(0, "1", "INT. A"));
    for (const std::uint32_t n : numbers) {
      s.shoot_days.emplace_back("d" + std::to_string(s.shoot_days.size()), ShootDay{.day_num = n});
    }
    return s;
  };
  // The snapshot holds one scene, s1, and one day, d0, so a strip naming "gone" refers to nothing.
  const auto with_strip = [&](StripItem strip) {
    ProjectSnapshot s = with_days({1});
    s.strips = {{"t", std::move(strip)}};
    return s;
  };
  // One scene more than a 16-bit id counted from 1 can number. The headings are empty, so the
  // expected TooLarge also requires the count to be refused before any text is judged.
  ProjectSnapshot too_many;
  for (std::uint32_t i = 0; i < 65'536; ++i) {
    too_many.scenes.emplace_back(std::to_string(i), scene(i, std::nullopt, ""));
  }

  // An empty text means that the sentence is not compared for that case.
  struct Case {
    const char* name;
    ProjectSnapshot snapshot;
    MmsExportError error;
    std::string_view text;
  };
  const Case cases[] = {
      {"no scene", {}, {Kind::NoScenes}, ""},
      {"65,536 scenes", too_many, {Kind::TooLarge}, ""},
      {"line feed", one(scene(0, "1", "INT. A\nB")), {Kind::Encoding}, ""},
      {"blank heading", one(scene(0, "1", " ")), {Kind::Encoding}, ""},
      {"tab in number", one(scene(0, "1\t2", "INT. A")), {Kind::Encoding}, ""},
      {"heading beyond the code page", one(scene(0, "1", "INT. \u6771")), {Kind::Encoding}, ""},
      {"zero eighths", one(scene(0, "1", "INT. A", 0)), {Kind::TooLarge}, ""},
      {"eighths beyond", one(scene(0, "1", "INT. A", 65'536)), {Kind::TooLarge}, ""},
      {"cast beyond the code page",
       with_cast({{.category = "Cast", .name = "\u6771"}}),
       {Kind::Encoding},
       ""},
      {"same cast name",
       with_cast({{.category = "Cast", .name = "LEAD "}, {.category = "CAST", .name = "lead"}}),
       {Kind::DuplicateCastName},
       "Two cast IDs use the same name. Rename one before exporting the scheduling exchange."},
      {"cast apart only in composition: the decomposed accent is beyond the code page",
       with_cast(
           {{.category = "Cast", .name = "JOS\u00C9"}, {.category = "Cast", .name = "JOSE\u0301"}}),
       {Kind::Encoding},
       ""},
      {"deleted day",
       with_strip({.day_id = "gone", .kind = strip_kind::DayBreak{}}),
       {Kind::MissingReference},
       ""},
      {"deleted scene",
       with_strip({.kind = strip_kind::Scene{"gone"}}),
       {Kind::MissingReference},
       "The schedule contains a strip whose scene or shoot day is missing."},
      {"day 0",
       with_days({0}),
       {Kind::ZeroDayNumber},
       "A shoot day has day number 0. Number every shoot day from 1 before exporting the "
       "scheduling exchange."},
      {"day twice",
       with_days({1, 3, 3}),
       {.kind = Kind::DuplicateDayNumber, .number = 3},
       "Two shoot days use day number 3. Renumber one before exporting the scheduling exchange."},
      {"cast ID 0",
       with_cast({{.category = "Cast", .name = "MIA", .cast_num = 0}}),
       {.kind = Kind::ZeroCastNumber, .name = "MIA"},
       "Cast member MIA has cast ID 0. Give it a cast ID from 1 before exporting the scheduling "
       "exchange."},
      {"cast ID shared",
       with_cast({{.category = "Cast", .name = "MIA", .cast_num = 4},
                  {.category = "Cast", .name = "JO", .cast_num = 4}}),
       {.kind = Kind::SharedCastNumber, .number = 4},
       "Two cast members use cast ID 4. Renumber one before exporting the scheduling exchange."},
      {"blank banner",
       with_strip({.kind = strip_kind::Banner{" \t", std::nullopt}}),
       {Kind::BannerLabel},
       ""},
      {"banner with NUL",
       with_strip({.kind = strip_kind::Banner{std::string("a\0b", 3), 5}}),
       {Kind::BannerLabel},
       ""},
  };
  for (const Case& c : cases) {
    const auto bytes = export_exchange(c.snapshot);
    ASSERT_FALSE(bytes) << c.name;
    // Equality covers number and name too, so an error that should carry neither must leave them
    // at 0 and empty.
    EXPECT_EQ(bytes.error(), c.error) << c.name;
    if (!c.text.empty()) {
      EXPECT_EQ(to_string(bytes.error()), c.text) << c.name;
    }
  }
}

// The limit applies to the JSON before Base64, so the test sits exactly on it and one byte above.
TEST(MmsExchangeWriter, MetadataIsCappedAndCutIntoPieces) {
  Bytes out;
  const auto sized = [](std::size_t json_bytes) {
    // {"synopses":{"1":"…"},"cast_numbers":{},"days":[],"strips":[]}
    mms_exchange::MmsMetadata metadata;
    // The JSON around the synopsis takes 61 bytes, and each x adds one.
    metadata.synopses[1] = std::string(json_bytes - 61, 'x');
    return metadata;
  };
  EXPECT_EQ(write_metadata(out, sized(1'048'577)).error().kind, MmsExportError::Kind::TooLarge);
  // Reuses the same buffer: the refused call must have appended nothing, or the walk below would
  // not begin at piece 0.
  ASSERT_TRUE(write_metadata(out, sized(1'048'576)));
  std::size_t pieces = 0;
  std::size_t last = 0;
  for (std::size_t at = 0; at + 11 < out.size();) {
    const std::uint32_t length = (std::uint32_t{out[at + 1]} << 24U) |
                                 (std::uint32_t{out[at + 2]} << 16U) |
                                 (std::uint32_t{out[at + 3]} << 8U) | out[at + 4];
    // Eleven bytes precede the text: "#", 4 of length, 2 of type, 2 of id, a zero and the
    // category. The length counts the last 6 of those plus a closing zero, hence the 7.
    const std::string text = text_of(out, at + 11, length - 7);
    EXPECT_TRUE(text.starts_with("SB1:" + std::to_string(pieces) + ":")) << pieces;
    // The search starts at 4 to pass the colon of "SB1:" and find the one after the piece number.
    last = text.size() - text.find(':', 4) - 1;
    ++pieces;
    at += 5 + length + 1;
  }
  // 1,048,576 bytes make 349,526 groups of three, the last one padded, or 1,398,104 characters:
  // 8,738 full pieces of 160 and one of 24.
  EXPECT_EQ(pieces, 8'739U);
  EXPECT_EQ(last, 24U);
}

}  // namespace
}  // namespace kelvo::exports::mms_sex
