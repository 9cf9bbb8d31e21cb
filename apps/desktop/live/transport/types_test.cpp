/*
 * Pins the JSON forms of the Live records: what their readers accept, the wording of refusals, and
 * the exact text written back. Table cases run in a loop, with SCOPED_TRACE naming the JSON at
 * fault. Session cases start from text, where an error carries a line; connection cases start from
 * an already parsed value, where it has none. The last test checks the types registered for the
 * interface.
 */
#include "desktop/live/transport/types.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live {
namespace {

// The reading rules of the session: `want` is the control_seq read, or
// `error` the reader's message (without its place).
struct SessionCase {
  std::string_view json;
  std::optional<std::string> want = {};
  // Empty means the read must succeed and `want` is compared; when this is set, `want` is not
  // looked at.
  std::string_view error = {};
};

// Covers absent, null, number and string sequences, keyed and positional forms, and refusals. The
// integer 9223372036854775808 and the same digits in a string fail differently: the number matches
// no kind the reader takes, while the string reaches the parser and is too large. The two shortest
// arrays both report length 4, because `endpoint` at index 3 has a default and `expires_at` at
// index 4 is the first value that cannot be left out.
TEST(LiveEditorSession, ReadingRules) {
  const SessionCase cases[] = {
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9})"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":null})"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":42})", "42"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"42"})", "42"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"+42"})",
       "42"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"0042"})",
       "42"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"-0"})", "0"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":-9223372036854775808})",
       "-9223372036854775808"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"-9223372036854775808"})",
       "-9223372036854775808"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":-5,"extra":[1,{}]})"},
      {R"(["t","p","c","e",9])"},
      {R"(["t","p","c","e",9,"7"])", "7"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":1.5})",
       {},
       "data did not match any variant of untagged enum Sequence"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":true})",
       {},
       "data did not match any variant of untagged enum Sequence"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":{}})",
       {},
       "data did not match any variant of untagged enum Sequence"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":9223372036854775808})",
       {},
       "data did not match any variant of untagged enum Sequence"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"12a"})",
       {},
       "invalid digit found in string"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"-"})",
       {},
       "invalid digit found in string"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":""})",
       {},
       "cannot parse integer from empty string"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"9223372036854775808"})",
       {},
       "number too large to fit in target type"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":9,"control_seq":"-9223372036854775809"})",
       {},
       "number too small to fit in target type"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":1.5})",
       {},
       "invalid type: floating point `1.5`, expected i64"},
      {R"({"token":"t","project_id":"p","client_id":"c","expires_at":"9"})",
       {},
       "invalid type: string \"9\", expected i64"},
      {R"({"token":"t","project_id":"p","client_id":"c"})", {}, "missing field `expires_at`"},
      {R"({"token":"t","token":"u","project_id":"p","client_id":"c","expires_at":9})",
       {},
       "duplicate field `token`"},
      // The length named is where the first required value is missing.
      {R"(["t","p","c"])",
       {},
       "invalid length 4, expected struct LiveEditorSession with 6 elements"},
      {R"(["t","p","c","e"])",
       {},
       "invalid length 4, expected struct LiveEditorSession with 6 elements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto read = json::from_text<LiveEditorSession>(c.json);
    if (!c.error.empty()) {
      // ASSERT leaves the test here, so error() is not touched on a successful read.
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().message, c.error);
      EXPECT_GT(read.error().line, 0U) << "text errors carry their place";
      continue;
    }
    ASSERT_TRUE(read.has_value()) << json::to_string(read.error());
    // A missing key and an explicit null both arrive here as no value, which is what an omitted
    // `want` holds.
    EXPECT_EQ(read->control_seq, c.want);
  }
}

// Neither `endpoint` nor `control_seq` is in the input, yet both come out, as an empty string and
// null, in the order of the Describe fields. The comparison is on exact text, so reordering those
// fields breaks it.
TEST(LiveEditorSession, WritesDefaultsBackAsPresentKeys) {
  const auto read = json::from_text<LiveEditorSession>(
      R"({"token":"t","project_id":"p","client_id":"c","expires_at":-5})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(json::to_text(*read),
            R"({"token":"t","project_id":"p","client_id":"c","endpoint":"","expires_at":-5,)"
            R"("control_seq":null})");
}

