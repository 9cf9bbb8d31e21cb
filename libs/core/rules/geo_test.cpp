/*
 * Checks the decoding of the hospital table, the ranking of hospitals and the studio zones. Most
 * hospital tests use a small JSON fixture, which is compressed in memory and passed through the
 * real decoder, so they do not depend on the shipped data. Damaged tables are made by editing that
 * JSON or its compressed bytes. The built-in table has tests of its own, with counts and
 * neighbours fixed to its contents. Zone limits are tested first on bare distances and then
 * through coordinates.
 */
#include "core/rules/geo.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// Four real emergency hospitals with their published addresses and
// coordinates; the header counts are the fixture's own.
std::string fixture_json() {
  std::ifstream file(KELVO_TESTDATA_DIR "/rules/testdata/hospitals.json", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // ADD_FAILURE records the failure and carries on; the fatal ASSERT macros cannot be used in a
  // function that returns a value.
  if (text.str().empty()) ADD_FAILURE() << "missing fixture rules/testdata/hospitals.json";
  return text.str();
}

std::string compressed(std::string_view text) {
  // compressBound gives the largest size the output can need. compress2 then overwrites the
  // variable with the size really used, which is why the string is cut to it afterwards.
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  const int status = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                               reinterpret_cast<const Bytef*>(text.data()),
                               static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
  if (status != Z_OK) ADD_FAILURE() << "zlib refused the fixture";
  out.resize(size);
  return out;
}

HospitalTable fixture_table() {
  auto table = decode_hospital_table(compressed(fixture_json()));
  if (!table) ADD_FAILURE() << to_string(table.error());
  // An empty table stands in after a failed decode, so the calling test goes on to its own
  // assertions instead of reading a value that is not there.
  return table.value_or(HospitalTable{});
}

// Changes the first occurrence only. A missing pattern is a failure, since the unchanged fixture
// would otherwise be decoded as if it had been edited.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "fixture lacks " << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The header counts must agree with the records: 6 hospitals less 2 unmatched addresses leaves the
// 4 records listed.
TEST(HospitalTable, DecodesTheEmbeddedForm) {
  const HospitalTable table = fixture_table();
  EXPECT_EQ(table.cms_er_count, 6U);
  EXPECT_EQ(table.unmatched_address_count, 2U);
  EXPECT_EQ(table.source, "CMS + Census TIGER/Line");
  ASSERT_EQ(table.records.size(), 4U);
  EXPECT_EQ(table.records[0], (Hospital{.name = "Cedars-Sinai Medical Center",
                                        .address = "8700 Beverly Blvd",
                                        .city = "Los Angeles",
                                        .state = "CA",
                                        .phone = "(310) 423-3277",
                                        .latitude = 34.075198,
                                        .longitude = -118.380676}));
  // A null phone in the JSON becomes an empty optional, not an empty string.
  EXPECT_EQ(table.records[1].phone, std::nullopt);
}

TEST(HospitalTable, RefusesDamagedOrInconsistentTables) {
  const std::string json = fixture_json();
  const std::string stream = compressed(json);
  std::string flipped = stream;
  // XOR with a nonzero value changes the byte whatever it held, so the stream is certain to
  // differ.
  flipped[stream.size() / 2] = static_cast<char>(flipped[stream.size() / 2] ^ 0x5A);
  std::string padded_to_limit = json;
  // Trailing spaces are accepted after the object, so the padding alters the inflated size and
  // nothing else. This text fills the limit exactly, and one more space goes over it.
  padded_to_limit.resize(hospital_table_inflated_limit, ' ');
  struct Case {
    std::string_view name;
    std::string stream;
    bool accepted;
  };
  // Cutting 4 bytes removes the checksum that ends a zlib stream. Raising the hospital count to 7
  // breaks the sum, since 4 records and 2 unmatched addresses make 6. Taking out the null phone
  // leaves a record with six values in place of seven. Edits to the JSON are compressed again
  // afterwards, so those cases reach the decoder as intact streams and fail on content alone.
  const Case cases[] = {
      {"no stream at all", "", false},
      {"a damaged byte", flipped, false},
      {"a truncated stream", stream.substr(0, stream.size() - 4), false},
      {"bytes after the stream", stream + "x", false},
      {"white space after the object", compressed(json + " \n"), true},
      {"text after the object", compressed(json + " x"), false},
      {"exactly the inflated limit", compressed(padded_to_limit), true},
      {"one byte beyond the limit", compressed(padded_to_limit + " "), false},
      {"another source", compressed(replaced(json, "TIGER/Line", "TIGER/line")), false},
      {"counts that do not add up",
       compressed(replaced(json, R"("cms_er_count":6)", R"("cms_er_count":7)")), false},
      // 4294967295 + 4 records wraps to 3 in 32 bits.
      {"counts that add up only by wrapping",
       compressed(replaced(replaced(json, R"("cms_er_count":6)", R"("cms_er_count":3)"),
                           R"("unmatched_address_count":2)",
                           R"("unmatched_address_count":4294967295)")),
       false},
      {"a record of six values", compressed(replaced(json, R"(null,34.06639,)", R"(34.06639,)")),
       false},
      {"no source key", compressed(replaced(json, R"("source":"CMS + Census TIGER/Line",)", "")),
       false},
      {"a key given twice", compressed(replaced(json, R"("note":)", R"("source":"x","note":)")),
       false},
  };
  for (const Case& c : cases) {
    const auto table = decode_hospital_table(c.stream);
    EXPECT_EQ(table.has_value(), c.accepted) << c.name;
    if (!table) {
      // Each refusal gives the same error, whether the stream or its content is at fault. The
      // check sits inside the branch because error() may be read only when there is no value.
      EXPECT_EQ(table.error(), GeoError::TableUnreadable) << c.name;
    }
  }
}

TEST(NearestHospitals, RanksByDistanceWithTheTablesCoverage) {
  const HospitalTable table = fixture_table();
  // Distances from an independent haversine script (same sphere).
  const auto near_la = find_nearest_hospitals(table, 34.0762, -118.3766, 2);
  // Stops the test here on an error, before the result is dereferenced below.
  ASSERT_TRUE(near_la);
  ASSERT_EQ(near_la->size(), 2U);
  EXPECT_EQ((*near_la)[0].name, "Cedars-Sinai Medical Center");
  EXPECT_NEAR((*near_la)[0].distance_miles, 0.24332603402931974, 1e-9);
  EXPECT_EQ((*near_la)[1].name, "Ronald Reagan UCLA Medical Center");
  EXPECT_NEAR((*near_la)[1].distance_miles, 4.03558858856892, 1e-9);

  // The count is far above the 4 records, so the whole table comes back in order of distance.
  const auto all = find_nearest_hospitals(table, 42.36, -71.06, 5000);
  ASSERT_TRUE(all);
  std::vector<std::string> order;
  for (const HospitalCandidate& c : *all) {
    order.push_back(c.name);
    EXPECT_EQ(c.disclaimer, "Confirm ER hours & drive time locally");
    // The coverage describes the table, not the answer, so each candidate carries the same counts:
    // 6 less 2 gives 4 geocoded.
    EXPECT_EQ(
        c.coverage,
        (HospitalCoverage{.cms_er_count = 6,
                          .geocoded_er_count = 4,
                          .unmatched_address_count = 2,
                          .notice = "Ranked among geocoded CMS ERs. Confirm eligibility for VA "
                                    "and pediatric facilities, and check for closer facilities."}));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Massachusetts General Hospital",
                                             "NewYork-Presbyterian/Weill Cornell Medical Center",
                                             "Cedars-Sinai Medical Center",
                                             "Ronald Reagan UCLA Medical Center"}));
  EXPECT_NEAR(all->front().distance_miles, 0.4813807187549944, 1e-9);

  // Asking for none is a success with an empty list, not an error.
  const auto none = find_nearest_hospitals(table, 0.0, 0.0, 0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

// A copy of the last record without its phone goes to the front, which moves the original from
// index 3 to 4; a copy of that one is then added at the end. All three lie at the same point, so
// only table order can rank them, and the missing phone shows that the front copy came first. An
// unstable sort could return them in another order.
TEST(NearestHospitals, EqualDistancesKeepTableOrder) {
  HospitalTable table = fixture_table();
  Hospital listed_again = table.records[3];
  listed_again.phone.reset();
  table.records.insert(table.records.begin(), listed_again);
  table.records.push_back(table.records[4]);
  const auto ranked = find_nearest_hospitals(table, 42.36, -71.06, 3);
  ASSERT_TRUE(ranked);
  ASSERT_EQ(ranked->size(), 3U);
  EXPECT_EQ((*ranked)[0].phone, std::nullopt);
  EXPECT_EQ((*ranked)[1].phone, "(617) 726-2000");
  EXPECT_EQ((*ranked)[2].phone, "(617) 726-2000");
}

TEST(NearestHospitals, CandidatesAreWrittenWithTheirCoverage) {
  // The point is the record's own position, so both angle differences are zero and the distance is
  // exactly 0.0, which makes an exact text comparison possible.
  const auto ranked = find_nearest_hospitals(fixture_table(), 34.06639, -118.44611, 1);
  ASSERT_TRUE(ranked);
  ASSERT_EQ(ranked->size(), 1U);
  // Pins the key order, the nested coverage and a missing phone written as null rather than left
  // out.
  EXPECT_EQ(json::to_text(ranked->front()),
            R"({"name":"Ronald Reagan UCLA Medical Center","address":"757 Westwood Plaza",)"
            R"("city":"Los Angeles","state":"CA","phone":null,"lat":34.06639,"lng":-118.44611,)"
            R"("distance_miles":0.0,"disclaimer":"Confirm ER hours & drive time locally",)"
            R"("coverage":{"cms_er_count":6,"geocoded_er_count":4,"unmatched_address_count":2,)"
            R"("notice":"Ranked among geocoded CMS ERs. Confirm eligibility for VA and pediatric )"
            R"(facilities, and check for closer facilities."}})");
}

