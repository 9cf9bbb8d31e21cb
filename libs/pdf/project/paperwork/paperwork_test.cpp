/*
 * Checks the deal memo, the location release and the rental request for quote against one made-up
 * production. office() builds its snapshot, and the tests turn that into a Project, then look at a
 * view's fields, at the error of a refused request, or at the text of the rendered PDF. The
 * expected dates, codes and amounts follow from office(), so a change to a date, tag or rate there
 * can shift the expectations of several tests.
 */
#include "core/testing/json.hpp"
#include "core/testing/time.hpp"
#include "pdf/project/paperwork/deal_memo.hpp"
#include "pdf/project/paperwork/location_release.hpp"
#include "pdf/project/paperwork/rental_rfq.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvo::pdf::paperwork {
namespace {

using kelvo::testing::calendar_day;

// pdftotext's text with every run of white space one blank, so a sentence
// the form wraps still reads whole.
std::string flat(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\f';
    // Skips a blank at the very start or right after another one; a run at the end still leaves a
    // single blank. The permit notes "Permit 7\nNo drones" thus read "Permit 7 No drones".
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// Looks for each phrase on its own, so their order on the page is not checked. Only the text is
// flattened, so a wanted phrase must itself use single blanks. A miss does not stop the loop; it
// reports the phrase with the whole flattened text.
void expect_all(const std::string& text, std::initializer_list<std::string_view> wanted) {
  const std::string words = flat(text);
  for (const std::string_view w : wanted)
    EXPECT_NE(words.find(w), std::string::npos) << w << "\n" << words;
}

Scene scene(std::uint32_t key, std::string number) {
  Scene out;
  out.sort_key = key;
  out.script.number = std::move(number);
  return out;
}

// Four days: Maya works days 1, 3 and 4 (3 and 4 share a date) and holds on
// day 2. The pier is day 1's own location, day 2's second location on its
// call sheet and a scene's location on day 4.
ProjectSnapshot office() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  snapshot.project.prodco = "Harbour Films";
  // The rental entries cover three cases: the lamp has a rate and days, the rope has days but no
  // rate, and the boat has no entry at all. The lamp's vendor is padded with blanks, yet must land
  // in the same group as the rope's.
  snapshot.project.settings = json::testing::parsed(R"({
    "currency": "EUR",
    "office_contact": {"address": "1 Dock St", "phone": "555-0199"},
    "person_kit_fees": {"maya-p": 25000},
    "gear_rentals": {
      "element:lamp": {"vendor": " Stage Supply ", "daily_rate_cents": 5000, "rental_days": 2},
      "element:rope": {"vendor": "Stage Supply", "rental_days": 3}
    }})");
  snapshot.scenes = {{"a", scene(1, "1")}, {"b", scene(2, "2")}, {"c", scene(3, "3")}};
  // Index 2 is scene "c", which strip t4 puts on d4; this is what ties the pier to March 5.
  snapshot.scenes[2].second.location_id = "pier";
  snapshot.elements = {
      {"maya", {.category = "Cast", .name = "MAYA", .cast_num = 1}},
      {"lamp", {.category = "Props", .name = "Lamp"}},
      {"rope", {.category = "Props", .name = "Rope"}},
      {"boat", {.category = "Vehicles", .name = "Boat"}},
  };
  // Maya is tagged in scenes a and c but not in b. With a on d1 and d3, and c on d4, day d2 falls
  // between two of her work days and becomes a hold.
  snapshot.tags = {{.scene_id = "a", .element_id = "maya"},
                   {.scene_id = "c", .element_id = "maya"},
                   {.scene_id = "a", .element_id = "lamp", .tag = {.quantity = 2}},
                   {.scene_id = "b", .element_id = "rope", .tag = {.quantity = 1}},
                   {.scene_id = "b", .element_id = "boat"}};
  // d3 and d4 share March 5, so a view that lists dates has to merge two shoot days into one
  // entry.
  snapshot.shoot_days = {
      {"d4", {.day_num = 4, .date = calendar_day(2025, 3, 5)}},
      {"d1", {.day_num = 1, .date = calendar_day(2025, 3, 3), .location_id = "pier"}},
      {"d2", {.day_num = 2, .date = calendar_day(2025, 3, 4)}},
      {"d3", {.day_num = 3, .date = calendar_day(2025, 3, 5)}},
  };
  snapshot.strips = {
      {"t1", {.day_id = "d1", .kind = strip_kind::Scene{"a"}}},
      {"t2", {.day_id = "d2", .kind = strip_kind::Scene{"b"}}},
      {"t3", {.day_id = "d3", .kind = strip_kind::Scene{"a"}}},
      {"t4", {.day_id = "d4", .kind = strip_kind::Scene{"c"}}},
  };
  // d2 has no location of its own and its scene b has none either, so this call sheet is the sole
  // link between March 4 and the pier.
  snapshot.call_sheets = {
      {"cs2", {.shoot_day_id = "d2", .version = 1, .second_location_id = "pier"}}};
  // No day, call sheet or scene refers to the mill, and it has no permit notes, which makes it the
  // case for sections that must be left out.
  snapshot.locations = {
      {"pier", {.name = "Pier 4", .address = "4 Quay Rd", .permit_notes = "Permit 7\nNo drones"}},
      {"mill", {.name = "Old Mill", .address = "9 Mill Ln"}},
  };
  Person maya{.name = "Ada Stone", .dept = "Cast", .role = "Maya"};
  maya.cast_element_id = "maya";
  // The two assigned dates differ in kind: March 4 is also her hold on d2, while March 6 has no
  // shoot day.
  maya.work_days = {calendar_day(2025, 3, 4), calendar_day(2025, 3, 6)};
  maya.rate_cents = 65000;
  maya.rate_unit = "day";
  maya.deal_memo_date = calendar_day(2025, 2, 20);
  // 600 minutes with 15000 basis points prints as "1.5× after 10h 00m", and 750 with 20000 as "2×
  // after 12h 30m".
  maya.overtime = {{.starts_after_worked_minutes = 600, .multiplier_basis_points = 15000},
                   {.starts_after_worked_minutes = 750, .multiplier_basis_points = 20000}};
  Person grip{.name = "Sam Reed", .dept = "Grip", .role = "Key grip"};
  grip.rate_cents = 65000;
  // A unit of blanks only counts as no unit: the rate prints as "650.00", without a slash after
  // it.
  grip.rate_unit = "  ";
  grip.ot_rule_id = "union-8";
  snapshot.people = {{"maya-p", maya}, {"grip-p", grip}};
  return snapshot;
}

