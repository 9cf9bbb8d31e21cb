/*
 * Drives the rental and kit fee commands by name and compares whole replies. The project lies on
 * disk, so a test can write its settings with SQL before an app opens it, or query them
 * afterwards. Where a test has an inner block, the block closes the app before the stored text is
 * read or rewritten.
 */
#include "desktop/paperwork/rentals.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::element;
using testing::scene;
using testing::seed;
using testing::tag;
using testing::TestApp;

Reply ok(std::string json) { return Reply{.ok = true, .json = std::move(json)}; }
// For the edits, which refuse in the Message form. get_person_kit_fee refuses in the Text form, so
// its test builds that reply itself.
Reply refused(std::string sentence) {
  return failure_reply(ErrorForm::Message, std::move(sentence));
}

// A lamp tagged in one scene (rental gear "element:lamp") and one person.
std::string seed_gear_and_person(TestApp& app) {
  // The tag is what puts the lamp on the rental list; the element alone is not enough. The whole
  // seed counts as one undo step.
  return seed(app, {scene("s1", 8), element("lamp", "Props"), tag("s1", "lamp"),
                    Command{command::SetPerson{.id = "ada", .value = Person{.name = "Ada"}}}});
}

// The rental goes in unquoted, so it can be an object or null. The id is quoted but not escaped,
// so it must not contain quotes itself.
std::string rental_args(std::string_view gear_id, std::string_view rental) {
  return fmt::format(R"({{"gearId":"{}","rental":{}}})", gear_id, rental);
}

// Returns the stored text as it is, so key order and spacing count in the comparisons.
std::string settings(const DiskProject& project) {
  return project.query_text("SELECT settings_json FROM projects");
}

TEST(GearRental, StoresEveryTermAndListsIt) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    ASSERT_EQ(seed_gear_and_person(app), "");
    EXPECT_EQ(
        app.invoke("set_gear_rental",
                   rental_args("element:lamp",
                               R"({"daily_rate_cents":25000,"rental_days":3,"vendor":null})")),
        ok(R"(["ProjectChanged"])"));
    EXPECT_EQ(app.invoke("list_rental_gear"),
              ok(R"([{"id":"element:lamp","name":"lamp","department":"Props","quantity":1,)"
                 R"("rental":{"vendor":null,"daily_rate_cents":25000,"rental_days":3}}])"));
  }
  // The null vendor is stored, not dropped. The stored terms have vendor last and the listed ones
  // have it first, so the two texts differ.
  EXPECT_EQ(
      settings(project),
      R"({"gear_rentals":{"element:lamp":{"daily_rate_cents":25000,"rental_days":3,"vendor":null}}})");
}

TEST(GearRental, RefusesTheFirstBrokenRule) {
  const std::string vendor120(120, 'v');
  struct Case {
    std::string args;
    Reply reply;
  };
  // The first vendor is exactly 120 bytes and is accepted; one more "v" makes 121. The third case
  // breaks all three rules and gets the vendor sentence, so the vendor is checked first. U+0085 is
  // a control character outside ASCII and is refused like the tab. The last case removes terms
  // that were never stored.
  const Case cases[] = {
      {rental_args(
           "element:lamp",
           fmt::format(R"({{"vendor":"{}","rental_days":null,"daily_rate_cents":1}})", vendor120)),
       ok(R"(["ProjectChanged"])")},
      {rental_args("element:lamp", fmt::format(R"({{"vendor":"{}v"}})", vendor120)),
       refused("Invalid command: Enter a vendor name of up to 120 bytes.")},
      {rental_args("element:lamp", R"({"vendor":"   ","daily_rate_cents":-1,"rental_days":0})"),
       refused("Invalid command: Enter a vendor name of up to 120 bytes.")},
      {rental_args("element:lamp", R"({"vendor":"a\tb"})"),
       refused("Invalid command: Enter a vendor name of up to 120 bytes.")},
      {rental_args("element:lamp", R"({"vendor":"a\u0085b"})"),
       refused("Invalid command: Enter a vendor name of up to 120 bytes.")},
      {rental_args("element:lamp", R"({"daily_rate_cents":1000000000000000})"),
       refused("Invalid command: Enter a supported nonnegative daily rate.")},
      {rental_args("element:lamp", R"({"rental_days":0})"),
       refused("Invalid command: Rental days must be positive.")},
      {rental_args("element:gone", R"({"rental_days":1})"),
       refused("Invalid command: The selected gear item was not found.")},
      {rental_args("element:gone", "null"),
       refused("Invalid command: The selected gear item was not found.")},
  };
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(seed_gear_and_person(app), "");
  for (const Case& c : cases) EXPECT_EQ(app.invoke("set_gear_rental", c.args), c.reply) << c.args;
  // The seed is one step and the one accepted edit the other; the refusals added none.
  EXPECT_EQ(app.invoke("get_history_status"), ok(R"({"undo_depth":2,"redo_depth":0})"));
}

