/*
 * Checks the rental rows, rules, estimates, requests and setters against small productions built
 * in memory. Most tests run a table of named cases and turn the outcome, be it rows, an amount or
 * a refusal, into one text, so a failure prints the case's name with both texts. The order follows
 * the data: rows and their stored terms first, then the rules and the JSON form, then estimates
 * and grouped requests, and last the settings the setters leave behind.
 */
#include "core/reports/rental.hpp"

#include "core/json/json.hpp"
#include "core/json/types.hpp"
#include "core/testing/json.hpp"
#include "core/testing/rental_production.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::reports::rental {
namespace {

using json::testing::parsed;
using testing::Production;

// A day in March 2025. A day that doesn't exist gives the default date instead of a failure, so
// use real ones.
Date on(std::uint32_t day) { return Date::from_calendar(2025, 3, day).value_or(Date{}); }

// Writes a row as "id name/department/quantity" and joins rows with "; ". No rows give empty text,
// which the omitted-scene case expects.
std::string rows_text(const std::vector<RentalGear>& rows) {
  std::string out;
  for (const RentalGear& row : rows) {
    if (!out.empty()) out += "; ";
    out += row.id + " " + row.name + "/" + row.department + "/" + std::to_string(row.quantity);
  }
  return out;
}

TEST(RentalList, RentsTheBusiestDateOfEachItem) {
  struct Case {
    std::string_view name;
    Production production;
    std::string rows;
  };
  // Makes a fresh production per call, so the strips of one case don't reach the next. "d1" and
  // "u2" are two shoot days on 1 March, "d2" is on 2 March; the lamp is needed twice in A and
  // three times in B.
  const auto lamp = [] {
    Production p;
    p.scene("A").scene("B").day("d1", on(1)).day("d2", on(2)).day("u2", on(1));
    p.prop("e1", "Lamp", {{"A", 2}, {"B", 3}});
    return p;
  };
  // The quantities follow from A = 2 and B = 3. On one day the larger need, 3, wins; on different
  // dates the busier one, again 3. A on both "d1" and "u2" gives 2 + 2 = 4, and a second strip of
  // A on "d1" must not make it 6. Without strips the item's own 3 remains.
  const Case cases[] = {
      {"same day: the larger need", lamp().strip("d1", "A").strip("d1", "B"),
       "element:e1 Lamp/Props/3"},
      {"different days", lamp().strip("d1", "A").strip("d2", "B"), "element:e1 Lamp/Props/3"},
      {"two units on one date add up", lamp().strip("d1", "A").strip("u2", "A"),
       "element:e1 Lamp/Props/4"},
      {"placed twice on a day counts once",
       lamp().strip("d1", "A").strip("d1", "A").strip("u2", "A"), "element:e1 Lamp/Props/4"},
      {"boneyard and unknown days add nothing",
       lamp().strip("d1", "A").strip("u2", "A").strip(std::nullopt, "A").strip("ghost", "A"),
       "element:e1 Lamp/Props/4"},
      {"unscheduled keeps its own quantity", lamp(), "element:e1 Lamp/Props/3"},
      {"omitted scenes bring nothing",
       Production{}.scene("A", SceneStatus::Omitted).prop("e1", "Lamp", {{"A", 2}}), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rows_text(list(c.production.snapshot)), c.rows) << c.name;
  }
}

TEST(RentalList, StoredTermsThatBreakARuleReadAsNone) {
  struct Case {
    std::string_view name;
    std::string_view stored;  // the value under the item's key
    GearRental rental;
  };
  // The object form may carry a member the record doesn't know ("x"), and the positional form
  // lists vendor, rate and days in that order. The blank vendor comes with a good rate and days to
  // show that nothing of a broken entry is kept.
  const Case cases[] = {
      {"object",
       R"({"vendor":"Stage Supply","daily_rate_cents":5000,"rental_days":2,"x":1})",
       {.vendor = "Stage Supply", .daily_rate_cents = 5000, .rental_days = 2}},
      {"positional",
       R"(["Stage Supply",5000,null])",
       {.vendor = "Stage Supply", .daily_rate_cents = 5000}},
      {"blank vendor voids the whole row",
       R"({"vendor":" ","daily_rate_cents":5000,"rental_days":2})",
       {}},
      {"text", R"("Stage Supply")", {}},
      {"number", "5000", {}},
      {"wrong member type", R"({"vendor":7})", {}},
  };
  for (const Case& c : cases) {
    Production p;
    p.scene("A").prop("e1", "Lamp", {{"A", 1}});
    // "element:e1" is the key `list` gives the prop "e1"; under another key the terms would not be
    // found and the valid cases would fail.
    p.snapshot.project.settings = json::Value::Object{
        {"gear_rentals", json::Value::Object{{"element:e1", parsed(c.stored)}}}};
    const auto rows = list(p.snapshot);
    // Asserted, not expected, because the next line reads the first row.
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(rows[0].rental, c.rental) << c.name;
  }
  // Here the level above the entry is wrong: a list where the object of entries belongs. The row
  // must still appear, with no terms.
  Production not_an_object;
  not_an_object.scene("A").prop("e1", "Lamp", {{"A", 1}}).terms(R"({"gear_rentals":[1]})");
  EXPECT_EQ(list(not_an_object.snapshot).at(0).rental, GearRental{});
}

// The key of a light whose label lower-cases to `label` as typed.
std::string light_key(std::string_view label) {
  // Settings keys are compared as exact text, so the composed and the decomposed form of one label
  // make two different keys.
  return R"(fixture:[null,["light",")" + std::string(label) + R"("],null])";
}

// "\u00E9" and "e\u0301" are one "é", composed and decomposed; "\ud55c" is
// the syllable of the jamo "\u1112\u1161\u11ab".
const std::string decomposed_key = light_key("cafe\u0301");
const std::string composed_key = light_key("caf\u00E9");

// Lights in scene A labelled as given, and the vendors stored under keys.
Production lights(const std::vector<std::string_view>& labels,
                  const std::vector<std::pair<std::string, std::string>>& vendors) {
  Production p;
  p.scene("A");
  // The index gives the lights the names "n0", "n1" and so on, so two labels in one case belong to
  // two separate lights.
  for (std::size_t i = 0; i < labels.size(); ++i)
    p.light("o1", "n" + std::to_string(i), "A", labels[i]);
  json::Value::Object stored;
  for (const auto& [key, vendor] : vendors) {
    // At 100 cents for 2 days, a single light comes to 200 cents, the sum the request test
    // expects.
    stored.emplace(key, json::to_value(GearRental{
                            .vendor = vendor, .daily_rate_cents = 100, .rental_days = 2u}));
  }
  p.snapshot.project.settings = json::Value::Object{{"gear_rentals", std::move(stored)}};
  return p;
}

TEST(RentalList, TermsStoredUnderTheKeyOfALabelInEitherFormAreRead) {
  struct Case {
    std::string_view name;
    std::vector<std::string_view> labels;
    std::vector<std::pair<std::string, std::string>> vendors;  // key, vendor
    std::string row;                                           // id and vendor
  };
  // The row's id shows which form became the item's key: that of the label as typed, or of the
  // first label when two lights merge into one item. The vendor shows which entry was read. When
  // both forms have terms, "Lux" under the own key must beat "Old". In the last case "cafe"
  // without the accent is another label, and "-" stands for no vendor.
  const Case cases[] = {
      {"decomposed label, keyed as typed",
       {"CAFE\u0301"},
       {{decomposed_key, "Lux"}},
       decomposed_key + " Lux"},
      {"decomposed label, keyed composed",
       {"CAFE\u0301"},
       {{composed_key, "Lux"}},
       decomposed_key + " Lux"},
      {"the item's own key first",
       {"CAFE\u0301"},
       {{composed_key, "Old"}, {decomposed_key, "Lux"}},
       decomposed_key + " Lux"},
      {"one item of both forms, terms under the second's key",
       {"Caf\u00E9", "cafe\u0301"},
       {{decomposed_key, "Lux"}},
       composed_key + " Lux"},
      {"jamo label, keyed as typed",
       {"\u1112\u1161\u11ab"},
       {{light_key("\u1112\u1161\u11ab"), "Lux"}},
       light_key("\u1112\u1161\u11ab") + " Lux"},
      {"terms of another label are not read",
       {"CAFE\u0301"},
       {{light_key("cafe"), "Lux"}},
       decomposed_key + " -"},
  };
  for (const Case& c : cases) {
    const auto rows = list(lights(c.labels, c.vendors).snapshot);
    // One row even where a case has two labels: lights whose labels differ just in Unicode form
    // are one item.
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(rows[0].id + " " + rows[0].rental.vendor.value_or("-"), c.row) << c.name;
  }
}

TEST(RentalList, TermsOfADecomposedLabelPriceTheRequestAndAreReplacedWhole) {
  const Production p = lights({"CAFE\u0301"}, {{composed_key, "Lux"}});
  // The terms sit under the composed key while the item's key is decomposed, so a match shows that
  // the request reads the other keys too. The filter "lux" finds "Lux" in spite of the case.
  const auto request = rfq(p.snapshot, "lux", std::nullopt);
  ASSERT_TRUE(request);
  ASSERT_EQ(request->groups.size(), 1u);
  EXPECT_EQ(request->groups[0].estimate_cents, 200);
  EXPECT_EQ(request->groups[0].gear.at(0).id, decomposed_key);

  // A change under the item's key drops the terms under its other keys.
  ProjectDetails details{.settings = p.snapshot.project.settings};
  // The new terms have days alone. The old vendor and rate must not be carried over, nor may the
  // entry under the composed key survive.
  ASSERT_TRUE(set_gear_rental(p.snapshot, details, decomposed_key, GearRental{.rental_days = 1u}));
  EXPECT_EQ(
      details.settings,
      json::Value(json::Value::Object{
          {"gear_rentals",
           json::Value::Object{{decomposed_key, json::to_value(GearRental{.rental_days = 1u})}}}}));
  // The snapshot still holds the old settings, but the setter takes just the item's keys from it
  // and writes to `details`. An entry left under the composed key would bring "Lux" back after
  // this removal.
  ASSERT_TRUE(set_gear_rental(p.snapshot, details, decomposed_key, std::nullopt));
  EXPECT_EQ(details.settings.to_text(), R"({"gear_rentals":{}})");
}

TEST(GearRentalRules, FirstBrokenRuleIsReported) {
  struct Case {
    std::string_view name;
    GearRental rental;
    std::string_view outcome;
  };
  // Limits are tested on both sides: 120 and 121 bytes, the highest rate and one cent more.
  // "\xC2\x85" is a control character encoded in two bytes, while the accent in "Caméra" is two
  // bytes as well and must pass. The last case breaks two rules and expects the vendor's sentence,
  // which fixes the order of the checks.
  const Case cases[] = {
      {"vendor of 120 bytes", {.vendor = std::string(120, 'v')}, "ok"},
      {"vendor of 121 bytes",
       {.vendor = std::string(121, 'v')},
       "Enter a vendor name of up to 120 bytes."},
      {"vendor with a tab", {.vendor = "Stage\tSupply"}, "Enter a vendor name of up to 120 bytes."},
      {"vendor with a C1 control",
       {.vendor = "Stage\xC2\x85Supply"},
       "Enter a vendor name of up to 120 bytes."},
      {"vendor with an accent", {.vendor = "Caméra"}, "ok"},
      {"blank vendor", {.vendor = "  "}, "Enter a vendor name of up to 120 bytes."},
      {"rate -1", {.daily_rate_cents = -1}, "Enter a supported nonnegative daily rate."},
      {"rate at the limit", {.daily_rate_cents = 999'999'999'999'999}, "ok"},
      {"rate past the limit",
       {.daily_rate_cents = 1'000'000'000'000'000},
       "Enter a supported nonnegative daily rate."},
      {"no days", {.rental_days = 0u}, "Rental days must be positive."},
      {"days absent", {.daily_rate_cents = 5}, "ok"},
      {"vendor before rate",
       {.vendor = "", .daily_rate_cents = -1},
       "Enter a vendor name of up to 120 bytes."},
  };
  for (const Case& c : cases) {
    const auto valid = validate(c.rental);
    EXPECT_EQ(valid ? "ok" : to_string(valid.error()), c.outcome) << c.name;
  }
}

TEST(GearRentalJson, WritesEveryMemberAndRefusesRepeats) {
  // Absent members are written as null, in the order the record describes its fields.
  EXPECT_EQ(json::to_text(GearRental{.daily_rate_cents = 5}),
            R"({"vendor":null,"daily_rate_cents":5,"rental_days":null})");
  // A repeated member is an error; neither the first nor the last value wins silently.
  EXPECT_EQ(json::testing::text_message<GearRental>(R"({"rental_days":1,"rental_days":2})"),
            "duplicate field `rental_days`");
  // 4294967296 is 2^32, one more than the 32-bit day count can hold. The test asks for some error
  // and leaves its wording open.
  EXPECT_NE(json::testing::text_message<GearRental>(R"({"rental_days":4294967296})"),
            "read without error");
}

TEST(RentalInterfaceTypes, TermsAreNullableAndAmountsPlainNumbers) {
  // Just `RentalGear` is added; the look-ups of "GearRental" below rely on the registry adding the
  // types of its members as well.
  json::TypeRegistry types;
  (void)types.add<RentalGear>();
  // Returns a copy, as the list it walks may be a temporary. A missing type or member is reported
  // as a failure and yields an empty property, so the remaining checks still run.
  const auto property = [&types](std::string_view type, std::string_view name) {
    const json::TypeDef* def = types.find(type);
    EXPECT_NE(def, nullptr) << type;
    for (const json::Property& p : def ? def->properties : std::vector<json::Property>{}) {
      if (p.name == name) return p;
    }
    ADD_FAILURE() << type << "." << name;
    return json::Property{};
  };
  for (const std::string_view name : {"vendor", "daily_rate_cents", "rental_days"}) {
    EXPECT_TRUE(property("GearRental", name).nullable) << name;
  }
  // Cents as f64 lose nothing: the highest amount, 999,999,999,999,999, is below 2^53, up to which
  // f64 holds whole numbers exactly.
  EXPECT_EQ(property("GearRental", "daily_rate_cents").type,
            json::nullable(json::number_type("f64")));
  EXPECT_EQ(property("RentalGear", "quantity").type, json::number_type("f64"));
  EXPECT_FALSE(property("RentalGear", "rental").nullable);
}

TEST(RentalEstimate, MultipliesRateDaysAndQuantity) {
  struct Case {
    std::string_view name;
    GearRental rental;
    std::uint64_t quantity;
    std::string outcome;
  };
  // 150,000 × 3 × 2 gives 900,000. The case past the limit comes to 2 × 10^15, which 64 bits would
  // hold, so the range check must refuse it; the last one is near 7 × 10^43, beyond 128 bits, so
  // the overflow check must. Both give the same sentence.
  const Case cases[] = {
      {"priced", {.daily_rate_cents = 150'000, .rental_days = 3u}, 2, "900000"},
      {"no days", {.daily_rate_cents = 150'000}, 2, "none"},
      {"at the limit",
       {.daily_rate_cents = 999'999'999'999'999, .rental_days = 1u},
       1,
       "999999999999999"},
      {"past the limit",
       {.daily_rate_cents = 500'000'000'000'000, .rental_days = 2u},
       2,
       "A gear rental estimate exceeds the supported amount."},
      {"past 128 bits",
       {.daily_rate_cents = 999'999'999'999'999, .rental_days = 4'000'000'000u},
       std::numeric_limits<std::uint64_t>::max(),
       "A gear rental estimate exceeds the supported amount."},
  };
  for (const Case& c : cases) {
    const auto estimate = estimate_cents({.quantity = c.quantity, .rental = c.rental});
    // Three outcomes stay distinct: the refusal's sentence, the amount, or "none" for a row that
    // lacks a rate or days.
    const std::string text = !estimate
                                 ? std::string(to_string(estimate.error()))
                                 : (*estimate ? std::to_string(**estimate) : std::string("none"));
    EXPECT_EQ(text, c.outcome) << c.name;
  }
}

// Four props in scene A with vendors as given; rates of 100 cents for 1 day.
Production vendors() {
  Production p;
  p.scene("A");
  p.prop("e1", "Lamp", {{"A", 1}}).prop("e2", "Rug", {{"A", 1}});
  p.prop("e3", "Vase", {{"A", 1}}).prop("e4", "Desk", {{"A", 1}});
  // Index 3 is "e4", the desk, as the props were added in order; an element added before it would
  // shift the index.
  p.snapshot.elements[3].second.category = "Set dressing";
  // The vendors of "e1" and "e2" differ in case and a trailing space. "e3" has a rate but no days
  // and "e4" has no terms at all, which makes two unpriced rows without a vendor.
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":"ACME","daily_rate_cents":100,"rental_days":1},)"
          R"("element:e2":{"vendor":"Acme ","daily_rate_cents":100,"rental_days":1},)"
          R"("element:e3":{"vendor":null,"daily_rate_cents":100,"rental_days":null}}})");
  return p;
}

// A group reads "[vendor/department rows cents unpriced]", with "-" for no vendor: "[ACME/Props 1
// 100c 0u]" is one row, priced at 100 cents.
std::string groups_text(const Result<RentalRfq>& request) {
  if (!request) return std::string(to_string(request.error()));
  std::string out = std::to_string(request->estimate_cents) + " cents, " +
                    std::to_string(request->unpriced) + " unpriced:";
  for (const RentalGroup& group : request->groups) {
    out += " [" + group.vendor.value_or("-") + "/" + group.department + " " +
           std::to_string(group.gear.size()) + " " + std::to_string(group.estimate_cents) + "c " +
           std::to_string(group.unpriced) + "u]";
  }
  return out;
}

TEST(RentalRequest, GroupsByVendorThenDepartment) {
  struct Case {
    std::string_view name;
    std::optional<std::string_view> vendor;
    std::optional<std::string_view> department;
    std::string groups;
  };
  // Unfiltered, "e1" and "e2" give 100 cents each and the other two rows count as unpriced. "ACME"
  // comes before "Acme" because capitals sort first. The filter " acme " matches both but must not
  // merge them. A filter nobody matches gives an empty request, not an error.
  const Case cases[] = {
      {"no filter: rows without vendor first", std::nullopt, std::nullopt,
       "200 cents, 2 unpriced: [-/Props 1 0c 1u] [-/Set dressing 1 0c 1u] "
       "[ACME/Props 1 100c 0u] [Acme/Props 1 100c 0u]"},
      {"blank filter", "  ", "",
       "200 cents, 2 unpriced: [-/Props 1 0c 1u] "
       "[-/Set dressing 1 0c 1u] [ACME/Props 1 100c 0u] "
       "[Acme/Props 1 100c 0u]"},
      {"vendor in any case, trimmed", " acme ", std::nullopt,
       "200 cents, 0 unpriced: [ACME/Props 1 100c 0u] [Acme/Props 1 100c 0u]"},
      {"department", std::nullopt, "set DRESSING", "0 cents, 1 unpriced: [-/Set dressing 1 0c 1u]"},
      {"prefix is no match", "acm", std::nullopt, "0 cents, 0 unpriced:"},
  };
  const Production p = vendors();
  for (const Case& c : cases) {
    EXPECT_EQ(groups_text(rfq(p.snapshot, c.vendor, c.department)), c.groups) << c.name;
  }
}

TEST(RentalRequest, RefusesTotalsPastTheAmountRange) {
  Production p;
  p.scene("A").prop("e1", "Lamp", {{"A", 1}}).prop("e2", "Rug", {{"A", 1}});
  // Each row alone is within range at 6 × 10^14 cents; together they make 1.2 × 10^15 and pass the
  // limit of just under 10^15.
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":null,"daily_rate_cents":600000000000000,"rental_days":1},)"
          R"("element:e2":{"vendor":null,"daily_rate_cents":600000000000000,"rental_days":1}}})");
  EXPECT_EQ(groups_text(rfq(p.snapshot, {}, {})),
            "The rental estimate exceeds the supported amount.");
  // The same amount reached within one row, 6 × 10^14 for 2 days, must be refused with the row's
  // sentence instead of the total's.
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":null,"daily_rate_cents":600000000000000,"rental_days":2}}})");
  EXPECT_EQ(groups_text(rfq(p.snapshot, {}, {})),
            "A gear rental estimate exceeds the supported amount.");
}

TEST(RentalSettings, SettersChangeOnlyTheirEntry) {
  struct Case {
    std::string_view name;
    std::string_view settings;
    std::optional<GearRental> rental;
    std::string outcome;  // the settings after, or the refusal
  };
  // Members come out in alphabetical order here, unlike the field order of a record written
  // directly, because the settings are a JSON object value. The list case uses empty terms, which
  // are valid, so the refusal must come from the settings and not from the rules.
  const Case cases[] = {
      {"null settings become an object", "null", GearRental{.rental_days = 2u},
       R"({"gear_rentals":{"g":{"daily_rate_cents":null,"rental_days":2,"vendor":null}}})"},
      {"removal leaves an empty object", R"({"other":1})", std::nullopt,
       R"({"gear_rentals":{},"other":1})"},
      {"list under the key", R"({"gear_rentals":[]})", GearRental{},
       "The existing rental or kit-fee settings must be an object."},
      {"settings not an object", "[]", std::nullopt, "Project settings must be an object."},
      {"broken rule changes nothing", "null", GearRental{.rental_days = 0u},
       "Rental days must be positive."},
  };
  for (const Case& c : cases) {
    ProjectDetails details{.settings = parsed(c.settings)};
    // The snapshot is empty, so "g" is no known gear item. The setter stores it regardless, as
    // checking the id is left to its caller.
    const auto set = set_gear_rental(ProjectSnapshot{}, details, "g", c.rental);
    EXPECT_EQ(set ? details.settings.to_text() : std::string(to_string(set.error())), c.outcome)
        << c.name;
    if (!set) {
      // Compared with a fresh parse of the input: after a refusal null must still be null, not an
      // empty object.
      EXPECT_EQ(details.settings, parsed(c.settings)) << c.name;
    }
  }
}

TEST(RentalSettings, KitFeesReadBackOnlyAsWholeCentsInRange) {
  ProjectDetails details;
  // The highest allowed fee is stored, and one cent more is refused for another person, who must
  // then have no entry.
  ASSERT_TRUE(set_person_kit_fee(details, "pe1", 999'999'999'999'999));
  const auto too_much = set_person_kit_fee(details, "pe2", 1'000'000'000'000'000);
  ASSERT_FALSE(too_much);
  EXPECT_EQ(to_string(too_much.error()), "Enter a supported nonnegative kit fee.");
  const ProjectInfo info{.settings = details.settings};
  EXPECT_EQ(person_kit_fee_cents(info, "pe1"), 999'999'999'999'999u);
  EXPECT_EQ(person_kit_fee_cents(info, "pe2"), std::nullopt);

  // These values are put into the settings directly, past the setter's check: a fraction, a
  // negative number, a number as text and one cent above the range.
  for (const std::string_view stored : {"1.5", "-3", "\"5\"", "1000000000000000"}) {
    const ProjectInfo odd{.settings = parsed(std::string(R"({"person_kit_fees":{"pe1":)") +
                                             std::string(stored) + "}}")};
    EXPECT_EQ(person_kit_fee_cents(odd, "pe1"), std::nullopt) << stored;
  }
  ProjectDetails bare{.settings = parsed(R"({})")};
  // Removing a fee that was never stored succeeds and still creates the empty object for the fees.
  ASSERT_TRUE(set_person_kit_fee(bare, "pe1", std::nullopt));
  EXPECT_EQ(bare.settings.to_text(), R"({"person_kit_fees":{}})");
}

}  // namespace
}  // namespace kelvo::reports::rental
