/*
 * Runs the preview commands by name with JSON arguments, and calls page_text directly. The day d1
 * is seeded without a hospital address, so the pages rendered for it show that a preview does not
 * need one. Refusals are compared as whole replies, so the error form counts as well as the
 * sentence.
 */
#include "desktop/output/previews.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::TestApp;

// A refusal or a malformed reply comes back as plain text, so the caller's check on the page start
// fails and prints the reason.
std::string page_of(const Reply& reply) {
  if (!reply.ok) return "refused: " + reply.json;
  auto page = json::from_text<std::string>(reply.json);
  return page ? *page : "not a JSON string";
}

TEST(RenderCrewPagePreview, ShowsADayWhoseCallSheetCouldNotBeExported) {
  TestApp app;
  ASSERT_EQ(testing::add_day_without_hospital_address(app), "");
  const std::string page =
      page_of(app.invoke("render_crew_page_preview", R"({"shootDayId":"d1"})"));
  EXPECT_TRUE(page.starts_with("<!doctype html>")) << page;
  EXPECT_NE(page.find("Mill"), std::string::npos);
}

TEST(Previews, AnswerTheRenderersRefusalsInTheirErrorForms) {
  TestApp app;
  ASSERT_EQ(testing::add_day_without_hospital_address(app), "");
  struct Case {
    std::string_view command;
    std::string_view args;
    Reply expected;
  };
  // A missing recipientId and a null one both get past argument reading to the projection's own
  // refusal. The unknown role stops earlier, hence a dispatch failure.
  const Case cases[] = {
      {"render_set_pack_preview", R"({"shootDayId":"d1","rolePreset":"crew_day_scoped"})",
       failure_reply(ErrorForm::Message, "A project recipient is required for this role.")},
      {"render_set_pack_preview",
       R"({"shootDayId":"d9","rolePreset":"producer_upm","recipientId":null})",
       failure_reply(ErrorForm::Message, "The shoot day is unavailable.")},
      {"render_set_pack_preview", R"({"shootDayId":"d1","rolePreset":"director"})",
       dispatch_failure("invalid args `rolePreset` for command `render_set_pack_preview`: unknown "
                        "variant `director`, expected one of `producer_upm`, `ad_dept_head`, "
                        "`crew_day_scoped`, `cast_agent_isolated`, `client_agency_readonly`")},
      {"render_crew_page_preview", R"({"shootDayId":"d9"})",
       failure_reply(ErrorForm::Text, "Shoot day d9 was not found.")},
  };
  for (const Case& c : cases) EXPECT_EQ(app.invoke(c.command, c.args), c.expected) << c.args;
  // The same day renders without a recipient for this role, so the first refusal above depends on
  // the role.
  const std::string pack = page_of(
      app.invoke("render_set_pack_preview", R"({"shootDayId":"d1","rolePreset":"producer_upm"})"));
  EXPECT_TRUE(pack.starts_with("<!doctype html>")) << pack;
}

TEST(PreviewPageText, PassesUtf8AndNamesWhereOtherBytesStart) {
  struct Case {
    std::string bytes;
    Answer<std::string> expected;
  };
  // "<p>Caf" is six bytes, so the lone E9 is at index 6. An unfinished character is reported at
  // its first byte, here 2.
  const Case cases[] = {
      {"", ""},
      {"<p>Caf\xC3\xA9</p>", "<p>Caf\xC3\xA9</p>"},
      {"<p>Caf\xE9</p>", std::unexpected("invalid utf-8 sequence from index 6")},
      {"ab\xF0\x9F\x98", std::unexpected("invalid utf-8 sequence from index 2")},  // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(output::page_text(c.bytes), c.expected) << c.bytes;
}

}  // namespace
}  // namespace kelvo::desktop