TEST(DealMemoView, WorkDatesTakeTheCastCodesOverAssignedAndHoldsOnlyOnEmptyDates) {
  const ProjectSnapshot snapshot = office();
  const Project project = Project::make(snapshot);
  const auto maya = deal_memo_view(project, "maya-p");
  ASSERT_TRUE(maya) << to_string(maya.error());
  // March 3 is her first work day, hence SW. On March 4 the assignment replaces the hold. March 5
  // joins the codes of d3 (W) and d4 (WF, her last). March 6 comes from the assignment alone.
  const std::vector<std::pair<std::string, std::string>> dates{
      {"Monday, March 3, 2025", "SW"},
      {"Tuesday, March 4, 2025", "Assigned"},  // a hold under a work date
      {"Wednesday, March 5, 2025", "W / WF"},  // two days on one date
      {"Thursday, March 6, 2025", "Assigned"},
  };
  EXPECT_EQ(maya->dates, dates);
  EXPECT_EQ(maya->rate, "650.00 / day");
  EXPECT_EQ(maya->kit_fee, "250.00");
  EXPECT_EQ(maya->overtime, (std::vector<std::string>{"1.5× after 10h 00m", "2× after 12h 30m"}));
  EXPECT_EQ(maya->memo_date, "Thursday, February 20, 2025");
  EXPECT_EQ(maya->header.currency, "EUR");
  EXPECT_EQ(maya->header.office_phone, "555-0199");

  const auto grip = deal_memo_view(project, "grip-p");
  ASSERT_TRUE(grip);
  EXPECT_TRUE(grip->dates.empty());
  EXPECT_EQ(grip->rate, "650.00");
  // The settings hold a kit fee for maya-p only, and the grip has no memo date; both must stay
  // empty instead of becoming a zero or a blank string.
  EXPECT_EQ(grip->kit_fee, std::nullopt);
  EXPECT_EQ(grip->memo_date, std::nullopt);
}

