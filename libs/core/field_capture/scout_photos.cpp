#include "core/field_capture/scout_photos.hpp"

#include "core/json/json.hpp"

#include <algorithm>

namespace kelvo {
namespace {

bool holds_object_or_nothing(const json::Value* value) {
  return value == nullptr || value->is_null() || value->is_object();
}

// The object under `key`, made (over an absent or null value) when asked to.
json::Value::Object* object_at(json::Value::Object& parent, std::string_view key, bool create) {
  auto found = parent.find(key);
  if (found == parent.end() || found->second.is_null()) {
    if (!create) return nullptr;
    found = parent.insert_or_assign(std::string(key), json::Value(json::Value::Object{})).first;
  }
  return &found->second.as_object();
}

void erase_if_empty(json::Value::Object& parent, std::string_view key) {
  const auto found = parent.find(key);
  if (found != parent.end() && found->second.is_object() && found->second.as_object().empty()) {
    parent.erase(found);
  }
}

}  // namespace

std::string_view to_string(ScoutPhotoError error) {
  switch (error) {
    case ScoutPhotoError::SettingsNotAnObject:
      return "Project settings cannot store scout photos.";
  }
  return "Project settings cannot store scout photos.";
}

std::expected<ScoutPhotoChange, ScoutPhotoError> set_scout_photo(
    json::Value& settings, std::vector<std::string>& scout_asset_ids, std::string_view location_id,
    std::string_view asset_id, const std::optional<ScoutPhoto>& photo) {
  if (!holds_object_or_nothing(&settings)) {
    return std::unexpected(ScoutPhotoError::SettingsNotAnObject);
  }
  const json::Value* photos = settings.find(scout_photos_key);
  const json::Value* location = photos != nullptr ? photos->find(location_id) : nullptr;
  if (!holds_object_or_nothing(photos) || !holds_object_or_nothing(location)) {
    return std::unexpected(ScoutPhotoError::SettingsNotAnObject);
  }

  ScoutPhotoChange change{.settings_were_null = settings.is_null()};
  const auto listed = std::find(scout_asset_ids.begin(), scout_asset_ids.end(), asset_id);
  change.asset_was_listed = listed != scout_asset_ids.end();
  if (location != nullptr && location->is_object()) {
    if (const json::Value* entry = location->find(asset_id)) change.earlier_entry = *entry;
  }

  if (photo) {
    if (settings.is_null()) settings = json::Value(json::Value::Object{});
    json::Value::Object& by_location = *object_at(settings.as_object(), scout_photos_key, true);
    json::Value::Object& by_asset = *object_at(by_location, location_id, true);
    by_asset.insert_or_assign(std::string(asset_id), json::to_value(*photo));
    if (!change.asset_was_listed) scout_asset_ids.emplace_back(asset_id);
    return change;
  }

  if (settings.is_object()) {
    json::Value::Object& root = settings.as_object();
    if (json::Value::Object* by_location = object_at(root, scout_photos_key, false)) {
      if (json::Value::Object* by_asset = object_at(*by_location, location_id, false)) {
        by_asset->erase(std::string(asset_id));
        erase_if_empty(*by_location, location_id);
      }
      erase_if_empty(root, scout_photos_key);
    }
  }
  std::erase(scout_asset_ids, std::string(asset_id));
  return change;
}

bool remove_location_scout_photos(json::Value& settings, std::string_view location_id) {
  if (!settings.is_object()) return false;
  json::Value::Object& root = settings.as_object();
  const auto photos = root.find(scout_photos_key);
  if (photos == root.end() || !photos->second.is_object()) return false;
  json::Value::Object& by_location = photos->second.as_object();
  const auto entry = by_location.find(location_id);
  if (entry == by_location.end()) return false;
  by_location.erase(entry);
  erase_if_empty(root, scout_photos_key);
  return true;
}

}  // namespace kelvo
