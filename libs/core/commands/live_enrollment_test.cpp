/*
 * Pins which enrollments pass validation, which sentence each refused one gets, and how the
 * payload is read from and written to JSON. The validation cases start from one good enrollment
 * and change only what they test. Errors are compared as full sentences, so a change of wording
 * fails here as well as a change of order.
 */
#include "core/commands/live_enrollment.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

using json::testing::value_error;

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(LiveEnrollmentValidate, ChecksInOrderAndAcceptsAnyShortId) {
  const LiveEnrollment good{
      .live_id = "proj-1", .endpoint = "https://live.example", .client_id = "c@1"};
  // Returns a changed copy, so no case affects another.
  const auto with = [&](auto change) {
    LiveEnrollment e = good;
    change(e);
    return e;
  };
  struct Case {
    std::string what;
    std::optional<LiveEnrollment> value;
    std::size_t depth;
    std::string_view error;  // empty: accepted
  };
  // Several rows pin a rule by combining conditions. The attach inside a batch also has an empty
  // live_id, yet depth is reported. The 64 three-byte characters make 192 bytes, so the limit of
  // 128 counts bytes and not characters. The id with NUL is built with its length, 3, because a
  // plain literal would end at the NUL and leave the valid id "a".
  const Case cases[] = {
      {"standalone attach", good, 0, ""},
      {"standalone detach", std::nullopt, 0, ""},
      {"detach inside a batch", std::nullopt, 1,
       "Live enrollment must be a standalone local edit."},
      {"attach inside a batch", with([](auto& e) { e.live_id = ""; }), 2,
       "Live enrollment must be a standalone local edit."},
      {"128-byte live id", with([](auto& e) { e.live_id = repeated("a", 128); }), 0, ""},
      {"129-byte live id", with([](auto& e) { e.live_id = repeated("a", 129); }), 0,
       "Live ID is too long."},
      {"64 three-byte characters", with([](auto& e) { e.live_id = repeated("\u20AC", 64); }), 0,
       "Live ID is too long."},
      {"blank client id beats a long live id", with([](auto& e) {
         // Both ids are wrong here: the blank check must cover both before either length is looked
         // at.
         e.live_id = repeated("a", 129);
         e.client_id = "  ";
       }),
       0, "Expected a nonempty identifier."},
      {"live id with NUL", with([](auto& e) { e.live_id = std::string("a\0b", 3); }), 0,
       "Expected a nonempty identifier."},
      {"129-byte client id", with([](auto& e) { e.client_id = repeated("c", 129); }), 0,
       "Live ID is too long."},
      {"blank endpoint", with([](auto& e) { e.endpoint = "   "; }), 0,
       "Live endpoint is required."},
      {"endpoint not parsed", with([](auto& e) { e.endpoint = "not a url"; }), 0, ""},
      // Any id is accepted, whatever it would do unencoded in a URL.
      {"slash in the live id", with([](auto& e) { e.live_id = "a/b"; }), 0, ""},
      {"dot-dot client id", with([](auto& e) { e.client_id = ".."; }), 0, ""},
      {"dot live id", with([](auto& e) { e.live_id = "."; }), 0, ""},
      {"padded id", with([](auto& e) { e.live_id = " a"; }), 0, ""},
      {"non-ASCII letter", with([](auto& e) { e.client_id = "caf\u00E9"; }), 0, ""},
      {"query characters", with([](auto& e) { e.live_id = "a?b=c"; }), 0, ""},
      {"percent-encoded id, blank endpoint", with([](auto& e) {
         // The id passes, so the empty endpoint is what gets reported.
         e.live_id = "a%2F";
         e.endpoint = "";
       }),
       0, "Live endpoint is required."},
      {"dots inside an id are fine", with([](auto& e) { e.live_id = "a..b"; }), 0, ""},
  };
  for (const Case& c : cases) {
    const auto valid = validate_live_enrollment(c.value, c.depth);
    // Success is turned into an empty view to match the table; no error has an empty sentence, so
    // a refusal can't pass as accepted.
    EXPECT_EQ(valid ? std::string_view() : to_string(valid.error()), c.error) << c.what;
  }
}

TEST(LiveEnrollmentJson, AllFiveKeysRequired) {
  struct Case {
    std::string_view json, error;
  };
  // An unknown key is ignored, and an array is read by position in the declared field order. When
  // several keys are missing, the first declared one is named.
  const Case cases[] = {
      {R"({"live_id":"l","endpoint":"e","client_id":"c","archive_local":false,"seed":true,"x":1})",
       "read without error"},
      {R"({"live_id":"l","endpoint":"e","client_id":"c","archive_local":false})",
       "missing field `seed`"},
      {R"({"seed":true})", "missing field `live_id`"},
      {R"({"live_id":"l","endpoint":"e","client_id":"c","archive_local":"no","seed":true})",
       "invalid type: string \"no\", expected a boolean"},
      {R"(["l","e","c",false,true])", "read without error"},
      {R"(["l","e","c",false])",
       "invalid length 4, expected struct LiveEnrollment with 5 elements"},
      {R"(["l","e","c",false,true,1])", "invalid length 6, expected fewer elements in array"},
      {R"(null)", "invalid type: null, expected struct LiveEnrollment"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<LiveEnrollment>(c.json), c.error) << c.json;
  // Column 24 is the closing quote of the second key, so the repeat is reported before its value
  // is read.
  EXPECT_EQ(json::testing::text_error<LiveEnrollment>(R"({"live_id":"l","live_id":"m"})"),
            "duplicate field `live_id` at line 1 column 24");
  // archive_local is left at its default and must still be written.
  const LiveEnrollment e{.live_id = "l", .endpoint = "e", .client_id = "c", .seed = true};
  EXPECT_EQ(json::to_text(e),
            R"({"live_id":"l","endpoint":"e","client_id":"c","archive_local":false,"seed":true})");
  EXPECT_EQ(json::from_text<LiveEnrollment>(json::to_text(e)), e);
  // The two differ only in seed, so equality has to compare the flag.
  EXPECT_NE(e, (LiveEnrollment{.live_id = "l", .endpoint = "e", .client_id = "c"}));
}

}  // namespace
}  // namespace kelvo