TEST(PaperworkDocuments, UnknownRecordsAreRefusedByTheirId) {
  const ProjectSnapshot snapshot = office();
  const Project project = Project::make(snapshot);
  // Goes through render() and not the view functions, which shows that the view's error reaches
  // the caller unchanged.
  EXPECT_EQ(project.render(request::DealMemo{.person_id = "nobody"}, {}).error(),
            data_error("person nobody was not found"));
  EXPECT_EQ(project.render(request::LocationRelease{.location_id = "moon"}, {}).error(),
            data_error("location moon was not found"));
}

TEST(PaperworkDocuments, TheDealMemoPrintsTheTermsAndTheWorkDates) {
  const ProjectSnapshot snapshot = office();
  const Project project = Project::make(snapshot);
  const auto pdf = project.render(request::DealMemo{.person_id = "maya-p"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "deal-memo");
  EXPECT_EQ(checked.pages, 1);
  expect_all(checked.text,
             {"Tide Deal memo",
              "Thursday, February 20, 2025",
              "Production company",
              "Harbour Films",
              "1 Dock St",
              "Engaged person",
              "Ada Stone",
              "Engagement",
              "Work date",
              "Assignment / DOOD",
              "Wednesday, March 5, 2025 W / WF",
              "Compensation",
              "EUR",
              "650.00 / day",
              "250.00",
              "1.5× after 10h 00m; 2× after 12h 30m",
              "Additional terms",
              "Duties, guarantees, expenses, or other agreed terms",
              "Production representative",
              "Planning draft for review. Confirm the terms and applicable agreements with "
              "qualified advisors before signing."});

  // No dates: a line to write them on; no tiers: the rule id.
  const auto grip = project.render(request::DealMemo{.person_id = "grip-p"}, {});
  ASSERT_TRUE(grip) << to_string(grip.error());
  const auto blank = testing::check_pdf(*grip, "deal-memo-crew");
  expect_all(blank.text, {"Agreed work dates", "union-8"});
  // The capital W and the trailing blank matter: they match the "Work date" column heading but not
  // the "Agreed work dates" label that replaces the table.
  EXPECT_EQ(blank.text.find("Work date "), std::string::npos);
}

TEST(PaperworkDocuments, TheLocationReleaseListsEveryDayThatUsesTheLocationOnce) {
  const ProjectSnapshot snapshot = office();
  const Project project = Project::make(snapshot);
  const auto view = location_release_view(project, "pier");
  ASSERT_TRUE(view);
  // Each date comes by a different route: March 3 from d1's own location, March 4 from the call
  // sheet of d2, March 5 from scene c on d4. d3 shares that last date but does not use the pier.
  EXPECT_EQ(view->dates,
            (std::vector<std::string>{"Monday, March 3, 2025", "Tuesday, March 4, 2025",
                                      "Wednesday, March 5, 2025"}));

  const auto pdf = project.render(request::LocationRelease{.location_id = "pier"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "location-release");
  EXPECT_EQ(checked.pages, 1);
  expect_all(
      checked.text,
      {"Tide Location release", "Property owner or authorized agent", "Authority to grant access",
       "Pier 4", "4 Quay Rd", "Production permit notes", "Permit 7 No drones",
       "Scheduled filming dates", "Monday, March 3, 2025", "Agreed access dates and hours",
       "The property representative grants the production company access to the agreed areas "
       "for filming and related production activity within the access dates and terms recorded "
       "here.",
       "Use of recorded material, restrictions, permits, insurance, and restoration",
       "Draft for counsel review. Complete the negotiated terms and confirm any required permits "
       "before signing."});

  const auto unused = project.render(request::LocationRelease{.location_id = "mill"}, {});
  ASSERT_TRUE(unused) << to_string(unused.error());
  const auto unscheduled = testing::check_pdf(*unused, "location-release-unscheduled");
  // With no dates and no notes the headings themselves must go, not just their contents.
  EXPECT_EQ(unscheduled.text.find("Scheduled filming dates"), std::string::npos);
  EXPECT_EQ(unscheduled.text.find("Production permit notes"), std::string::npos);
}

TEST(PaperworkDocuments, TheRentalRequestPricesWhatItCanAndCountsTheRest) {
  const ProjectSnapshot snapshot = office();
  const Project project = Project::make(snapshot);
  // The padded filter must find gear stored both with and without the padding, and come back
  // trimmed in the view.
  const auto view = rental_rfq_view(project, " Stage Supply ", std::nullopt);
  ASSERT_TRUE(view) << to_string(view.error());
  EXPECT_EQ(view->vendor, "Stage Supply");
  EXPECT_EQ(view->department, std::nullopt);
  // The boat has no vendor, so the filter drops its Vehicles group and leaves Props alone.
  ASSERT_EQ(view->groups.size(), 1U);
  const RentalGroup& props = view->groups.front();
  ASSERT_EQ(props.gear.size(), 2U);
  EXPECT_EQ(props.gear[0].amount, "200.00");  // 50.00 × 2 days × 2
  EXPECT_EQ(props.gear[1].rate, std::nullopt);
  EXPECT_EQ(props.gear[1].days, 3U);
  // The rope is the unpriced row: it is still listed with its 3 days, but adds nothing to the
  // 200.00 subtotal.
  EXPECT_EQ(props.unpriced, 1U);

  const auto pdf = project.render(request::RentalRfq{.vendor = " Stage Supply "}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "rental-rfq");
  EXPECT_EQ(checked.pages, 1);
  expect_all(checked.text,
             {"Tide Rental request for quote", "EUR", "Requested by", "Rental house",
              "Stage Supply", "Quote due", "Stage Supply · Props", "Equipment", "Daily rate",
              "Lamp 2 2 50.00 200.00", "Rope 1 3 — —", "Subtotal · 1 unpriced", "Grand total",
              "200.00 EUR", "1 unpriced items are excluded from estimates.", "Delivery & pickup",
              "Vendor representative", "Quote number and validity"});

  // Without filters the boat is included, under a heading that stands in for its absent vendor.
  const auto all = project.render(request::RentalRfq{}, {});
  ASSERT_TRUE(all) << to_string(all.error());
  expect_all(testing::check_pdf(*all, "rental-rfq-all").text, {"Vendor unassigned · Vehicles"});

  // A filter that matches nothing is no error: the form still renders, with a sentence in place of
  // the tables.
  const auto none = project.render(request::RentalRfq{.department = "Wardrobe"}, {});
  ASSERT_TRUE(none) << to_string(none.error());
  expect_all(testing::check_pdf(*none, "").text, {"No gear matches the requested filters."});
}

TEST(PaperworkDocuments, ARentalEstimatePastTheAmountRangeRefusesTheRequest) {
  ProjectSnapshot snapshot = office();
  // Replaces the whole settings object, so the lamp is the only priced gear. Its tag has quantity
  // 2, giving 999999999999999 × 9 × 2 = 17999999999999982 cents. That still fits a 64-bit integer,
  // so the refusal comes from a narrower limit on amounts.
  snapshot.project.settings = json::testing::parsed(R"({"gear_rentals": {
      "element:lamp": {"daily_rate_cents": 999999999999999, "rental_days": 9}}})");
  const auto pdf = Project::make(snapshot).render(request::RentalRfq{}, {});
  ASSERT_FALSE(pdf);
  EXPECT_EQ(pdf.error(), data_error("A gear rental estimate exceeds the supported amount."));
}

}  // namespace
}  // namespace kelvo::pdf::paperwork
