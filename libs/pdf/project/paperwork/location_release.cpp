/*
 * Works in two steps: the view gathers the location's record and shoot dates from the project,
 * then the builder hands that result, value or error, to print_view. An unknown id ends the first
 * step before any date is gathered.
 */
#include "pdf/project/paperwork/location_release.hpp"

#include "pdf/project/dates.hpp"
#include "pdf/project/printed_view.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace kelvo::pdf {
namespace paperwork {

std::expected<LocationRelease, PdfError> location_release_view(const Project& project,
                                                               std::string_view location_id) {
  const ProjectSnapshot& snapshot = project.snapshot();
  const Location* location = json::find_keyed<Location>(snapshot.locations, location_id);
  if (location == nullptr)
    return std::unexpected(data_error(fmt::format("location {} was not found", location_id)));

  // The set both sorts the dates and drops repeats, so two shoot days on March 5 give one printed
  // date.
  std::set<Date> dates;
  for (const auto& [day_id, day] : project.days()) {
    const auto used = snapshot.shoot_day_locations(day_id);
    // Matches by pointer, not by content, so a different location with identical fields does not
    // count as used.
    if (std::ranges::find(used, location) != used.end()) dates.insert(day->date);
  }
  LocationRelease view{.header = paperwork_header(project), .location = *location};
  for (const Date& day : dates) view.dates.push_back(date(day));
  return view;
}

}  // namespace paperwork

namespace builders {

std::expected<Bytes, PdfError> location_release(const Project& project,
                                                const request::LocationRelease& request,
                                                const Printing& printing) {
  return print_view(project, printing,
                    paperwork::location_release_view(project, request.location_id));
}

}  // namespace builders
}  // namespace kelvo::pdf
