// A one-to-many relation between ids kept as a map of sets, with no empty
// set left standing: the shape the report indexes keep their look-ups in.
// Plain values; not thread safe while changed.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::reports {

using Relation = std::map<std::string, std::set<std::string>, std::less<>>;

// The values related to `key`; empty when none.
[[nodiscard]] inline const std::set<std::string>& related(const Relation& relation,
                                                          std::string_view key) {
  static const std::set<std::string> none;
  const auto found = relation.find(key);
  return found == relation.end() ? none : found->second;
}

// Relates `value` to `key`, or no longer when `related` is false.
inline void relate(Relation& relation, const std::string& key, const std::string& value,
                   bool related) {
  if (related) {
    relation[key].insert(value);
    return;
  }
  const auto found = relation.find(key);
  if (found == relation.end()) return;
  found->second.erase(value);
  if (found->second.empty()) relation.erase(found);
}

}  // namespace kelvo::reports
