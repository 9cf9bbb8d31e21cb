// The references a deletion must not leave dangling. One table names, for
// each record that others point at, every place of the project that can
// hold its id (a column, a JSON array, the keys of a JSON object) and the
// refusal that place gives. Rows<T>::put runs it before every delete it
// makes, so the check holds in every mode: editing, undoing and redoing.
// Table, column and path names are our own constants; the ids are bound.
// The guards over call sheets and people look the id up in the connection's
// reference index (guard_index.hpp) instead of reading every row.
// One thread at a time, like the connection.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::rows::guards {

// Refuses to delete row `id` of `table` while anything of the project still
// names it; the first reference found gives the refusal, in this order:
// - "scenes": Refusal::SceneOnBoards (a board item lists the scene or links
//   to it), Refusal::SceneOnAlternates;
// - "shoot_days": Refusal::ShootDayOnAlternates;
// - "elements": LinkedCallSheetId { id } (a call sheet's cast or background
//   calls), Refusal::CastElementOnPeople;
// - "people": LinkedCallSheetId { id } (a call sheet's crew calls);
// - "locations": LinkedCallSheetId { id } (a call sheet's second location);
// - "assets": Refusal::ImageOnBoards, Refusal::ContinuityPhotoOnTakes,
//   Refusal::ScoutPhotoOnLocations, Refusal::ScoutPhotoPositioned (a scout
//   photo position in the project settings).
// Any other table has nothing pointing at it and always passes.
[[nodiscard]] Status ensure_unreferenced(sqlite::Connection& connection,
                                         std::string_view project_id, std::string_view table,
                                         std::string_view id);

}  // namespace kelvo::store::rows::guards
