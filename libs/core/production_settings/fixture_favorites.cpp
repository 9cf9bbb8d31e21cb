#include "core/production_settings/fixture_favorites.hpp"

#include "core/production_settings/settings.hpp"

namespace kelvo {

std::set<std::string> fixture_favorites(const json::Value& settings) {
  std::set<std::string> ids;
  const json::Value* stored = setting(settings, "fixture_favorites");
  if (stored == nullptr || !stored->is_array()) return ids;
  for (const json::Value& element : stored->as_array()) {
    if (element.is_string()) ids.insert(element.as_string());
  }
  return ids;
}

std::set<std::string> fixture_favorites(const ProjectInfo& info) {
  return fixture_favorites(info.settings);
}

bool set_fixture_favorites(ProjectDetails& details, const std::set<std::string>& ids) {
  return set_setting(details.settings, "fixture_favorites",
                     json::Value::Array(ids.begin(), ids.end()));
}

}  // namespace kelvo
