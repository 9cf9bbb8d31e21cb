/*
 * Pins down the JSON form of Command, its equality and its interface type. One table holds a
 * sample per variant, and each sample goes through both readers: the one that works directly on
 * text and the one that works on an already parsed value. The two readers refuse bad input with
 * different messages, so each has its own table of errors. The remaining tests cover the nesting
 * limit, comparison of floats, instants and batches, and what the type registry records about each
 * variant.
 */
#include "core/commands/command.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_error;
using json::testing::value_error;

// One written form per variant, in variant order: each reads and is written
// back byte for byte.
constexpr std::string_view every_variant[] = {
    R"({"SetScene":{"id":"s1","value":null}})",
    R"({"SetSceneScheduling":{"scene_id":"s1","is_cover_set":true,"episode":null,"unit":"Second"}})",
    R"({"SetElement":{"id":"e1","value":{"category":"Cast","name":"Mara","cast_num":1,"notes":"","metadata":{"packed":true}}}})",
    R"({"SetShootDay":{"id":"d1","value":{"day_num":1,"date":"2025-03-14","general_call":"07:00:00.0","est_wrap":null,"location_id":null,"weather":null}}})",
    R"({"SetShootDayUnit":{"shoot_day_id":"d1","unit":"Main"}})",
    R"({"RainSwapDay":{"shoot_day_id":"d1","cover_scene_ids":["s2","s3"]}})",
    R"({"SetStrip":{"id":"t1","value":{"day_id":"d1","position":0,"kind":{"Scene":{"scene_id":"s1"}}}}})",
    R"({"MoveStrip":{"id":"t1","to_day_id":null,"position":4294967295}})",
    R"({"TagElement":{"scene_id":"s1","element_id":"e1","value":{"span":{"block":0,"start":1,"end":4},"quantity":2,"notes":""}}})",
    R"({"SetShot":{"id":"h1","value":null}})",
    R"({"SetOverhead":{"id":"o1","value":null}})",
    R"({"SetOverheadNorth":{"overhead_id":"o1","north_angle_deg":12.5}})",
    R"({"UpsertOverheadNode":{"overhead_id":"o1","node_id":"n1","value":{"kind":"camera","x":1.0,"y":2.0,"properties":{}}}})",
    R"({"SetScriptRevision":{"id":"r1","value":{"label":"Blue","color":"Blue","source_format":"Fdx","imported_at":"2025-03-14 09:41:07.25 +01:00:00"}}})",
    R"({"SetActiveRevision":{"id":null}})",
    R"({"SetProjectDetails":{"value":{"title":"Harbour","prodco":"","region_preset":"us","settings":{}}}})",
    R"({"SetPerson":{"id":"p1","value":null}})",
    R"({"SetLocation":{"id":"l1","value":null}})",
    R"({"SetCallSheet":{"id":"c1","value":null}})",
    R"({"SetDepartmentNote":{"shoot_day_id":"d1","new_sheet_id":"c2","department":"Camera","note":"Bring the crane."}})",
    R"({"SetSceneEstimate":{"id":"s1","value":90}})",
    R"({"SetShotDetails":{"id":"h1","value":{"subject":"Mara","lens_text":"35mm"}}})",
    R"({"SetActorName":{"id":"e1","value":"Ana Ruiz"}})",
    R"({"SetAlternateStripboard":{"id":"a1","value":{"name":"Plan B","strips":[["t1",{"day_id":null,"position":0,"kind":"DayBreak"}]]}}})",
    R"({"SetAsset":{"id":"0000000000000000000000000000000000000000000000000000000000000000","value":null}})",
    R"({"PushGearToBudget":{"gear_ids":["g1"],"account_id":"a1"}})",
    R"({"EditBudget":{"edit":{"Template":{"value":null}}}})",
    R"({"SetDailyActuals":{"shoot_day_id":"d1","value":null}})",
    R"({"SetDailyShotStatus":{"shoot_day_id":"d1","shot_id":"h1","value":"Carried"}})",
    R"({"ApplyFieldCapture":{"edit":{"Shot":{"shoot_day_id":"d1","shot_id":"h1","captured_at":"2025-03-14 10:00:00.0 +00:00:00","elapsed_seconds":null}}}})",
    R"({"SetDailyShotElapsed":{"shoot_day_id":"d1","shot_id":"h1","value":0}})",
    R"({"SetDailyShotCapture":{"shoot_day_id":"d1","shot_id":"h1","value":"2025-03-14 10:00:00.0 -05:00:00"}})",
    R"({"SetBoard":{"id":"b1","value":{"name":"Mood","items":{}}}})",
    R"({"SetBoardItem":{"board_id":"b1","item_id":"i1","value":null}})",
    R"({"UpsertTake":{"id":"k1","take":{"shot_id":"h1","take_num":1,"camera_roll":"","sound_roll":"","lens_mm":null,"circled":false,"duration_sec":0,"notes":"","continuity_asset_ids":[],"recorded_at":"2025-03-14 10:00:00.0 +00:00:00"}}})",
    R"({"DeleteTake":{"id":"k1"}})",
    R"({"UpsertAvRow":{"id":"v1","row":{"scene_id":"s1","sort_key":1,"video_text":"WIDE","audio_text":"VO","duration_seconds":12,"shot_id":null,"notes":""}}})",
    R"({"DeleteAvRow":{"id":"v1"}})",
    R"({"ReorderAvRows":{"scene_id":"s1","row_ids":[]}})",
    R"({"CreateShotFromAvRow":{"row_id":"v1","shot_id":"h2"}})",
    R"({"SetLiveEnrollment":{"value":{"live_id":"p-1","endpoint":"https://live.example","client_id":"c@1","archive_local":false,"seed":true}}})",
    R"({"Batch":[{"DeleteTake":{"id":"k1"}},{"Batch":[]}]})",
};

