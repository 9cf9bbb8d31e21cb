/*
 * Tests the directory builders mostly on small hand-written rows, so that the expected values can
 * be read beside their input. The embedded crew is used once, to pin its size and the extensions
 * at its two ends. Commands are taken out with std::get, which throws if one is of another kind,
 * so the kind is checked along the way.
 */
#include "store/sample/directory.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::sample {
namespace {

// The phone prefix ends in the digit 0, so that a three-digit extension completes the number: 101
// gives (504) 555-0101.
const ProjectHeader header{.crew_phone_prefix = "(504) 555-0", .mail_domain = "lowwater.example"};

TEST(SampleCrew, ExtensionsCountFromTheFirstRowAndRatesArePerTwelveHourDay) {
  // The two rows differ where the code branches: the first sets no day rate and must come out
  // unpaid, the second has both a rate and work days.
  const std::vector<CrewRow> crew = {
      {.person_id = "crew-renata",
       .name = "Renata Vasquez",
       .department = "Production",
       .role = "Producer"},
      {.person_id = "crew-ivy",
       .name = "Ivy Dugas",
       .department = "Camera",
       .role = "First assistant camera",
       .day_rate = 650,
       .work_days = {11, 12}},
  };
  std::vector<Command> commands;
  append_crew(commands, crew, header);
  // Guards the indexing below, which would run past the end if a row produced no command.
  ASSERT_EQ(commands.size(), 2u);
  const Person& unpaid = *std::get<command::SetPerson>(commands[0]).value;
  const Person& paid = *std::get<command::SetPerson>(commands[1]).value;
  EXPECT_EQ(std::get<command::SetPerson>(commands[0]).id, "crew-renata");
  EXPECT_EQ(unpaid.phone, "(504) 555-0101");
  EXPECT_EQ(unpaid.email, "renata@lowwater.example");
  EXPECT_EQ(unpaid.rate_cents, std::nullopt);
  EXPECT_EQ(unpaid.rate_unit, std::nullopt);
  EXPECT_EQ(unpaid.deal_memo_date, parse_date("2027-08-23").value());
  // append_crew leaves the preset unset even though the row has a role.
  EXPECT_EQ(unpaid.role_preset, std::nullopt) << "derived by the executor";
  EXPECT_EQ(paid.phone, "(504) 555-0102");
  // 650 dollars a day times 100 cents.
  EXPECT_EQ(paid.rate_cents, 65'000);
  EXPECT_EQ(paid.rate_unit, "day, 12 h");
  // The row lists days 11 and 12, so an empty list here shows that they were not carried over.
  EXPECT_TRUE(paid.work_days.empty()) << "work days are read by the call sheets only";
  EXPECT_FALSE(paid.is_global_saved);
}

// Row 0 has extension 101 and the last of 35 rows has 101 + 34 = 135. Adding or removing a crew
// row changes both the count and the last extension.
TEST(SampleCrew, TheWholeCrewRunsFromExtension101To135) {
  std::vector<Command> commands;
  append_crew(commands, content().crew, project_header());
  ASSERT_EQ(commands.size(), 35u);
  EXPECT_TRUE(std::get<command::SetPerson>(commands.front()).value->phone->ends_with("101"));
  EXPECT_TRUE(std::get<command::SetPerson>(commands.back()).value->phone->ends_with("135"));
}

// Gives each field of the row a distinct value, so that two swapped fields would show. The hours
// and the offset are not in the row and come from the builder's constants.
TEST(SampleLocations, EveryLocationHasItsHospitalAndTheSameOffset) {
  const LocationRow row{.id = "location-wharf",
                        .name = "Esplanade wharf",
                        .address = "1 Esplanade Ave",
                        .parking = "Lot A",
                        .basecamp = "River side",
                        .permit_notes = "Night work",
                        .hospital_name = "Touro",
                        .hospital_address = "1401 Foucher St",
                        .hospital_phone = "(504) 555-0150",
                        .lat = 29.96,
                        .lng = -90.05,
                        .drive_minutes = 9};
  std::vector<Command> commands;
  // Views the single row as a span of length 1, which spares a vector.
  append_locations(commands, std::span(&row, 1));
  const std::vector<Command> expected = {
      command::SetLocation{.id = "location-wharf",
                           .value = Location{.name = "Esplanade wharf",
                                             .address = "1 Esplanade Ave",
                                             .lat = 29.96,
                                             .lng = -90.05,
                                             .parking_notes = "Lot A",
                                             .basecamp = "River side",
                                             .hospital_name = "Touro",
                                             .hospital_address = "1401 Foucher St",
                                             .hospital_phone = "(504) 555-0150",
                                             .hospital_hours = "Open 24 hours",
                                             .hospital_drive_minutes = 9u,
                                             .utc_offset_minutes = std::int16_t{-300},
                                             .permit_notes = "Night work"}}};
  // Compares the whole list, so an extra command or a differing field fails as well.
  EXPECT_EQ(commands, expected);
  EXPECT_EQ(location_name(std::span(&row, 1), "location-wharf"), "Esplanade wharf");
  // An unknown id gives an empty name, not an error.
  EXPECT_EQ(location_name(std::span(&row, 1), "location-nowhere"), "");
}

}  // namespace
}  // namespace kelvo::store::sample
