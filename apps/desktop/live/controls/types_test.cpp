/*
 * Checks how the live control records are read from JSON replies and what JSON the interface then
 * gets. Most tests are tables of replies: expect_cases runs each through the read and write round
 * trip and compares the exact text, or expects the read to fail. Command arguments go only one
 * way, so their test parses the text first and then asks whether the value converts. The last test
 * looks at the registered type description instead of at any JSON. Nothing is shared between
 * tests.
 */
#include "desktop/live/controls/types.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live::controls {
namespace {

// A reply read as T and written back as the interface receives it; none
// when the reply does not read.
template <class T>
std::optional<std::string> through(std::string_view reply) {
  // Whatever the read error is, it becomes an empty result here, so the tables prove that a reply
  // fails but not why. The overview test reads the error text itself for that reason.
  auto read = json::from_text<T>(reply);
  if (!read) return std::nullopt;
  return json::to_text(*read);
}

struct Case {
  std::string_view reply;
  std::optional<std::string_view> interface;  // none: the reply fails
};

// The written text is compared character for character, so key order and the lack of spaces are
// part of each expectation. T cannot be deduced and has to be named by the caller.
template <class T>
void expect_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const auto written = through<T>(c.reply);
    if (c.interface) {
      EXPECT_EQ(written, std::optional<std::string>(*c.interface)) << c.reply;
    } else {
      EXPECT_EQ(written, std::nullopt) << c.reply;
    }
  }
}

TEST(LiveControlRecords, SequenceNumbersAreExactDecimalTextOfSignedIntegers) {
  // 9007199254740993 is 2^53 + 1, which a double would round to an even neighbour; written as
  // quoted text it stays exact. The signed 64-bit limits both pass and one above the maximum
  // fails. 1e3 is refused although its value is whole, and a quoted number is refused too, so the
  // written form does not read back as a reply.
  expect_cases<LiveControlReceipt>({
      {R"({"seq":9007199254740993})", R"({"seq":"9007199254740993"})"},
      {R"({"seq":-42,"extra":{"x":[1]}})", R"({"seq":"-42"})"},
      {R"({"seq":0})", R"({"seq":"0"})"},
      {R"({"seq":9223372036854775807})", R"({"seq":"9223372036854775807"})"},
      {R"({"seq":-9223372036854775808})", R"({"seq":"-9223372036854775808"})"},
      {R"([17])", R"({"seq":"17"})"},
      {R"({"seq":9223372036854775808})", std::nullopt},
      {R"({"seq":"17"})", std::nullopt},
      {R"({"seq":1.5})", std::nullopt},
      {R"({"seq":1e3})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"seq":1,"seq":2})", std::nullopt},
      {"null", std::nullopt},
  });
}

TEST(LiveControlRecords, TransitionPhaseInBothFormsAndControlSeqOptional) {
  // A status reads as a bare name or as an object with that one name and null; a payload other
  // than null, as in {"active":1}, fails. A missing control_seq and a null one are both written as
  // null, while a missing status is an error.
  expect_cases<LiveProjectTransition>({
      {R"({"status":"paused"})", R"({"status":"paused","control_seq":null})"},
      {R"({"status":{"active":null},"control_seq":null})",
       R"({"status":"active","control_seq":null})"},
      {R"({"control_seq":-3,"status":"archived"})", R"({"status":"archived","control_seq":"-3"})"},
      {R"(["draft",12])", R"({"status":"draft","control_seq":"12"})"},
      {R"({"status":"Paused"})", std::nullopt},
      {R"({"status":{"active":1}})", std::nullopt},
      {R"({"control_seq":1})", std::nullopt},
      {R"({"status":"draft","control_seq":"1"})", std::nullopt},
  });
}