TEST(NearestHospitals, CoordinatesComeBeforeTheBuiltInTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double latitude, longitude;
    std::uint32_t count;
    GeoError error;
  };
  // A count of 0 does not excuse bad coordinates, since they are checked before the count is used.
  // The last case is just past the western limit and asks for more hospitals than there are.
  const Case cases[] = {
      {91.0, 0.0, 0, GeoError::Coordinates},
      {0.0, 181.0, 0, GeoError::Coordinates},
      {nan, 0.0, 1, GeoError::Coordinates},
      {0.0, -180.5, 5000, GeoError::Coordinates},
  };
  for (const Case& c : cases) {
    const auto ranked = find_nearest_hospitals(c.latitude, c.longitude, c.count);
    ASSERT_FALSE(ranked) << c.latitude << "," << c.longitude;
    EXPECT_EQ(ranked.error(), c.error) << c.latitude << "," << c.longitude;
  }
  EXPECT_EQ(to_string(GeoError::TableUnreadable),
            "The offline CMS hospital table could not be read.");
  // The overload that takes a table refuses the same point, although its table is readable.
  EXPECT_EQ(find_nearest_hospitals(fixture_table(), 91.0, 0.0, 0).error(), GeoError::Coordinates);
}

// The shipped table: CMS emergency hospitals placed at their ZIP areas'
// internal points. Expected neighbours were worked out from the data file
// by hand, outside this program.
TEST(BuiltInHospitals, ShipsTheCmsTableWithItsCounts) {
  const auto& table = hospitals();
  // The streamed message is evaluated only if the assertion fails, so error() is not called on a
  // table that loaded.
  ASSERT_TRUE(table) << to_string(table.error());
  EXPECT_EQ(table->source, "CMS + Census TIGER/Line");
  EXPECT_EQ(table->cms_er_count, 4456u);
  EXPECT_EQ(table->unmatched_address_count, 126u);
  // Follows from the two counts above: 4456 less 126 is 4330. New table data would change all
  // three together, along with the sizes and coverage expected in the tests below.
  ASSERT_EQ(table->records.size(), 4330u);
  EXPECT_EQ(table->records.front().name, "ALASKA NATIVE MEDICAL CENTER");
}

