// Where scout photo positions live: the project settings object holds them
// under "field_scout_photos", by location id and then asset id, each as a
// photo's JSON object. Storing one also lists the asset among the location's
// scout photos; removing one takes it off the list and drops enclosing
// objects that become empty.
//
// An entry already stored is never read with the photo reader before it is
// replaced or removed: an entry written by another version, or damaged, must
// not lock the user out of correcting it. The earlier entry is handed back as
// it was, so the change can still be undone exactly.
// Pure functions on values the caller owns: safe from any thread.
#pragma once

#include "core/field_capture/dpr_patch.hpp"
#include "core/json/value.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The settings key of the photo positions.
inline constexpr std::string_view scout_photos_key = "field_scout_photos";

enum class ScoutPhotoError : std::uint8_t {
  SettingsNotAnObject,  // the settings, the photos or the location's entry hold something else
};

// The sentence shown for the error.
[[nodiscard]] std::string_view to_string(ScoutPhotoError error);

// What was there before a change, for its inverse.
struct ScoutPhotoChange {
  std::optional<json::Value> earlier_entry = {};  // the stored entry as it was, readable or not
  bool asset_was_listed = false;                  // among the location's scout photos
  bool settings_were_null = false;
  friend bool operator==(const ScoutPhotoChange&, const ScoutPhotoChange&) = default;
};

// Sets (with a photo) or removes (without) the entry of `asset_id` under
// `location_id` in `settings`, null counting as an empty object, and keeps
// `scout_asset_ids` in step. Fails, changing nothing, when the settings, the
// photos value or the location's value is present but neither null nor an
// object.
[[nodiscard]] std::expected<ScoutPhotoChange, ScoutPhotoError> set_scout_photo(
    json::Value& settings, std::vector<std::string>& scout_asset_ids, std::string_view location_id,
    std::string_view asset_id, const std::optional<ScoutPhoto>& photo);

// Drops every photo entry of `location_id`, and "field_scout_photos" when it
// is left empty, so a deleted location leaves nothing behind. True when
// something was removed; settings of any other shape stay as they are.
[[nodiscard]] bool remove_location_scout_photos(json::Value& settings,
                                                std::string_view location_id);

}  // namespace kelvo
