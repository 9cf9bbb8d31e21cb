/*
 * Runs the settings commands end to end through a TestApp on a disk project, with some settings
 * planted by SQL before the app opens. The tests follow values from JSON arguments through
 * storage, undo and redo back to the getters. They also fix which refusal wins when several checks
 * would fail, and that a refusal leaves no event and no history.
 */
#include "desktop/production/project_settings.hpp"

#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::TestApp;
using Emitted = testing::RecordingEvents::Emitted;

Reply ok(std::string json) { return Reply{.ok = true, .json = std::move(json)}; }
// The sentence is compared whole, so callers include the "Invalid command: " prefix where the
// reply has one.
Reply refused(std::string sentence) {
  return failure_reply(ErrorForm::Message, std::move(sentence));
}

// Builds the full arguments, doubled braces being literal ones. The palette is "modern" where a
// new project reads "classic", so a reply shows whether the defaults were really stored.
std::string defaults(std::string_view region, std::string_view currency, int voltage) {
  return fmt::format(R"({{"defaults":{{"region_preset":"{}","currency":"{}","voltage":{},)"
                     R"("default_sensor_id":null,"strip_palette":"modern"}}}})",
                     region, currency, voltage);
}

TEST(ProjectSettings, ANewProjectReadsTheDefaults) {
  DiskProject project;
  TestApp app(project.folder, true);
  EXPECT_EQ(
      app.invoke("get_project_defaults"),
      ok(R"({"region_preset":"US","currency":"USD","voltage":120,"default_sensor_id":null,"strip_palette":"classic"})"));
  EXPECT_EQ(app.invoke("get_office_contact"), ok(R"({"address":"","phone":""})"));
  // Unset planning fields read as null, whereas the unset office contact reads as empty text.
  EXPECT_EQ(
      app.invoke("get_project_planning_settings"),
      ok(R"({"agreement_preset":null,"meal_penalty_rules":null,"job_number":null,"po_number":null})"));
}

TEST(ProjectSettings, ASetterIsOneUndoableEditThatKeepsOtherKeys) {
  DiskProject project;
  // Plants an office address under its own key and a voltage written as 230.0. The address is read
  // as the contact's, but the voltage is not taken as 230 and falls back to 120.
  ASSERT_TRUE(project.run_sql(
      R"(UPDATE projects SET settings_json = '{"office":"1 Dock Rd","voltage":230.0}')"));
  {
    TestApp app(project.folder, true);
    EXPECT_EQ(app.invoke("get_office_contact"), ok(R"({"address":"1 Dock Rd","phone":""})"));
    EXPECT_NE(app.invoke("get_project_defaults").json.find(R"("voltage":120)"), std::string::npos);
    const std::string contact = R"({"contact":{"address":"2 Pier St","phone":"555"}})";
    EXPECT_EQ(app.invoke("set_office_contact", contact), ok(R"(["ProjectChanged"])"));
    const auto emitted = app.events.emitted();
    // One edit emits two events in a fixed order, the history first and then the project change.
    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0], (Emitted{"history-changed", R"({"undo_depth":1,"redo_depth":0})"}));
    EXPECT_EQ(emitted[1], (Emitted{"project-events", R"(["ProjectChanged"])"}));
    EXPECT_EQ(app.invoke("get_office_contact"), ok(R"({"address":"2 Pier St","phone":"555"})"));
    // Setting the same contact again is not skipped: it succeeds and brings the undo depth to 2.
    EXPECT_EQ(app.invoke("set_office_contact", contact), ok(R"(["ProjectChanged"])"));
    EXPECT_EQ(app.invoke("get_history_status"), ok(R"({"undo_depth":2,"redo_depth":0})"));
    ASSERT_TRUE(app.invoke("undo").ok);
    ASSERT_TRUE(app.invoke("undo").ok);
    // With both edits undone, the address comes from the planted office key again.
    EXPECT_EQ(app.invoke("get_office_contact"), ok(R"({"address":"1 Dock Rd","phone":""})"));
    // One redo restores the first contact edit and leaves the second waiting. The defaults set
    // next replace that waiting step, which is why the log ends with two entries and not three.
    ASSERT_TRUE(app.invoke("redo").ok);
    EXPECT_EQ(app.invoke("set_project_defaults", defaults(" EU ", "EUR", 230)),
              ok(R"(["ProjectChanged"])"));
    // The region keeps its outer spaces: they are neither trimmed nor refused while other text is
    // present.
    EXPECT_EQ(
        app.invoke("get_project_defaults"),
        ok(R"({"region_preset":" EU ","currency":"EUR","voltage":230,"default_sensor_id":null,"strip_palette":"modern"})"));
  }
  // The planted key outlives both setters, which shows that they write their own keys into the
  // settings and do not replace the whole object.
  EXPECT_EQ(project.query_text("SELECT json_extract(settings_json, '$.office') FROM projects"),
            "1 Dock Rd");
  EXPECT_EQ(project.query_text("SELECT group_concat(source) FROM undo_log"), "ui,ui");
}

