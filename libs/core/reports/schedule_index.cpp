/*
 * Keeps maps from id to list position in step with the snapshot's vectors, so a record is reached
 * by one map lookup and then one subscript. The constructor scans the lists once; after that put
 * and put_tag write the record and the maps together, while find and the set getters only read.
 * Positions are plain offsets, so adding, removing or reordering records behind the index's back
 * leaves them pointing at the wrong ones. The relations between tags, scenes and strips are kept
 * apart from the positions and need no change when a record merely moves within its list.
 */
#include "core/reports/schedule_index.hpp"

#include "core/reports/relation.hpp"
#include "core/reports/remove_moving_last.hpp"

#include <tuple>
#include <type_traits>
#include <variant>

namespace kelvo::reports {
namespace {

// try_emplace leaves an existing entry alone, so if an id did repeat, the first record in the list
// would be the one found.
template <class T>
void index(const json::Keyed<T>& list, text::TextMap<std::size_t>& at) {
  for (std::size_t i = 0; i < list.size(); ++i) at.try_emplace(list[i].first, i);
}

}  // namespace

ScheduleIndex::ScheduleIndex(ProjectSnapshot& snapshot) : snapshot_(&snapshot) {
  index(snapshot.scenes, scenes_);
  index(snapshot.elements, elements_);
  index(snapshot.strips, strips_);
  index(snapshot.shoot_days, days_);
  index(snapshot.shots, shots_);
  index(snapshot.people, people_);
  // A tag has no id of its own, so its position is kept under the pair of scene and element; the
  // two sets hold the same link read from either end.
  for (std::size_t i = 0; i < snapshot.tags.size(); ++i) {
    const SceneTag& tag = snapshot.tags[i];
    tags_.try_emplace({tag.scene_id, tag.element_id}, i);
    tagging_[tag.element_id].insert(tag.scene_id);
    tagged_[tag.scene_id].insert(tag.element_id);
  }
  for (const auto& [id, strip] : snapshot.strips) relate_strip(id, strip, true);
}

// std::tie returns references, so the bindings in find and put name the real list and map, not
// copies. Self is deduced as const for find, which makes the map const there; the list is reached
// through the pointer and stays mutable either way.
template <class T, class Self>
auto ScheduleIndex::list_of(Self& self) {
  ProjectSnapshot& snapshot = *self.snapshot_;
  if constexpr (std::is_same_v<T, Scene>) {
    return std::tie(snapshot.scenes, self.scenes_);
  } else if constexpr (std::is_same_v<T, Element>) {
    return std::tie(snapshot.elements, self.elements_);
  } else if constexpr (std::is_same_v<T, StripItem>) {
    return std::tie(snapshot.strips, self.strips_);
  } else if constexpr (std::is_same_v<T, ShootDay>) {
    return std::tie(snapshot.shoot_days, self.days_);
  } else if constexpr (std::is_same_v<T, Shot>) {
    return std::tie(snapshot.shots, self.shots_);
  } else {
    static_assert(std::is_same_v<T, Person>);
    return std::tie(snapshot.people, self.people_);
  }
}

template <class T>
const T* ScheduleIndex::find(std::string_view id) const {
  const auto [list, at] = list_of<T>(*this);
  const auto found = at.find(id);
  // The pointer goes into the list itself, so use it before the next put of that type, which may
  // move or replace the record.
  return found == at.end() ? nullptr : &list[found->second].second;
}

template <class T>
void ScheduleIndex::put(const std::string& id, std::optional<T> stored) {
  // The kept strip must be read before the list changes, as it alone tells which scene the strip
  // stood for. When t2 goes from s1 to s2, it is withdrawn from s1 first and then added to s2;
  // with an unchanged scene the second call restores what the first took away.
  if constexpr (std::is_same_v<T, StripItem>) {
    if (const StripItem* kept = find<StripItem>(id)) relate_strip(id, *kept, false);
    if (stored) relate_strip(id, *stored, true);
  }
  auto [list, at] = list_of<T>(*this);
  const auto found = at.find(id);
  if (found == at.end()) {
    if (!stored) return;
    // The size before the append is the position the new record is about to get.
    at.emplace(id, list.size());
    list.emplace_back(id, std::move(*stored));
  } else if (stored) {
    list[found->second].second = std::move(*stored);
  } else {
    // The moved record's map entry is pointed at the gap: removing position 1 of 4 brings record 3
    // there, and its entry changes from 3 to 1. That entry already exists, so nothing is inserted
    // while `found` is in use, and the removed id's own entry goes last because it supplies the
    // position.
    remove_moving_last(
        found->second, [&](std::size_t position) { at[list[position].first] = position; }, list);
    at.erase(found);
  }
}

// The template bodies are in this source file, so other files can link only to the types listed
// here. A new record type needs a branch in list_of and a find and put line below.
template const Scene* ScheduleIndex::find<Scene>(std::string_view) const;
template const Element* ScheduleIndex::find<Element>(std::string_view) const;
template const StripItem* ScheduleIndex::find<StripItem>(std::string_view) const;
template const ShootDay* ScheduleIndex::find<ShootDay>(std::string_view) const;
template const Shot* ScheduleIndex::find<Shot>(std::string_view) const;
template const Person* ScheduleIndex::find<Person>(std::string_view) const;
template void ScheduleIndex::put<Scene>(const std::string&, std::optional<Scene>);
template void ScheduleIndex::put<Element>(const std::string&, std::optional<Element>);
template void ScheduleIndex::put<StripItem>(const std::string&, std::optional<StripItem>);
template void ScheduleIndex::put<ShootDay>(const std::string&, std::optional<ShootDay>);
template void ScheduleIndex::put<Shot>(const std::string&, std::optional<Shot>);
template void ScheduleIndex::put<Person>(const std::string&, std::optional<Person>);

void ScheduleIndex::put_tag(const std::string& scene_id, const std::string& element_id,
                            std::optional<Tag> stored) {
  std::vector<SceneTag>& tags = snapshot_->tags;
  const auto found = tags_.find({scene_id, element_id});
  // Both directions take the same flag, so tagging_ and tagged_ stay mirror images of each other.
  relate(tagging_, element_id, scene_id, stored.has_value());
  relate(tagged_, scene_id, element_id, stored.has_value());
  if (found == tags_.end()) {
    if (!stored) return;
    tags_.emplace(std::pair{scene_id, element_id}, tags.size());
    tags.push_back({.scene_id = scene_id, .element_id = element_id, .tag = std::move(*stored)});
  } else if (stored) {
    tags[found->second].tag = std::move(*stored);
  } else {
    // The key is rebuilt from the moved tag's own two ids, which is why it can be looked up only
    // once the tag sits at `position`.
    const auto moved = [&](std::size_t position) {
      tags_[{tags[position].scene_id, tags[position].element_id}] = position;
    };
    remove_moving_last(found->second, moved, tags);
    tags_.erase(found);
  }
}

const std::set<std::string>& ScheduleIndex::scenes_tagging(std::string_view element_id) const {
  return related(tagging_, element_id);
}

const std::set<std::string>& ScheduleIndex::elements_tagged(std::string_view scene_id) const {
  return related(tagged_, scene_id);
}

const std::set<std::string>& ScheduleIndex::strips_of(std::string_view scene_id) const {
  return related(scene_strips_, scene_id);
}

// Strips of other kinds are ignored. The day is not looked at, so strips in the boneyard are
// related too and a caller that wants days must test day_id itself.
void ScheduleIndex::relate_strip(const std::string& id, const StripItem& strip, bool related) {
  if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
    relate(scene_strips_, scene->scene_id, id, related);
  }
}

}  // namespace kelvo::reports