TEST(LiveControlRecords, OverviewReadsItsFlattenedStateFromTheTopLevelOnly) {
  // The expected text has status and control_seq beside the other keys, with no "state" around
  // them. The first reply below gives the same values in the opposite order plus the unknown keys
  // "v", "state" and "plan", which are dropped.
  constexpr std::string_view written =
      R"({"status":"active","control_seq":"9007199254740993","active_editors":2,)"
      R"("recipient_count":14,"allow_extra_editors":false,"can_manage":true,)"
      R"("bootstrap_complete":true,"editors":[{"actor_id":"a@x","occupied":true,"paid":false,)"
      R"("owner":true}]})";
  // A repeated "status" fails even though the key belongs to the flattened record. The overview
  // itself has no array form, as the row that begins with "draft" shows.
  expect_cases<LiveProjectOverview>({
      {R"({"editors":[{"owner":true,"paid":false,"occupied":true,"actor_id":"a@x","v":2}],)"
       R"("bootstrap_complete":true,"can_manage":true,"allow_extra_editors":false,)"
       R"("recipient_count":14,"active_editors":2,"control_seq":9007199254740993,)"
       R"("status":"active","state":"ignored","plan":"pro"})",
       written},
      {R"({"status":"draft","active_editors":0,"recipient_count":0,"allow_extra_editors":true,)"
       R"("can_manage":false,"bootstrap_complete":false,"editors":[]})",
       R"({"status":"draft","control_seq":null,"active_editors":0,"recipient_count":0,)"
       R"("allow_extra_editors":true,"can_manage":false,"bootstrap_complete":false,"editors":[]})"},
      // Nested under "state" the two keys are unknown ones, so "status" is missing.
      {R"({"state":{"status":"draft","control_seq":null},"active_editors":0,)"
       R"("recipient_count":0,"allow_extra_editors":true,"can_manage":false,)"
       R"("bootstrap_complete":false,"editors":[]})",
       std::nullopt},
      {R"({"status":"draft","status":"active","active_editors":0,"recipient_count":0,)"
       R"("allow_extra_editors":true,"can_manage":false,"bootstrap_complete":false,"editors":[]})",
       std::nullopt},
      {R"(["draft",null,0,0,true,false,false,[]])", std::nullopt},
      // An editor seat, unlike the overview, has a positional form.
      {R"({"status":"draft","active_editors":0,"recipient_count":0,"allow_extra_editors":true,)"
       R"("can_manage":false,"bootstrap_complete":false,"editors":[["e1",true,true,false]]})",
       R"({"status":"draft","control_seq":null,"active_editors":0,"recipient_count":0,)"
       R"("allow_extra_editors":true,"can_manage":false,"bootstrap_complete":false,)"
       R"("editors":[{"actor_id":"e1","occupied":true,"paid":true,"owner":false}]})"},
  });
  // The reply is one line of 153 characters. The missing status is reported at the closing brace,
  // since only there is it certain that the key will not follow.
  const auto failure = json::from_text<LiveProjectOverview>(
      R"({"state":{"status":"draft"},"active_editors":0,"recipient_count":0,)"
      R"("allow_extra_editors":true,"can_manage":false,"bootstrap_complete":false,"editors":[]})");
  ASSERT_FALSE(failure);
  EXPECT_EQ(json::to_string(failure.error()), "missing field `status` at line 1 column 153");
}