TEST(GearRental, TermsOfGearThatLeftTheProjectCanStillBeRemoved) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    ASSERT_EQ(seed_gear_and_person(app), "");
    ASSERT_TRUE(
        app.invoke("set_gear_rental", rental_args("element:lamp", R"({"vendor":" Lux"})")).ok);
    // With no value given, this takes the tag off. The element stays in the project, but the lamp
    // leaves the rental list.
    ASSERT_EQ(seed(app, {Command{command::TagElement{.scene_id = "s1", .element_id = "lamp"}}}),
              "");
    // This refusal must leave the stored terms alone, or the removal below would find nothing
    // stored and be refused too.
    EXPECT_EQ(app.invoke("set_gear_rental", rental_args("element:lamp", R"({"vendor":"Lux"})")),
              refused("Invalid command: The selected gear item was not found."));
    EXPECT_EQ(app.invoke("set_gear_rental", rental_args("element:lamp", "null")),
              ok(R"(["ProjectChanged"])"));
  }
  // Removing the last entry leaves an empty map; the setting itself stays.
  EXPECT_EQ(settings(project), R"({"gear_rentals":{}})");
}

// The gear id is itself a JSON text containing the lower-cased label, with "e" and the accent
// still two code points. It has to equal the stored key byte for byte: joining them into one "é"
// on one side alone would separate the terms from their gear.
TEST(GearRental, TermsAnEarlierBuildStoredForADecomposedLabelAreListedAndRemoved) {
  // "E\u0301" is "É" typed with its accent apart; its key is lower-cased as typed.
  const std::string key =
      json::to_text(std::string("fixture:[null,[\"light\",\"cafe\u0301\"],null]"));
  // Written in the field order of the list reply, so one string serves as both the stored and the
  // expected terms.
  const std::string terms = R"({"vendor":"Lux","daily_rate_cents":700,"rental_days":2})";
  DiskProject project;
  {
    TestApp app(project.folder, true);
    Overhead plan{.scene_id = "s1",
                  .name = "Plan",
                  .px_per_foot = 10,
                  .grid_width_feet = 20,
                  .grid_height_feet = 20};
    // The rental item comes from this light node; no element is seeded here.
    plan.nodes.emplace(
        "n1",
        OverheadNode{.kind = "light",
                     .properties = json::Value::Object{{"label", json::Value("CAFE\u0301")}}});
    ASSERT_EQ(seed(app, {scene("s1", 8),
                         Command{command::SetOverhead{.id = "o1", .value = std::move(plan)}}}),
              "");
  }
  // The key already has its own quotes and escapes, so it is inserted bare. For the same reason
  // the removal below does not use rental_args.
  ASSERT_TRUE(project.run_sql(fmt::format(
      R"(UPDATE projects SET settings_json = '{{"gear_rentals":{{{}:{}}}}}')", key, terms)));
  TestApp app(project.folder, true);
  EXPECT_EQ(app.invoke("list_rental_gear"),
            ok(fmt::format(R"([{{"id":{},"name":{},"department":"Grip and electric",)"
                           R"("quantity":1,"rental":{}}}])",
                           key, json::to_text(std::string("CAFE\u0301")), terms)));
  EXPECT_EQ(app.invoke("set_gear_rental", fmt::format(R"({{"gearId":{},"rental":null}})", key)),
            ok(R"(["ProjectChanged"])"));
  EXPECT_EQ(settings(project), R"({"gear_rentals":{}})");
}