TEST(BuiltInHospitals, NearestToKnownAddressesComeInDistanceOrder) {
  struct Case {
    std::string_view place;
    double latitude, longitude;
    std::vector<std::string_view> names;  // nearest first
    double nearest_miles;
  };
  const Case cases[] = {
      // The Los Angeles zone centre, beside Cedars-Sinai; the two UCLA
      // hospitals share a ZIP point and keep table order.
      {"Los Angeles",
       34.0762,
       -118.3766,
       {"CEDARS-SINAI MEDICAL CENTER", "SOUTHERN CALIFORNIA HOSPITAL AT HOLLYWOOD",
        "RESNICK NEUROPSYCHIATRIC HOSPITAL AT UCLA", "RONALD REAGAN UCLA MEDICAL CENTER"},
       0.322},
      // Times Square.
      {"New York",
       40.7580,
       -73.9855,
       {"MOUNT SINAI ST LUKE'S ROOSEVELT HOSPITAL", "BELLEVUE HOSPITAL CENTER",
        "NYU  LANGONE HOSPITALS", "NEW YORK-PRESBYTERIAN HOSPITAL"},
       0.5349},
  };
  for (const Case& c : cases) {
    const auto ranked = find_nearest_hospitals(c.latitude, c.longitude, 4);
    ASSERT_TRUE(ranked) << c.place << ": " << to_string(ranked.error());
    // The sizes must match before the loop, which indexes the result by the positions of the
    // expected names.
    ASSERT_EQ(ranked->size(), c.names.size()) << c.place;
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const HospitalCandidate& candidate = (*ranked)[i];
      EXPECT_EQ(candidate.name, c.names[i]) << c.place << " #" << i;
      if (i > 0) {
        // Equal distances are allowed, because hospitals placed at the same ZIP point are equally
        // far away.
        EXPECT_LE((*ranked)[i - 1].distance_miles, candidate.distance_miles) << c.place;
      }
      EXPECT_EQ(candidate.disclaimer, "Confirm ER hours & drive time locally") << c.place;
      EXPECT_EQ(candidate.coverage,
                (HospitalCoverage{
                    .cms_er_count = 4456,
                    .geocoded_er_count = 4330,
                    .unmatched_address_count = 126,
                    .notice = "Ranked among geocoded CMS ERs. Confirm eligibility for VA and "
                              "pediatric facilities, and check for closer facilities.",
                }))
          << c.place;
    }
    // The expected distances are written to three or four decimals, so the tolerance is half a
    // unit of the third one, much wider than in the fixture tests.
    EXPECT_NEAR(ranked->front().distance_miles, c.nearest_miles, 0.0005) << c.place;
  }
}

