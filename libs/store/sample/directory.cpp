/*
 * Builds the location and person commands by walking the content tables in row order and appending
 * to the caller's list. Most fields are copied from the row; the constants below supply those that
 * are the same for all rows. Phone, mail and pay are derived, the phone from the row's position
 * and the mail from the person's id.
 */
#include "store/sample/directory.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvo::store::sample {
namespace {

constexpr std::string_view hospital_hours = "Open 24 hours";
// Minutes relative to UTC: -300 is five hours behind.
constexpr std::int16_t utc_offset_minutes = -300;
constexpr std::uint32_t first_extension = 101;
constexpr std::string_view person_prefix = "crew-";
constexpr std::string_view rate_unit = "day, 12 h";
constexpr std::int64_t cents_per_dollar = 100;
// Dereferenced straight after parsing in append_crew, so it must stay a date that parse_date
// accepts.
constexpr std::string_view deal_memo_date = "2027-08-23";

// Drops everything up to and including the prefix: in crew-ivy it is found at 0 and is five
// characters long, which leaves ivy. An id without the prefix is used whole.
std::string mailbox_of(std::string_view person_id) {
  const std::size_t at = person_id.find(person_prefix);
  return std::string(at == std::string_view::npos ? person_id
                                                  : person_id.substr(at + person_prefix.size()));
}

}  // namespace

std::string location_name(std::span<const LocationRow> locations, std::string_view id) {
  // A linear scan in which the first row with the id wins.
  const auto row = std::find_if(locations.begin(), locations.end(),
                                [&](const LocationRow& l) { return l.id == id; });
  return row == locations.end() ? std::string() : row->name;
}

void append_locations(std::vector<Command>& commands, std::span<const LocationRow> locations) {
  for (const LocationRow& row : locations) {
    commands.emplace_back(
        command::SetLocation{.id = row.id,
                             .value = Location{.name = row.name,
                                               .address = row.address,
                                               .lat = row.lat,
                                               .lng = row.lng,
                                               .parking_notes = row.parking,
                                               .basecamp = row.basecamp,
                                               .hospital_name = row.hospital_name,
                                               .hospital_address = row.hospital_address,
                                               .hospital_phone = row.hospital_phone,
                                               .hospital_hours = std::string(hospital_hours),
                                               .hospital_drive_minutes = row.drive_minutes,
                                               .utc_offset_minutes = utc_offset_minutes,
                                               .permit_notes = row.permit_notes}});
  }
}

void append_crew(std::vector<Command>& commands, std::span<const CrewRow> crew,
                 const ProjectHeader& header) {
  // The index feeds the phone extension, so the order of the rows matters: inserting one shifts
  // the number of each person after it. Extensions keep three digits up to index 898, which gives
  // 999.
  for (std::size_t n = 0; n < crew.size(); ++n) {
    const CrewRow& row = crew[n];
    // Decides rate and unit together, so a person has both or neither. A day rate of 650 becomes
    // 65000 cents; zero or less leaves both empty.
    const bool paid = row.day_rate > 0;
    commands.emplace_back(command::SetPerson{
        .id = row.person_id,
        .value = Person{
            .name = row.name,
            .dept = row.department,
            .role = row.role,
            .phone = fmt::format("{}{}", header.crew_phone_prefix, first_extension + n),
            .email = fmt::format("{}@{}", mailbox_of(row.person_id), header.mail_domain),
            .deal_memo_date = *parse_date(deal_memo_date),
            .rate_cents =
                paid ? std::optional<std::int64_t>(row.day_rate * cents_per_dollar) : std::nullopt,
            .rate_unit = paid ? std::optional<std::string>(rate_unit) : std::nullopt,
        }});
  }
}

}  // namespace kelvo::store::sample
