// Who each shoot day's latest call sheet calls, and on which days each
// person is called: what a person's work dates need of the call sheets
// without walking every day and every sheet. The latest sheet of a day is
// its highest version (versions are unique within a day as a bundle stores
// them; between equal versions the greater sheet id counts). Day ids are
// taken from the sheets unchecked: a day the production does not hold is
// for the caller to skip. Holds its own copy of what it needs, so it
// borrows nothing. Not thread safe while changed; const use from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/production/call_sheet.hpp"
#include "core/reports/relation.hpp"
#include "core/text/text_map.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::reports {

class CrewCalls {
 public:
  explicit CrewCalls(const json::Keyed<CallSheet>& call_sheets);

  // The people the latest sheet of a day calls; empty for a day without sheets.
  [[nodiscard]] const std::set<std::string>& called_on(std::string_view shoot_day_id) const;

  // The days whose latest sheet calls a person; empty for anyone not called.
  [[nodiscard]] const std::set<std::string>& days_calling(std::string_view person_id) const;

  // Takes `stored` (none: removed) as the sheet under `id` and returns the
  // people called or no longer called on a day by it: those whose work
  // dates may have moved.
  [[nodiscard]] std::set<std::string> put(const std::string& id, const CallSheet* stored);

 private:
  struct Sheet {
    std::string shoot_day_id = {};
    std::uint32_t version = 0;
    std::set<std::string> called = {};
  };
  using Versions = std::set<std::pair<std::uint32_t, std::string>>;  // version, sheet id

  // Takes the calls of the day's latest sheet as it now stands, adding to
  // `moved` whom that calls or no longer calls.
  void settle_day(const std::string& shoot_day_id, std::set<std::string>& moved);

  text::TextMap<Sheet> sheets_;                            // by sheet id
  std::map<std::string, Versions, std::less<>> versions_;  // by day
  Relation called_;                                        // by day: whom its latest sheet calls
  Relation days_;                                          // by person: the days calling them
};

}  // namespace kelvo::reports