TEST(BuiltInHospitals, CountBeyondTheTableGivesEveryHospital) {
  struct Case {
    std::uint32_t count;
    std::size_t size;
  };
  // The answer holds the smaller of the count and the table size: 5000 gives the 4330 records
  // there are.
  constexpr Case cases[] = {{0, 0}, {1, 1}, {5000, 4330}};
  for (const Case& c : cases) {
    // This point lies on the limits of both coordinates and must be accepted.
    const auto ranked = find_nearest_hospitals(90.0, -180.0, c.count);
    ASSERT_TRUE(ranked) << c.count << ": " << to_string(ranked.error());
    EXPECT_EQ(ranked->size(), c.size) << c.count;
  }
}

TEST(StudioZone, LimitsAreInclusiveAndLosAngelesComesFirst) {
  struct Case {
    double los_angeles, new_york;
    StudioZone zone;
  };
  // nextafter gives the first double above a limit, so these cases show that the limit itself is
  // inside and the very next value is not. Just over 50 miles from Los Angeles, the 25.0 beside it
  // still falls in the New York zone. The last row fits both zones at once, which no real point
  // could do, and shows that Los Angeles is tested first.
  const Case cases[] = {
      {0.0, 2452.8, StudioZone::LosAngelesThirtyMile},
      {30.0, 2452.8, StudioZone::LosAngelesThirtyMile},
      {std::nextafter(30.0, 31.0), 2452.8, StudioZone::LosAngelesSecondary},
      {50.0, 2452.8, StudioZone::LosAngelesSecondary},
      {std::nextafter(50.0, 51.0), 25.0, StudioZone::NewYorkTwentyFiveMile},
      {2452.8, std::nextafter(25.0, 26.0), StudioZone::Outside},
      {10.0, 10.0, StudioZone::LosAngelesThirtyMile},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(studio_zone(c.los_angeles, c.new_york), c.zone)
        << c.los_angeles << " / " << c.new_york;
  }
}