TEST(CommandJson, EveryVariantIsWrittenBackAsRead) {
  // A new variant without a sample stops the test here. The loop depends on it, because a sample's
  // position in the table is compared with the variant's index.
  ASSERT_EQ(std::size(every_variant), std::variant_size_v<CommandVariant>);
  for (std::size_t index = 0; index < std::size(every_variant); ++index) {
    const std::string_view text = every_variant[index];
    const auto read = json::from_text<Command>(text);
    ASSERT_TRUE(read) << text << ": " << json::to_string(read.error());
    // Ties the order of the samples to the order of CommandVariant, so swapping two variants fails
    // even if each still reads well.
    EXPECT_EQ(read->index(), index) << text;
    EXPECT_EQ(round_trip<Command>(text), text);
    // Second route: the text is parsed into a generic value first and the command is read from
    // that. Both routes must end in the same bytes.
    const auto parsed = json::parse(text);
    ASSERT_TRUE(parsed) << text;
    const auto from_value = json::from_value<Command>(*parsed);
    ASSERT_TRUE(from_value) << text << ": " << json::to_string(from_value.error());
    EXPECT_EQ(json::to_text(*from_value), text);
  }
}

TEST(CommandJson, AbsentOptionalKeysReadAsNone) {
  // Keys may come in any order, and the unknown key `extra` is skipped along with its nested
  // content. Writing restores the declared order and spells out the absent day as null.
  EXPECT_EQ(round_trip<Command>(R"({"MoveStrip":{"position":3,"id":"t1","extra":[{"x":1}]}})"),
            R"({"MoveStrip":{"id":"t1","to_day_id":null,"position":3}})");
  // Leaving out `value` reads the same as an explicit null, so the two forms cannot be told apart
  // afterwards.
  EXPECT_EQ(round_trip<Command>(R"({"SetScene":{"id":"s1"}})"),
            R"({"SetScene":{"id":"s1","value":null}})");
  // The text reader also takes a struct variant as a sequence, matched to the fields by position:
  // id, to_day_id, position. The value reader refuses this form, as tested further down.
  EXPECT_EQ(round_trip<Command>(R"({"MoveStrip":["t1",null,3]})"),
            R"({"MoveStrip":{"id":"t1","to_day_id":null,"position":3}})");
  // JSON has no number for NaN, so it is written as null. Read back, that is a command with no
  // angle, which clears the calibration.
  Command north = command::SetOverheadNorth{.overhead_id = "o1", .north_angle_deg = std::nan("")};
  EXPECT_EQ(json::to_text(north),
            R"({"SetOverheadNorth":{"overhead_id":"o1","north_angle_deg":null}})");
}