TEST(LiveControlRecords, IntegerWidthsAreChecked) {
  // "used" takes 4294967295, the largest unsigned 32-bit value, and refuses one more;
  // "topup_cents" does the same at 65535. Negative numbers, 1.0 and quoted digits fail instead of
  // being converted.
  expect_cases<LiveSmsAllowance>({
      {R"({"used":4294967295,"limit":0,"topup_quantity":65535,"topup_cents":65535})",
       R"({"used":4294967295,"limit":0,"topup_quantity":65535,"topup_cents":65535})"},
      {R"([1,2,3,4])", R"({"used":1,"limit":2,"topup_quantity":3,"topup_cents":4})"},
      {R"({"used":4294967296,"limit":0,"topup_quantity":1,"topup_cents":1})", std::nullopt},
      {R"({"used":0,"limit":0,"topup_quantity":1,"topup_cents":65536})", std::nullopt},
      {R"({"used":0,"limit":0,"topup_quantity":1,"topup_cents":-1})", std::nullopt},
      {R"({"used":0,"limit":1.0,"topup_quantity":1,"topup_cents":1})", std::nullopt},
      {R"({"used":"0","limit":0,"topup_quantity":1,"topup_cents":1})", std::nullopt},
  });
  // An array must have exactly one element for each field: two or four elements fail here, while
  // an unknown key in an object is skipped.
  expect_cases<LivePublication>({
      {R"([7,true,12])", R"({"version":7,"changed":true,"recipients":12})"},
      {R"({"recipients":12,"changed":false,"version":7,"note":null})",
       R"({"version":7,"changed":false,"recipients":12})"},
      {R"([7,true])", std::nullopt},
      {R"([7,true,12,1])", std::nullopt},
  });
  expect_cases<LiveMemberLink>({
      {R"({"url":"https://x.example/a","expires":1})", R"({"url":"https://x.example/a"})"},
      {R"(["https://x.example/a"])", R"({"url":"https://x.example/a"})"},
      {R"({"url":null})", std::nullopt},
  });
}

TEST(LiveControlRecords, ArgumentsReadAsObjectsOrTheirPositionalForm) {
  struct Argument {
    std::string_view json;
    bool accepted;
  };
  // Naming Argument in each row lets the braced list deduce its element type, which the range loop
  // needs.
  for (const auto& [text, accepted] : {
           Argument{R"({"live_id":"p1","editor_token":"t","device":"x"})", true},
           Argument{R"(["p1","t"])", true},
           Argument{R"("p1")", false},
           Argument{R"(["p1"])", false},
           Argument{R"(["p1","t","x"])", false},
           Argument{R"({"live_id":"p1"})", false},
           Argument{"null", false},
       }) {
    // Parsing is asserted separately, so a refusal below can only come from the conversion to the
    // record and not from malformed JSON.
    const auto value = json::parse(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(json::from_value<LiveControlAccess>(*value).has_value(), accepted) << text;
  }
  // An action takes the same two forms as a status. Its name must match in case, and an object
  // with two names is refused because it would not choose one.
  for (const auto& [text, accepted] : {
           Argument{R"("pause")", true},
           Argument{R"({"resume":null})", true},
           Argument{R"("archive")", false},
           Argument{R"("Pause")", false},
           Argument{R"({"resume":null,"pause":null})", false},
       }) {
    const auto value = json::parse(text);
    ASSERT_TRUE(value) << text;
    EXPECT_EQ(json::from_value<LiveLifecycleAction>(*value).has_value(), accepted) << text;
  }
}

TEST(LiveControlRecords, OverviewInterfaceTypeMarksTheFlattenedTransition) {
  json::TypeRegistry types;
  // Only the overview is added, yet the transition is found further down, so adding a type also
  // registers the types it refers to.
  types.add<LiveProjectOverview>();
  const json::TypeDef* overview = types.find("LiveProjectOverview");
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->module, "kelvo_desktop::live::controls::types");
  // The size is asserted first because the lines below index into the list. The flattened
  // transition counts as one property, "state", next to the six of the overview itself.
  ASSERT_EQ(overview->properties.size(), 7U);
  EXPECT_EQ(overview->properties[0].name, "state");
  EXPECT_TRUE(overview->properties[0].flatten);
  EXPECT_EQ(overview->properties[0].type, json::named_type("LiveProjectTransition"));
  const json::TypeDef* transition = types.find("LiveProjectTransition");
  ASSERT_NE(transition, nullptr);
  // The type is a string or null, not a number, which agrees with the quoted decimals that the
  // record writes.
  EXPECT_EQ(transition->properties[1].type, json::nullable(json::string_type()));
}

}  // namespace
}  // namespace kelvo::desktop::live::controls
