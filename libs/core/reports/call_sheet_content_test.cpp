/*
 * Checks how a call sheet's free text is put together and when its hospital counts as missing. One
 * shared fixture gives two days with scenes and a few elements; each content test adds its own
 * tags or sheets, and the table of day locations sets locations on a new copy for each case. The
 * texts in the result are views, so the snapshot stays alive beside them while they are compared.
 */
#include "core/reports/call_sheet_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::reports {
namespace {

// Day d1 shoots scene s1 and s2, day d2 shoots s3; s4 is omitted but on d1.
ProjectSnapshot fixture() {
  ProjectSnapshot snapshot;
  snapshot.shoot_days = {{"d1", ShootDay{.day_num = 1}}, {"d2", ShootDay{.day_num = 2}}};
  // This scene has a strip on d1 like the others, so its status alone must keep its tags out.
  Scene omitted{.status = SceneStatus::Omitted};
  snapshot.scenes = {{"s1", Scene{}}, {"s2", Scene{}}, {"s3", Scene{}}, {"s4", omitted}};
  const auto strip = [](std::string id, std::string day, std::string scene) {
    return std::pair{std::move(id), StripItem{.day_id = std::move(day),
                                              .kind = strip_kind::Scene{std::move(scene)}}};
  };
  snapshot.strips = {strip("t1", "d1", "s1"), strip("t2", "d1", "s2"), strip("t3", "d2", "s3"),
                     strip("t4", "d1", "s4")};
  // Padding and mixed case in the categories put the loose matching to work. Only "fall" has
  // notes, which lets "fire" show the last fallback, to the name.
  snapshot.elements = {
      {"crowd", Element{.category = "  Extras ", .name = "Crowd"}},
      {"band", Element{.category = "BACKGROUND", .name = "Band"}},
      {"fall", Element{.category = "Safety/Stunts", .name = "Stair fall", .notes = "Pads"}},
      {"fire", Element{.category = "safety", .name = "Fire"}},
      {"lamp", Element{.category = "Props", .name = "Lamp"}}};
  return snapshot;
}

// The default quantity and notes stand for a tag that says nothing itself, so a safety element
// must fall back to its own texts.
void tag(ProjectSnapshot& snapshot, std::string scene, std::string element,
         std::uint32_t quantity = 0, std::string notes = "") {
  snapshot.tags.push_back(SceneTag{.scene_id = std::move(scene),
                                   .element_id = std::move(element),
                                   .tag = Tag{.quantity = quantity, .notes = std::move(notes)}});
}

TEST(CallSheetContent, SortsTaggedElementsIntoSections) {
  ProjectSnapshot snapshot = fixture();
  // The larger quantity wins over both the first tag and the sum: 12 and 20 must give 20.
  tag(snapshot, "s2", "crowd", 12);
  tag(snapshot, "s1", "crowd", 20);
  tag(snapshot, "s1", "band", 1);
  tag(snapshot, "s1", "fall", 0, " Mats ");
  tag(snapshot, "s2", "fall");             // falls back to the element's notes
  tag(snapshot, "s1", "fire");             // falls back to the name
  tag(snapshot, "s2", "fire", 0, "Pads");  // same text as another source: once
  tag(snapshot, "s1", "lamp", 3);          // not a call-sheet section
  tag(snapshot, "s3", "band", 9);          // another day
  tag(snapshot, "s4", "band", 9);          // omitted scene
  tag(snapshot, "s1", "ghost", 9);         // unknown element

  const CallSheetContent content = call_sheet_content(snapshot, "d1");
  // Band comes before Crowd by name, although crowd was tagged first. The omitted scene and the
  // other day would each have raised Band from 1 to 9.
  EXPECT_EQ(content.background, "1 \u00D7 Band \u00B7 20 \u00D7 Crowd");
  // "Mats" is the trimmed note of the tag in s1. "Pads" comes from two elements in s2, from the
  // notes of "fall" and the tag on "fire", and shows once.
  EXPECT_EQ(content.safety_notes, (std::vector<std::string_view>{"Fire", "Mats", "Pads"}));
  EXPECT_TRUE(content.department_notes.empty());
  EXPECT_EQ(call_sheet_content(snapshot, "nowhere"), CallSheetContent{});
}

TEST(CallSheetContent, MergesTheLatestCallSheetTexts) {
  struct Case {
    std::string background;
    std::string safety_note;
    std::string expected_background;
    std::vector<std::string_view> expected_safety;
  };
  // In the first row the sheet's own texts are blank, so the department notes for background and
  // safety fill in. In the second the own texts, trimmed, take their place. The crowd count and
  // "Pads" come from tags and stay in both.
  const Case cases[] = {
      {"", "", "20 \u00D7 Crowd \u00B7 Bus of extras", {"Harness check", "Pads"}},
      {" Own line ", " Own safety ", "20 \u00D7 Crowd \u00B7 Own line", {"Own safety", "Pads"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background + "|" + c.safety_note);
    ProjectSnapshot snapshot = fixture();
    tag(snapshot, "s1", "crowd", 20);
    tag(snapshot, "s1", "fall", 0, "Pads");
    // "Stale" belongs to the lower version and must not appear. Of the newer sheet's notes, two
    // are routed to background and safety, the blank one from Art vanishes, and the other two
    // remain as department notes.
    snapshot.call_sheets = {
        {"old", CallSheet{.shoot_day_id = "d1", .version = 1, .background = "Stale"}},
        {"new", CallSheet{.shoot_day_id = "d1",
                          .version = 2,
                          .department_notes = {{" Background ", " Bus of extras "},
                                               {"NOTES / SAFETY", "Harness check"},
                                               {" Camera ", " Spare body "},
                                               {"Art", "   "},
                                               {"", "Untitled"}},
                          .background = c.background,
                          .safety_note = c.safety_note}}};
    const CallSheetContent content = call_sheet_content(snapshot, "d1");
    EXPECT_EQ(content.background, c.expected_background);
    EXPECT_EQ(content.safety_notes, c.expected_safety);
    using Note = std::pair<std::string_view, std::string_view>;
    // Notes are trimmed but department names keep their spaces, and the empty name sorts first.
    // The result is the same in both cases, since the sheet's own texts touch only background and
    // safety.
    EXPECT_EQ(content.department_notes,
              (std::vector<Note>{{"", "Untitled"}, {" Camera ", "Spare body"}}));
  }
}

TEST(CallSheetHospital, NeedsNameAddressAndPhoneFilledIn) {
  const Location complete{
      .hospital_name = "St Mary", .hospital_address = "1 Road", .hospital_phone = "555"};
  struct Case {
    const char* label;
    Location location;
    bool missing;
  };
  // Each copy spoils one field of a complete location, so a failure points to that field. A blank
  // text and an unset one must count alike.
  Location blank_phone = complete;
  blank_phone.hospital_phone = "  ";
  Location no_address = complete;
  no_address.hospital_address.reset();
  const Case cases[] = {{"complete", complete, false},
                        {"blank phone", blank_phone, true},
                        {"no address", no_address, true},
                        {"nothing", Location{}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(location_missing_hospital(c.location), c.missing) << c.label;
}

// d1 shoots s1 and s2 (both at "loc" when set), d2 shoots s3 (at "bare").
TEST(CallSheetHospital, DayUsesItsOwnLocationElseItsOnlyOne) {
  const Location complete{
      .hospital_name = "St Mary", .hospital_address = "1 Road", .hospital_phone = "555"};
  struct Case {
    const char* label;
    std::optional<std::string> day_location;
    std::optional<std::string> s2_location;
    bool missing;
  };
  // The second case keeps the day's own incomplete location even though its scenes share a
  // complete one. In the third, "gone" is not among the locations, so the one the scenes share is
  // used. In the fifth s1 is at "loc" and s2 at "bare"; two candidates mean no choice, and the
  // hospital is missing although "loc" has one.
  const Case cases[] = {
      {"own location complete", "loc", std::nullopt, false},
      {"own location incomplete", "bare", "loc", true},
      {"own location unknown, scenes use one", "gone", "loc", false},
      {"no own location, scenes use one", std::nullopt, "loc", false},
      {"no own location, scenes use two", std::nullopt, "bare", true},
      {"no location anywhere", std::nullopt, std::nullopt, true},
  };
  for (const Case& c : cases) {
    ProjectSnapshot snapshot = fixture();
    snapshot.locations = {{"bare", Location{}}, {"loc", complete}};
    snapshot.shoot_days.at(0).second.location_id = c.day_location;
    // Without a value neither scene gets a location, so the day has only its own to go by. With
    // one, s1 is at "loc" and s2 alone decides whether the day uses one location or two.
    if (c.s2_location) {
      snapshot.scenes.at(0).second.location_id = "loc";
      snapshot.scenes.at(1).second.location_id = c.s2_location;
    }
    EXPECT_EQ(call_sheet_missing_hospital(snapshot, "d1"), c.missing) << c.label;
  }
  // A day that does not exist has no location to show, which counts as missing and not as an
  // error.
  EXPECT_TRUE(call_sheet_missing_hospital(fixture(), "unknown day"));
}

}  // namespace
}  // namespace kelvo::reports