// The object and the array form must give the same record. An unknown key in an object is passed
// over, but a fifth array element is refused, as is a missing one, since no field here has a
// default.
TEST(LiveConnection, ReadsFromAnArgumentValue) {
  struct Case {
    std::string_view json;
    std::string_view error;  // empty: reads
  };
  const Case cases[] = {
      {R"({"endpoint":"e","live_id":"l","client_id":"c","editor_token":"t","more":1})", ""},
      {R"(["e","l","c","t"])", ""},
      {R"({"endpoint":"e","live_id":"l","client_id":"c"})", "missing field `editor_token`"},
      {R"(["e","l","c"])", "invalid length 3, expected struct LiveConnection with 4 elements"},
      {R"(["e","l","c","t","x"])", "invalid length 5, expected fewer elements in array"},
      {R"(["e","l","c",4])", "invalid type: integer `4`, expected a string"},
      {R"("e")", "invalid type: string \"e\", expected struct LiveConnection"},
      {R"(null)", "invalid type: null, expected struct LiveConnection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto value = json::parse(c.json);
    ASSERT_TRUE(value.has_value());
    // Reading from a parsed value leaves no line to report, so the whole printed error can be
    // compared with the bare message.
    const auto read = json::from_value<LiveConnection>(*value);
    if (c.error.empty()) {
      ASSERT_TRUE(read.has_value()) << json::to_string(read.error());
      EXPECT_EQ(
          *read,
          (LiveConnection{.endpoint = "e", .live_id = "l", .client_id = "c", .editor_token = "t"}));
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(json::to_string(read.error()), c.error) << "no place for an argument value";
    }
  }
}

// The largest unsigned 64-bit value, 18446744073709551615, must come out quoted and with its
// digits intact; the counts of a status stay plain JSON numbers.
TEST(DesktopLiveTypes, WriteNumbersThatMayPassTwoToTheFiftyThreeAsText) {
  EXPECT_EQ(json::to_text(DesktopLiveConflict{
                .client_id = "c", .lamport = std::numeric_limits<std::uint64_t>::max()}),
            R"({"client_id":"c","lamport":"18446744073709551615"})");
  DesktopLiveStatus status;
  status.live_id = "l";
  EXPECT_EQ(json::to_text(status),
            R"({"live_id":"l","endpoint":"","client_id":"","archived":false,"pending":0,)"
            R"("conflicted":0})");
}

// Three of the four values must fail: the missing last one has no default to fill it. The message
// must carry the desktop type's name, although the field list is taken from the sync record.
TEST(DesktopConfirmationReceipt, ReadsFourPositionalValuesOnly) {
  const auto read = json::from_text<DesktopConfirmationReceipt>(
      R"(["d1","pe1",2,"2025-03-14 10:00:00.0 +00:00:00"])");
  ASSERT_TRUE(read.has_value()) << json::to_string(read.error());
  EXPECT_EQ(read->publication_version, 2U);
  const auto short_form = json::from_text<DesktopConfirmationReceipt>(R"(["d1","pe1",2])");
  ASSERT_FALSE(short_form.has_value());
  EXPECT_EQ(short_form.error().message,
            "invalid length 3, expected struct DesktopConfirmationReceipt with 4 elements");
}

TEST(DesktopLiveTypes, BindingsMarkTheSessionsDefaultsAndTexts) {
  json::TypeRegistry types;
  static_cast<void>(types.add<LiveEditorSession>());
  const json::TypeDef* session = types.find("LiveEditorSession");
  ASSERT_NE(session, nullptr);
  // Properties are indexed by position below, in the order of the Describe tuple, so the count is
  // asserted first.
  ASSERT_EQ(session->properties.size(), 6U);
  EXPECT_TRUE(session->properties[3].has_default);  // endpoint
  EXPECT_EQ(session->properties[4].type, json::number_type("f64"));
  EXPECT_TRUE(session->properties[5].has_default);
  EXPECT_EQ(session->properties[5].type, json::nullable(json::string_type()));
  static_cast<void>(types.add<DesktopLiveConflict>());
  // `lamport` is an integer in memory, but its codec's describe makes it a string for the
  // interface.
  EXPECT_EQ(types.find("DesktopLiveConflict")->properties[1].type, json::string_type());
}

}  // namespace
}  // namespace kelvo::desktop::live