// The text reader stops at the first problem it meets, and most messages end with the position it
// had reached. The two unit variant errors carry none.
TEST(CommandJson, TextReaderRefusals) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // Columns count from 1 and show how far reading had got. For the repeated `id`, column 28 is the
  // closing quote of the second key, so the duplicate is refused before its value is read. The
  // missing `position` is noticed at column 41, the brace that ends the fields. Variant names are
  // case-sensitive, so `deleteTake` is unknown, and its message lists every name in variant order.
  const Case cases[] = {
      {R"("SetScene")", "invalid type: unit variant, expected struct variant"},
      {R"("Batch")", "invalid type: unit variant, expected newtype variant"},
      {R"({})", "expected value at line 1 column 2"},
      {R"({"DeleteTake":{"id":"t"},"DeleteAvRow":{"id":"v"}})",
       "expected value at line 1 column 24"},
      {R"(5)", "expected value at line 1 column 1"},
      // Every enumeration names a non-string variant name alike.
      {R"({5:1})", "invalid type: integer `5`, expected variant identifier at line 1 column 2"},
      {R"({"DeleteTake" 1})", "expected `:` at line 1 column 15"},
      {R"({"DeleteTake":"t1"})",
       "invalid type: string \"t1\", expected struct variant Command::DeleteTake at line 1 column "
       "18"},
      {R"({"DeleteTake":[]})",
       "invalid length 0, expected struct variant Command::DeleteTake with 1 element at line 1 "
       "column 16"},
      {R"({"MoveStrip":["t1",null]})",
       "invalid length 2, expected struct variant Command::MoveStrip with 3 elements at line 1 "
       "column 24"},
      {R"({"DeleteTake":["t","u"]})", "trailing characters at line 1 column 20"},
      {R"({"MoveStrip":{"id":"t1","to_day_id":null}})",
       "missing field `position` at line 1 column 41"},
      {R"({"DeleteTake":{"id":"a","id":"b"}})", "duplicate field `id` at line 1 column 28"},
      {R"({"MoveStrip":{"id":"t1","position":-1}})",
       "invalid value: integer `-1`, expected u32 at line 1 column 37"},
      {R"({"SetSceneScheduling":{"scene_id":"s","is_cover_set":null,"unit":"Main"}})",
       "invalid type: null, expected a boolean at line 1 column 57"},
      {R"({"Batch":{}})", "invalid type: map, expected a sequence at line 1 column 9"},
      {R"({"DeleteTake":{"id":"t"}} x)", "trailing characters at line 1 column 27"},
      {R"({"deleteTake":{"id":"t"}})",
       "unknown variant `deleteTake`, expected one of `SetScene`, `SetSceneScheduling`, "
       "`SetElement`, "
       "`SetShootDay`, `SetShootDayUnit`, `RainSwapDay`, `SetStrip`, `MoveStrip`, `TagElement`, "
       "`SetShot`, `SetOverhead`, `SetOverheadNorth`, `UpsertOverheadNode`, `SetScriptRevision`, "
       "`SetActiveRevision`, `SetProjectDetails`, `SetPerson`, `SetLocation`, `SetCallSheet`, "
       "`SetDepartmentNote`, `SetSceneEstimate`, `SetShotDetails`, `SetActorName`, "
       "`SetAlternateStripboard`, `SetAsset`, `PushGearToBudget`, `EditBudget`, `SetDailyActuals`, "
       "`SetDailyShotStatus`, `ApplyFieldCapture`, `SetDailyShotElapsed`, `SetDailyShotCapture`, "
       "`SetBoard`, `SetBoardItem`, `UpsertTake`, `DeleteTake`, `UpsertAvRow`, `DeleteAvRow`, "
       "`ReorderAvRows`, `CreateShotFromAvRow`, `SetLiveEnrollment`, `Batch` at line 1 column 13"},
  };
  // The whole message is compared, so any change of wording or column shows up here.
  for (const Case& c : cases) EXPECT_EQ(text_error<Command>(c.text), c.error) << c.text;
}

// The value reader works on a finished tree, so its messages have no line or column.
TEST(CommandJson, ValueReaderRefusals) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // The number of keys is known up front here: an empty map and a map with two keys give the same
  // error, where the text reader reports each at the point it fails. The null project details are
  // refused because that command's value is not optional, unlike the value of SetScene. An error
  // inside a nested batch comes out without any hint of its depth.
  const Case cases[] = {
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"DeleteTake":{"id":"t"},"DeleteAvRow":{"id":"v"}})",
       "invalid value: map, expected map with a single key"},
      {R"(5)", "invalid type: integer `5`, expected string or map"},
      {R"({"DeleteTake":["t"]})", "invalid type: sequence, expected struct variant"},
      {R"({"DeleteTake":"t"})", "invalid type: string \"t\", expected struct variant"},
      {R"({"SetProjectDetails":{"value":null}})",
       "invalid type: null, expected struct ProjectDetails"},
      {R"({"Batch":[{"Batch":5}]})", "invalid type: integer `5`, expected a sequence"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<Command>(c.text), c.error) << c.text;
}