TEST(ProjectSettings, SettersRefuseWithTheFirstFailingCheck) {
  // Both parameters are raw JSON, so callers write the quotes of a text value themselves. The
  // rules come before the job number in the template, so the format arguments are in the reverse
  // of the parameter order.
  auto planning = [](std::string_view job, std::string_view rules) {
    return fmt::format(
        R"({{"settings":{{"agreement_preset":null,"meal_penalty_rules":{},"job_number":{},"po_number":null}}}})",
        rules, job);
  };
  struct Case {
    std::string_view command;
    std::string args;
    Reply reply;
  };
  // The first three cases correct one value at a time. With region, currency and voltage all wrong
  // the region is reported, then the currency, then the voltage. The escaped null character in the
  // region is refused with a different sentence and no prefix.
  const Case cases[] = {
      {"set_project_defaults", defaults("  ", "eur", 220),
       refused("Invalid command: Choose a region preset.")},
      {"set_project_defaults", defaults("EU", "eur", 220),
       refused("Invalid command: Choose a three-letter uppercase currency code.")},
      {"set_project_defaults", defaults("EU", "EUR", 220),
       refused("Invalid command: Choose 120 V or 230 V for the project.")},
      {"set_project_defaults", defaults("E\\u0000U", "EUR", 230),
       refused("Expected nonempty text.")},
      {"set_project_planning_settings", planning(R"("   ")", "null"),
       refused(
           "Invalid command: Agreement preset, job number and PO number must be nonempty text.")},
      {"set_project_planning_settings",
       planning("null", R"({"interval_minutes":360,"penalty_minutes":0,"rates_cents":[]})"),
       refused("Invalid command: Meal interval and penalty increment must be positive.")},
      {"set_project_planning_settings",
       planning(
           "null",
           R"({"interval_minutes":360,"penalty_minutes":30,"rates_cents":[1000000000000000]})"),
       refused("Invalid command: Meal penalty rates must be nonnegative and within the supported "
               "cent range.")},
  };
  DiskProject project;
  TestApp app(project.folder, true);
  // The cases share one app, so the empty event list and zero depth below hold for all the
  // refusals together.
  for (const Case& c : cases) EXPECT_EQ(app.invoke(c.command, c.args), c.reply) << c.args;
  EXPECT_TRUE(app.events.emitted().empty());
  EXPECT_EQ(app.invoke("get_history_status"), ok(R"({"undo_depth":0,"redo_depth":0})"));
  // Spaces around 42 are kept, though a job number of spaces alone was refused above. An empty
  // list of rates is also accepted.
  EXPECT_EQ(
      app.invoke("set_project_planning_settings",
                 planning(R"(" 42 ")",
                          R"({"interval_minutes":360,"penalty_minutes":30,"rates_cents":[]})")),
      ok(R"(["ProjectChanged"])"));
  EXPECT_EQ(
      app.invoke("get_project_planning_settings"),
      ok(R"({"agreement_preset":null,"meal_penalty_rules":{"interval_minutes":360,"penalty_minutes":30,"rates_cents":[]},)"
         R"("job_number":" 42 ","po_number":null})"));
  // Arguments that lack the other fields of the defaults fail; they are not filled in.
  EXPECT_FALSE(app.invoke("set_project_defaults", R"({"defaults":{"region_preset":"US"}})").ok);
}

TEST(ProjectSettings, SettingsThatAreNotAnObjectTakeNoKeyAndReadAsDefaults) {
  DiskProject project;
  // An array is valid JSON but has no keys to set, so each setter must refuse it.
  ASSERT_TRUE(project.run_sql("UPDATE projects SET settings_json = '[1]'"));
  TestApp app(project.folder, true);
  const std::string not_object = "Invalid command: Project settings must be an object.";
  EXPECT_EQ(app.invoke("set_office_contact", R"({"contact":{"address":"a","phone":"b"}})"),
            refused(not_object));
  // These values would be accepted on an ordinary project, so the refusal comes from the shape of
  // the stored settings.
  EXPECT_EQ(app.invoke("set_project_defaults", defaults("US", "USD", 120)), refused(not_object));
  // Even settings that are all null are refused, so clearing values does not get past the check.
  EXPECT_EQ(
      app.invoke(
          "set_project_planning_settings",
          R"({"settings":{"agreement_preset":null,"meal_penalty_rules":null,"job_number":null,"po_number":null}})"),
      refused(not_object));
  // Reading stays possible after the refusals and gives the empty contact.
  EXPECT_EQ(app.invoke("get_office_contact"), ok(R"({"address":"","phone":""})"));
}

}  // namespace
}  // namespace kelvo::desktop
