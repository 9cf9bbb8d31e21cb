// The location release of one location: its record and the dates of the
// shoot days that use it (own location, call sheet's second location or a
// scene's), ascending, each once.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/production/location.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/project/paperwork/header.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf::paperwork {

struct LocationRelease {
  Header header = {};
  Location location = {};
  std::vector<std::string> dates = {};
};

// Data "location {id} was not found" for an id no location has.
[[nodiscard]] std::expected<LocationRelease, PdfError> location_release_view(
    const Project& project, std::string_view location_id);

}  // namespace kelvo::pdf::paperwork

template <>
struct kelvo::json::Describe<kelvo::pdf::paperwork::LocationRelease> {
  static constexpr std::string_view name = "LocationReleaseView";
  static constexpr std::string_view module = "kelvo_pdf::project::paperwork";
  static constexpr auto fields = std::tuple{
      field("header", &pdf::paperwork::LocationRelease::header),
      field("location", &pdf::paperwork::LocationRelease::location),
      field("dates", &pdf::paperwork::LocationRelease::dates),
  };
};