TEST(CommandJson, DeepBatchesAreRefusedNotRecursedInto) {
  std::string deep;
  // Each round adds 10 characters and two levels, one for the object and one for the array.
  // Nothing is ever closed, as the reader must give up long before the end of the text.
  for (int i = 0; i < 100'000; ++i) deep += R"({"Batch":[)";
  // 63 rounds open 126 levels. The brace of round 64 is level 127, the last one allowed, and its
  // bracket at column 640 would be level 128.
  EXPECT_EQ(text_error<Command>(deep), "recursion limit exceeded at line 1 column 640");
}

TEST(CommandEquality, FloatsAndInstantsCompareByValue) {
  // Dereferences the parse result unchecked, so it may only be given well-formed date texts.
  const auto at = [](std::string_view text) { return *parse_offset_date_time(text); };
  const Command utc = command::SetDailyShotCapture{
      .shoot_day_id = "d", .shot_id = "h", .value = at("2025-03-14 15:00:00.0 +00:00:00")};
  const Command east = command::SetDailyShotCapture{
      .shoot_day_id = "d", .shot_id = "h", .value = at("2025-03-14 16:00:00.0 +01:00:00")};
  // 16:00 at an offset of one hour is 15:00 UTC, the same instant. The offset is still kept for
  // writing, so two equal commands can produce different JSON.
  EXPECT_EQ(utc, east);
  const Command nan =
      command::SetOverheadNorth{.overhead_id = "o", .north_angle_deg = std::nan("")};
  // NaN differs from itself, so a command that holds one is not even equal to its own copy. Code
  // that looks for a change by comparing commands will see one here.
  EXPECT_NE(nan, nan);
  const Command zero = command::SetOverheadNorth{.overhead_id = "o", .north_angle_deg = 0.0};
  const Command negative_zero =
      command::SetOverheadNorth{.overhead_id = "o", .north_angle_deg = -0.0};
  EXPECT_EQ(zero, negative_zero);
  const Command batch = command::Batch{{command::DeleteTake{"a"}, command::DeleteTake{"b"}}};
  const Command reversed = command::Batch{{command::DeleteTake{"b"}, command::DeleteTake{"a"}}};
  // A batch is applied in order, so the same members in another order make a different batch.
  EXPECT_NE(batch, reversed);
  EXPECT_EQ(variant_name(batch), "Batch");
}

TEST(CommandInterfaceType, VariantsFieldsAndMarks) {
  // add returns a reference by name, while the full definition is kept in the registry and fetched
  // with find.
  json::TypeRegistry types;
  EXPECT_EQ(types.add<Command>(), json::named_type("Command"));
  const json::TypeDef* def = types.find("Command");
  // Must stop the test on failure, since everything below reads through the pointer.
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->module, "kelvo_core::commands");
  ASSERT_EQ(def->variants.size(), 42u);
  std::vector<std::string> withheld;
  std::vector<std::string> documented;
  // Totals the nullable fields over all variants, so making one field optional or required changes
  // the sum checked below.
  int nullable = 0;
  for (const json::VariantDef& v : def->variants) {
    if (v.withheld) withheld.push_back(v.name);
    if (!v.doc.empty()) documented.push_back(v.name);
    for (const json::Property& p : v.fields) {
      nullable += p.nullable ? 1 : 0;
      EXPECT_FALSE(p.has_default) << v.name << "." << p.name;
      EXPECT_TRUE(p.omit_when.empty()) << v.name << "." << p.name;
      // Fields of a withheld variant are listed but not marked as typed; those of the other
      // variants must be.
      EXPECT_EQ(p.typed, !v.withheld) << v.name << "." << p.name;
    }
  }
  // Names were collected in variant order, so the expected lists follow it too. A variant is
  // withheld when its Sender is LocalOnly, so a change of Sender has to be matched here.
  EXPECT_EQ(withheld, (std::vector<std::string>{"SetAsset", "SetLiveEnrollment"}));
  EXPECT_EQ(documented, (std::vector<std::string>{"SetOverheadNorth", "SetLiveEnrollment"}));
  // Indexes start at 0, so 11 is the twelfth variant, SetOverheadNorth. The leading space belongs
  // to the text. Inserting a variant earlier in the list shifts this index and the 31 used below.
  EXPECT_EQ(def->variants[11].doc,
            " Clockwise degrees from diagram up to true north. None clears the calibration.");
  EXPECT_EQ(nullable, 28);
  // Relies on Batch being the last variant. It wraps its list directly, without a named field, and
  // the list refers to Command by name, which is how the type can contain itself.
  const json::VariantDef& batch = def->variants.back();
  EXPECT_EQ(batch.shape, json::VariantDef::Shape::Newtype);
  EXPECT_EQ(batch.content, json::array_of(json::named_type("Command")));
  EXPECT_EQ(def->variants[0].fields[1].type, json::nullable(json::named_type("Scene")));
  EXPECT_EQ(def->variants[31].fields[2].type, json::nullable(json::named_type("OffsetDateTime")));
  // The records carried by the two withheld commands must not enter the registry through them, or
  // the interface would list types it has no command for.
  EXPECT_EQ(types.find("ProjectAsset"), nullptr);
  EXPECT_EQ(types.find("LiveEnrollment"), nullptr);
}

}  // namespace
}  // namespace kelvo