// The lamp and the person both exist and the fee is not negative, so the callbacks' own checks
// pass and the rental library answers. It gives the same sentence for the array and for the
// number.
TEST(GearRental, AnExistingMapThatIsNotAnObjectIsRefused) {
  DiskProject project;
  ASSERT_TRUE(project.run_sql(
      R"(UPDATE projects SET settings_json = '{"gear_rentals":[],"person_kit_fees":7}')"));
  TestApp app(project.folder, true);
  ASSERT_EQ(seed_gear_and_person(app), "");
  const std::string sentence =
      "Invalid command: The existing rental or kit-fee settings must be an object.";
  EXPECT_EQ(app.invoke("set_gear_rental", rental_args("element:lamp", R"({"rental_days":1})")),
            refused(sentence));
  EXPECT_EQ(app.invoke("set_person_kit_fee", R"({"personId":"ada","fee":{"cents":1}})"),
            refused(sentence));
}

TEST(PersonKitFee, StoresReadsAndRemovesTheFee) {
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(seed_gear_and_person(app), "");
  struct Case {
    std::string_view fee;
    Reply set;
    std::string_view read;
  };
  // The cases run in order on one project, so each read shows what the last accepted set left. One
  // cent over 999,999,999,999,999 and then -1 are refused, and the old fee stays. An array is read
  // by position, so [5] is a fee of 5 cents, and {} means no fee, as null does.
  const Case cases[] = {
      {R"({"cents":0})", ok(R"(["ProjectChanged"])"), R"({"cents":0})"},
      {R"({"cents":999999999999999})", ok(R"(["ProjectChanged"])"), R"({"cents":999999999999999})"},
      {R"({"cents":1000000000000000})",
       refused("Invalid command: Enter a supported nonnegative kit fee."),
       R"({"cents":999999999999999})"},
      {R"({"cents":-1})", refused("Invalid command: Enter a supported nonnegative kit fee."),
       R"({"cents":999999999999999})"},
      {R"({"cents":null})", ok(R"(["ProjectChanged"])"), R"({"cents":null})"},
      {"[5]", ok(R"(["ProjectChanged"])"), R"({"cents":5})"},
      {"{}", ok(R"(["ProjectChanged"])"), R"({"cents":null})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        app.invoke("set_person_kit_fee", fmt::format(R"({{"personId":"ada","fee":{}}})", c.fee)),
        c.set)
        << c.fee;
    EXPECT_EQ(app.invoke("get_person_kit_fee", R"({"personId":"ada"})"), ok(std::string(c.read)))
        << c.fee;
  }
  // The getter's refusal lacks the "Invalid command: " prefix that the edits put before the same
  // sentence.
  EXPECT_EQ(app.invoke("get_person_kit_fee", R"({"personId":"bob"})"),
            failure_reply(ErrorForm::Text, "The selected person was not found."));
  EXPECT_EQ(app.invoke("set_person_kit_fee", R"({"personId":"bob","fee":{"cents":-1}})"),
            refused("Invalid command: The selected person was not found."));
}

TEST(PersonKitFee, ARemovalCreatesTheMapAndHandWrittenFeesReadAsNone) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    ASSERT_EQ(seed_gear_and_person(app), "");
    ASSERT_TRUE(app.invoke("set_person_kit_fee", R"({"personId":"ada","fee":{"cents":null}})").ok);
    // Clearing a fee that was never set still counts as an edit: it is the second step after the
    // seed.
    EXPECT_EQ(app.invoke("get_history_status"), ok(R"({"undo_depth":2,"redo_depth":0})"));
  }
  EXPECT_EQ(settings(project), R"({"person_kit_fees":{}})");
  // A fraction, a string and a negative number are not whole nonnegative amounts; each reads as no
  // fee, not as an error.
  for (std::string_view stored : {"12.5", R"("1250")", "-5"}) {
    ASSERT_TRUE(project.run_sql(fmt::format(
        R"(UPDATE projects SET settings_json = '{{"person_kit_fees":{{"ada":{}}}}}')", stored)));
    // A new app is opened on each rewritten project, so the fee is read from the stored text.
    TestApp app(project.folder, true);
    EXPECT_EQ(app.invoke("get_person_kit_fee", R"({"personId":"ada"})"), ok(R"({"cents":null})"))
        << stored;
  }
}

}  // namespace
}  // namespace kelvo::desktop
