/*
 * Collects the production, office, currency and revision details that head a paperwork document,
 * all from the project's own snapshot.
 */
#include "pdf/project/paperwork/header.hpp"

#include "core/production_settings/office_contact.hpp"
#include "core/production_settings/project_defaults.hpp"
#include "pdf/project/project.hpp"

namespace kelvo::pdf::paperwork {

Header paperwork_header(const Project& project) {
  const ProjectInfo& info = project.snapshot().project;
  // A local copy, so moving its strings out below leaves the project untouched.
  OfficeContact office = office_contact(info);
  return {.production = info.title,
          .company = info.prodco,
          .office_address = std::move(office.address),
          .office_phone = std::move(office.phone),
          .currency = project_defaults(info).currency,
          .revision = project.revision()};
}

}  // namespace kelvo::pdf::paperwork
