// The heading every paperwork form starts with: the production, its
// company and office contact, the currency and the active revision.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/reports/schedule.hpp"

#include <string>

namespace kelvo::pdf {

class Project;

namespace paperwork {

struct Header {
  std::string production = {};
  std::string company = {};
  std::string office_address = {};
  std::string office_phone = {};
  std::string currency = {};
  reports::Revision revision = {};
};

[[nodiscard]] Header paperwork_header(const Project& project);

}  // namespace paperwork
}  // namespace kelvo::pdf

template <>
struct kelvo::json::Describe<kelvo::pdf::paperwork::Header> {
  static constexpr std::string_view name = "Header";
  static constexpr std::string_view module = "kelvo_pdf::project::paperwork";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::paperwork::Header::production),
      field("company", &pdf::paperwork::Header::company),
      field("office_address", &pdf::paperwork::Header::office_address),
      field("office_phone", &pdf::paperwork::Header::office_phone),
      field("currency", &pdf::paperwork::Header::currency),
      field("revision", &pdf::paperwork::Header::revision),
  };
};