TEST(StudioZone, PlacesAroundTheTwoCentres) {
  // Points due north of the Los Angeles centre at 40 and 60 miles, and
  // lower Manhattan; distances from an independent haversine script.
  struct Case {
    std::string_view place;
    double latitude, longitude;
    StudioZone zone;
    double los_angeles, new_york;
  };
  // A degree of latitude is about 69.0934 miles on this sphere, so 40 miles is about 0.578926
  // degrees, and 34.0762 plus that gives the 34.655126 used here. The point 60 miles out is past
  // the secondary limit and far from New York, so it falls outside.
  const Case cases[] = {
      {"the Los Angeles centre", 34.0762, -118.3766, StudioZone::LosAngelesThirtyMile, 0.0,
       2452.839812144955},
      {"40 miles north", 34.65512633751959, -118.3766, StudioZone::LosAngelesSecondary, 40.0,
       2436.7066751449615},
      {"60 miles north", 34.944589506279385, -118.3766, StudioZone::Outside, 60.0,
       2428.8199912813648},
      {"lower Manhattan", 40.7128, -74.0060, StudioZone::NewYorkTwentyFiveMile, 2451.8317246662155,
       4.0172138726328095},
  };
  for (const Case& c : cases) {
    const auto result = check_studio_zone(c.latitude, c.longitude);
    ASSERT_TRUE(result) << c.place;
    EXPECT_EQ(result->zone, c.zone) << c.place;
    // The distances are checked as well as the zone, since a zone alone would hide an error that
    // stays within its limits.
    EXPECT_NEAR(result->los_angeles_distance_miles, c.los_angeles, 1e-9) << c.place;
    EXPECT_NEAR(result->new_york_distance_miles, c.new_york, 1e-9) << c.place;
  }
  EXPECT_EQ(json::to_text(*check_studio_zone(34.0762, -118.3766)),
            R"({"zone":"los_angeles_thirty_mile","los_angeles_distance_miles":0.0,)"
            R"("new_york_distance_miles":2452.839812144955})");
  // Each coordinate is refused on its own while the other is valid, once above its upper limit and
  // once below its lower one.
  EXPECT_EQ(check_studio_zone(91.0, 0.0).error(), GeoError::Coordinates);
  EXPECT_EQ(check_studio_zone(0.0, -181.0).error(), GeoError::Coordinates);
  EXPECT_EQ(to_string(GeoError::Coordinates),
            "Latitude and longitude must be valid coordinates in degrees.");
}

}  // namespace
}  // namespace kelvo
