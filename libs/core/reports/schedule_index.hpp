// A snapshot's scenes, elements, strips, shoot days, shots, people and tags
// by id, with the scenes that tag each element and the strips that stand
// for each scene: what the day marks of a few elements and the work dates
// of a few people need without walking every list. The snapshot's lists
// change through the index so the two stay together; a removal moves the
// list's last record into the gap, so list order then means nothing. Ids
// are taken as unique within each list, as a bundle stores them. Borrows
// the snapshot, which must outlive it.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "core/text/text_map.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::reports {

class ScheduleIndex {
 public:
  explicit ScheduleIndex(ProjectSnapshot& snapshot);

  // T is Scene, Element, StripItem, ShootDay, Shot or Person.
  template <class T>
  [[nodiscard]] const T* find(std::string_view id) const;
  // Puts `stored` under `id` in place of the kept record; none removes it.
  template <class T>
  void put(const std::string& id, std::optional<T> stored);

  void put_tag(const std::string& scene_id, const std::string& element_id,
               std::optional<Tag> stored);

  // The scenes tagged with an element, the elements tagged on a scene and
  // the scene strips of a scene.
  [[nodiscard]] const std::set<std::string>& scenes_tagging(std::string_view element_id) const;
  [[nodiscard]] const std::set<std::string>& elements_tagged(std::string_view scene_id) const;
  [[nodiscard]] const std::set<std::string>& strips_of(std::string_view scene_id) const;

 private:
  using Positions = text::TextMap<std::size_t>;
  // The snapshot's list of T and the positions in it.
  template <class T, class Self>
  [[nodiscard]] static auto list_of(Self& self);
  void relate_strip(const std::string& id, const StripItem& strip, bool related);

  ProjectSnapshot* snapshot_;
  Positions scenes_, elements_, strips_, days_, shots_, people_;
  std::map<std::pair<std::string, std::string>, std::size_t> tags_;
  std::map<std::string, std::set<std::string>, std::less<>> tagging_;       // by element
  std::map<std::string, std::set<std::string>, std::less<>> tagged_;        // by scene
  std::map<std::string, std::set<std::string>, std::less<>> scene_strips_;  // by scene
};

}  // namespace kelvo::reports
