#include "core/production_settings/office_contact.hpp"

#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"

namespace kelvo {

OfficeContact office_contact(const json::Value& settings) {
  if (const json::Value* stored = setting(settings, "office_contact");
      stored != nullptr && (stored->is_object() || stored->is_array())) {
    if (auto contact = json::from_value<OfficeContact>(*stored)) return *std::move(contact);
  }
  if (const json::Value* office = setting(settings, "office");
      office != nullptr && office->is_string()) {
    return {.address = office->as_string()};
  }
  return {};
}

OfficeContact office_contact(const ProjectInfo& info) { return office_contact(info.settings); }

bool set_office_contact(ProjectDetails& details, const OfficeContact& contact) {
  return set_setting(details.settings, "office_contact", json::to_value(contact));
}

}  // namespace kelvo
