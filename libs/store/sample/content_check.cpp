/*
 * Checks the sample's content against fixed totals, vocabularies and cross-references, and returns
 * one sentence for each rule that is broken. content_problems runs the check functions in turn
 * over the same input, and they add to one shared Problems list. A failed expectation does not
 * stop the run, so later steps must cope with content that earlier ones have already reported;
 * hence the bounds and null tests inside many conditions. Besides comparing tables with each
 * other, the checks run the sample's own tagging, day clock and overhead code and judge the
 * results.
 */
#include "store/sample/content_check.hpp"

#include "core/json/json.hpp"
#include "store/sample/breakdown.hpp"
#include "store/sample/call_sheets.hpp"
#include "store/sample/ids.hpp"
#include "store/sample/overheads.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <map>
#include <set>

namespace kelvo::store::sample {
namespace {

// Both the screenplay's scenes and the scene-extras rows are held to this number, which keeps row
// n and scene n paired.
constexpr std::size_t scene_count = 88;
// Eighths of a page, summed over the scenes: 730 is 91 pages and 2 eighths.
constexpr std::uint32_t total_eighths = 730;
constexpr std::uint32_t shortest_eighths = 2;
constexpr std::uint32_t longest_eighths = 20;
constexpr std::size_t fewest_blocks = 3;
constexpr std::size_t most_blocks = 67;
constexpr std::size_t set_name_count = 45;
constexpr std::size_t cast_count = 36;
constexpr std::size_t cast_tag_count = 328;
// Counts cast tags as well, so 594 - 328 = 266 come from the other elements. Adding a scene to any
// row's scene list can move these totals.
constexpr std::size_t tag_count = 594;
constexpr std::uint32_t shortest_estimate = 15;
constexpr std::uint32_t longest_estimate = 190;
constexpr std::size_t location_count = 14;
constexpr std::uint32_t nearest_hospital = 6;
constexpr std::uint32_t farthest_hospital = 14;
constexpr std::size_t crew_count = 35;
constexpr std::size_t unpaid_crew = 4;
constexpr std::size_t crew_with_work_days = 8;
constexpr std::size_t most_work_days = 8;
constexpr std::size_t board_pictures = 6;
constexpr std::size_t board_colors = 4;
constexpr std::size_t board_scenes = 4;
// Searched for anywhere in a phone number. The numbers 555-0100 to 555-0199 are set aside for
// fictional use, so the sample shows nobody's real number.
constexpr std::string_view reserved_phone = "555-01";
constexpr std::string_view reserved_phone_prefix = "555-0";  // extensions 101 to 135 follow
// The top-level domain .example is reserved for documentation, so mail to it reaches nobody.
constexpr std::string_view reserved_mail = ".example";
constexpr std::string_view office_location = "location-production-office";
constexpr std::string_view grip_box_line = "grip-box";
constexpr std::string_view safety_category = "Safety";

// A stretch of consecutive rows that share one value; expect_runs lays a list of these end to end
// over a table.
struct Run {
  std::string_view value;
  std::size_t rows;
};

// Follows the order of the breakdown table, not one entry per category: "Special equipment" has a
// run of 7 and a later run of 1. The runs add up to 74 rows, and the table must have exactly that
// many.
constexpr Run element_runs[] = {
    {"Background", 7},
    {"Animals", 2},
    {"Vehicles", 12},
    {"Props", 20},
    {"Weapons", 2},
    {"Wardrobe", 6},
    {"Special equipment", 7},
    {"Special effects", 4},
    {"Music", 1},
    {"Visual effects", 1},
    {"Stunts", 2},
    {"Camera", 1},
    {"Sound", 1},
    {"Set dressing", 4},
    {"Special equipment", 1},
    {"Safety", 3},
};
// One entry per category, since check_breakdown takes the first match. A category new to
// element_runs needs a prefix here too, or its rows are reported.
constexpr std::pair<std::string_view, std::string_view> category_prefixes[] = {
    {"Background", "bg-"},
    {"Animals", "ani-"},
    {"Vehicles", "veh-"},
    {"Props", "prop-"},
    {"Weapons", "weapon-"},
    {"Wardrobe", "ward-"},
    {"Special equipment", "equip-"},
    {"Special effects", "sfx-"},
    {"Music", "music-"},
    {"Visual effects", "vfx-"},
    {"Stunts", "stunt-"},
    {"Camera", "camera-"},
    {"Sound", "sound-"},
    {"Set dressing", "dress-"},
    {"Safety", "safety-"},
};
// Adds up to 35 rows, which is also the length expect_runs demands of the crew table.
constexpr Run crew_runs[] = {
    {"Production", 8},
    {"Camera", 6},
    {"Grip and electric", 4},
    {"Sound", 2},
    {"Art", 2},
    {"Wardrobe", 1},
    {"Hair and makeup", 1},
    {"Locations", 1},
    {"Transport", 2},
    {"Safety and catering", 8},
};
// There are as many headings as scenes, and each scene must open with one, so when both rules hold
// no scene contains a second heading.
constexpr std::pair<BlockKind, std::size_t> block_totals[] = {
    {BlockKind::Heading, 88},   {BlockKind::Action, 312},        {BlockKind::Character, 833},
    {BlockKind::Dialogue, 833}, {BlockKind::Parenthetical, 184}, {BlockKind::Lyrics, 1},
};
// These totals add up to 88, as do the two below, so with the right scene count there is no room
// for a scene of any other time or place.
constexpr std::pair<TimeOfDay, std::size_t> time_of_day_totals[] = {
    {TimeOfDay::Night, 34}, {TimeOfDay::Dawn, 32},     {TimeOfDay::Day, 19},
    {TimeOfDay::Dusk, 2},   {TimeOfDay::MagicHour, 1},
};
constexpr std::pair<InteriorExterior, std::size_t> int_ext_totals[] = {
    {InteriorExterior::Interior, 55}, {InteriorExterior::Exterior, 33}};
// The estimates the first day's sheet is worked out with.
constexpr std::pair<std::uint32_t, std::uint32_t> pinned_estimates[] = {
    {1, 110}, {7, 120}, {23, 50}, {36, 65}, {40, 50}};
// Must stay ascending: it is compared element by element with a sorted list.
constexpr std::uint32_t safety_days[] = {2, 10, 11, 12};
// Days left out of this list are required to have no second location.
constexpr std::uint32_t second_location_days[] = {6, 7, 8, 9, 11, 12};
constexpr std::uint32_t days_ending_before_meal[] = {9, 13};
// In the order of the shot list's rows. The last character is the shot's letter and what stands
// before it is the scene number.
constexpr std::string_view shot_codes[] = {"1A",  "1B",  "1C",  "1D",  "1E",  "45A", "45B", "45C",
                                           "45D", "45E", "47A", "47B", "47C", "50A", "50B", "50C",
                                           "50D", "58A", "58B", "58C", "58D", "58E"};
constexpr std::string_view framings[] = {"Wide",     "Medium wide", "Medium",
                                         "Two-shot", "Close-up",    "Insert"};
constexpr std::string_view angles[] = {"High", "Eye level", "Low", "Ground"};
constexpr std::string_view movements[] = {"Locked", "Slow push", "Handheld", "Dolly",
                                          "Pan",    "Jib down",  "Track"};
constexpr std::string_view board_ids[] = {"board-flood-line", "board-basecamp", "board-wharf",
                                          "board-stage", "board-ferry"};

// A linear search by ==, for built-in arrays and containers alike; the value may be of another
// type than the elements as long as the two compare, such as a string against string_views.
template <class List, class Value>
bool holds(const List& list, const Value& value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Gathers the messages in the order the checks raise them.
class Problems {
 public:
  // The message is an ordinary argument and is built even when ok is true, so the expressions in
  // it must be valid in both cases; a pointer or index that only ok guards must not be used there.
  void expect(bool ok, std::string problem) {
    if (!ok) all_.push_back(std::move(problem));
  }
  // Walks the table once, with the row index running on from one group to the next: for runs of 7
  // and 2, rows 1 to 7 must have the first value and rows 8 and 9 the second. A row inserted early
  // shifts those after it, so a single mistake can produce several messages. The key should return
  // a view into the row, not into a temporary.
  template <class Rows, class Key>
  void expect_runs(const Rows& rows, Key key, std::span<const Run> runs, std::string_view table) {
    std::size_t at = 0;
    for (const Run& run : runs) {
      for (std::size_t i = 0; i < run.rows; ++i, ++at) {
        // The bounds test comes first, so a table that is too short yields a message for each
        // absent row instead of a read past its end.
        const bool ok = at < rows.size() && key(rows[at]) == run.value;
        expect(ok, fmt::format("{} row {} is not in the group \"{}\"", table, at + 1, run.value));
      }
    }
    expect(rows.size() == at, fmt::format("{} has {} rows, not {}", table, rows.size(), at));
  }
  // Moves the list out, so it is meant to be called once, after the last check.
  std::vector<std::string> take() { return std::move(all_); }

 private:
  std::vector<std::string> all_;
};

// Changes only a to z, whatever the locale; other bytes, including those of multi-byte UTF-8
// characters, are kept.
std::string ascii_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Accepts only the one canonical spelling of a list. "1 7 23" passes; "7 1" and "1 1" fail because
// numbers must rise, and an empty list fails as well.
bool valid_scene_list(std::string_view list) {
  std::uint32_t previous = 0;
  const std::vector<std::string> entries = list_entries(list);
  for (const std::string& entry : entries) {
    // Starting previous at 0 rules out scene 0, and converting the number back to text rules out
    // spellings such as "07".
    const auto number = scene_number(entry);
    if (!number || *number <= previous || std::to_string(*number) != entry) return false;
    previous = *number;
  }
  // Joining the entries again has to reproduce the input, which catches extra spaces that
  // splitting may have dropped.
  return !entries.empty() && list == fmt::format("{}", fmt::join(entries, " "));
}

// The length is tested first so that text[0] exists. "#1A2B3C" passes and "#1a2b3c" does not.
bool is_hex_color(std::string_view text) {
  return text.size() == 7 && text[0] == '#' &&
         std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// The cue's name without the extension in parentheses that it may carry.
std::string cue_name(std::string_view cue) {
  // Without " (" the search gives npos, and substr then keeps the whole cue: "NURSE (V.O.)" and
  // "NURSE" both give "NURSE".
  const std::size_t open = cue.find(" (");
  return std::string(cue.substr(0, open));
}

// Goes through the scenes once, testing each by itself and tallying kinds, times, places, sets and
// cues, then compares the tallies with the fixed totals.
void check_screenplay(Problems& p, const Script& script) {
  const auto& scenes = script.scenes;
  p.expect(scenes.size() == scene_count,
           fmt::format("the screenplay has {} scenes", scenes.size()));
  std::map<BlockKind, std::size_t> kinds;
  std::map<TimeOfDay, std::size_t> times;
  std::map<InteriorExterior, std::size_t> places;
  std::set<std::string> sets;
  std::uint32_t eighths = 0;
  std::vector<std::string> cues;
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const ScriptScene& s = scenes[i];
    const std::string label = fmt::format("screenplay scene {}", i + 1);
    p.expect(s.number == std::to_string(i + 1), label + " is not numbered in order");
    p.expect(s.length.eighths >= shortest_eighths && s.length.eighths <= longest_eighths &&
                 !s.length.manual,
             label + " has a length outside 2 to 20 eighths or a manual one");
    p.expect(!s.omitted && !s.revision_color, label + " is omitted or revised");
    p.expect(s.blocks.size() >= fewest_blocks && s.blocks.size() <= most_blocks,
             fmt::format("{} has {} blocks", label, s.blocks.size()));
    // The emptiness test must precede front(), because a scene without blocks is reported above
    // but still gets here.
    p.expect(!s.blocks.empty() && s.blocks.front().kind == BlockKind::Heading &&
                 s.blocks.front().text == s.heading,
             label + " does not open with its heading");
    for (std::size_t b = 0; b < s.blocks.size(); ++b) {
      const ScriptBlock& block = s.blocks[b];
      ++kinds[block.kind];
      // Only the very first block of the script carries a page start, and it must be a Break; any
      // other block must have none.
      const bool breaks = i == 0 && b == 0;
      p.expect(block.revisions.empty() &&
                   (breaks ? block.page_start == ScriptPageStart{page_start::Break{}}
                           : !block.page_start),
               fmt::format("{} block {} has revisions or the wrong page start", label, b));
      // Kept in a vector rather than a set because the order of first appearance matters: the list
      // is compared with script.cast below, order included.
      if (block.kind == BlockKind::Character && !holds(cues, cue_name(block.text)))
        cues.push_back(cue_name(block.text));
    }
    eighths += s.length.eighths;
    ++times[s.time_of_day];
    ++places[s.int_ext];
    sets.insert(s.location);
  }
  // operator[] gives 0 for a kind that never occurred, so an absent kind is compared and reported
  // like a wrong count.
  for (const auto& [kind, total] : block_totals)
    p.expect(kinds[kind] == total, fmt::format("the screenplay has {} blocks of kind {}",
                                               kinds[kind], json::to_text(kind)));
  for (const auto& [time, total] : time_of_day_totals)
    p.expect(times[time] == total, fmt::format("the screenplay has {} scenes at time of day {}",
                                               times[time], json::to_text(time)));
  for (const auto& [place, total] : int_ext_totals)
    p.expect(places[place] == total, fmt::format("the screenplay has {} scenes of kind {}",
                                                 places[place], json::to_text(place)));
  p.expect(eighths == total_eighths, fmt::format("the screenplay runs {} eighths", eighths));
  p.expect(sets.size() == set_name_count, fmt::format("the screenplay has {} sets", sets.size()));
  p.expect(script.cast == cues,
           "the screenplay's cast list is not its cue names in first-cue order");
}

// Checks the rows first, then runs the real tagging over the screenplay, which shows whether the
// listed elements can be found in the scenes' text.
void check_breakdown(Problems& p, const ContentUnderCheck& c) {
  const Content& t = c.tables;
  p.expect(t.cast.size() == cast_count, fmt::format("the cast has {} rows", t.cast.size()));
  // Shared by the cast and the other elements, so an id may not appear in both tables.
  std::set<std::string> ids;
  for (std::size_t i = 0; i < t.cast.size(); ++i) {
    const CastRow& row = t.cast[i];
    p.expect(row.cast_num == i + 1, fmt::format("cast row {} has number {}", i + 1, row.cast_num));
    p.expect(row.element_id.starts_with("cast-") && ids.insert(row.element_id).second,
             fmt::format("cast id \"{}\" is repeated or lacks its prefix", row.element_id));
    p.expect(valid_scene_list(row.scenes), fmt::format("{} has a bad scene list", row.element_id));
    // The cast table spells names in mixed case while the cue names are upper case, so the name is
    // raised before the lookup.
    p.expect(holds(c.script.cast, ascii_upper(row.character)),
             fmt::format("{} never speaks", row.element_id));
  }
  p.expect_runs(
      t.breakdown, [](const BreakdownRow& r) { return std::string_view(r.category); }, element_runs,
      "the breakdown");
  for (const BreakdownRow& row : t.breakdown) {
    const auto prefix = std::find_if(std::begin(category_prefixes), std::end(category_prefixes),
                                     [&](const auto& pair) { return pair.first == row.category; });
    // The end test guards prefix->second for an unknown category. The id is recorded only when its
    // prefix fits, since insert is the last condition.
    p.expect(prefix != std::end(category_prefixes) && row.element_id.starts_with(prefix->second) &&
                 ids.insert(row.element_id).second,
             fmt::format("element id \"{}\" is repeated or lacks its prefix", row.element_id));
    p.expect(valid_scene_list(row.scenes), fmt::format("{} has a bad scene list", row.element_id));
  }

  const Breakdown breakdown{.cast = t.cast, .elements = t.breakdown, .quantities = c.quantities};
  std::size_t total = 0;
  std::size_t cast_tags = 0;
  for (const ScriptScene& scene : c.script.scenes) {
    const std::string number = scene.number.value_or("");
    for (const Command& command : tags(breakdown, number, scene_id(number), scene.blocks)) {
      // std::get throws on any other alternative, so this relies on tags() producing nothing but
      // TagElement commands.
      const auto& tag = std::get<command::TagElement>(command);
      ++total;
      if (tag.element_id.starts_with("cast-")) ++cast_tags;
      // The span marks where the element is named in the scene. A tag without one means that the
      // wording of the row and that of the script differ.
      p.expect(tag.value && tag.value->span,
               fmt::format("{} is not named in the text of scene {}", tag.element_id, number));
    }
  }
  p.expect(total == tag_count, fmt::format("the breakdown makes {} tags", total));
  p.expect(cast_tags == cast_tag_count, fmt::format("the cast makes {} tags", cast_tags));
  // A quantity must name a row of the breakdown table, and its scene must be in that row's list.
  // Cast ids are not looked up here, so a quantity for a cast member is reported.
  for (const TagQuantity& q : c.quantities) {
    const auto row =
        std::find_if(t.breakdown.begin(), t.breakdown.end(),
                     [&](const BreakdownRow& r) { return r.element_id == q.element_id; });
    p.expect(row != t.breakdown.end() && in_scene(row->scenes, q.scene),
             fmt::format("the quantity of {} in scene {} has no tag", q.element_id, q.scene));
  }
}

// The days on which `plays(token)` holds for some scene of the day.
template <class Plays>
std::vector<std::uint32_t> days_where(std::span<const DayPlanRow> plan, Plays plays) {
  // Days come out in plan order, and a day is added once however many of its scenes match.
  std::vector<std::uint32_t> days;
  for (const DayPlanRow& day : plan) {
    const std::vector<std::string> entries = list_entries(day.scenes);
    if (std::any_of(entries.begin(), entries.end(), plays)) days.push_back(day.day_num);
  }
  return days;
}

// Checks the extras rows, then feeds their estimates to the day clock and compares the resulting
// days with the expected ones.
void check_schedule(Problems& p, const ContentUnderCheck& c) {
  const Content& t = c.tables;
  p.expect(t.scene_extras.size() == scene_count,
           fmt::format("the scene extras have {} rows", t.scene_extras.size()));
  std::set<std::string> used;
  // Filled in row order, so the estimate of scene n is at index n - 1 when day_clock receives the
  // list.
  std::vector<std::uint32_t> estimates;
  for (std::size_t i = 0; i < t.scene_extras.size(); ++i) {
    const SceneExtra& extra = t.scene_extras[i];
    estimates.push_back(extra.estimate);
    used.insert(extra.location_id);
    p.expect(extra.estimate >= shortest_estimate && extra.estimate <= longest_estimate,
             fmt::format("scene {} is estimated at {} minutes", i + 1, extra.estimate));
    p.expect(!extra.synopsis.empty(), fmt::format("scene {} has no synopsis", i + 1));
  }
  for (const auto& [scene, minutes] : pinned_estimates) {
    const SceneExtra* extra = extra_of(t.scene_extras, scene);
    p.expect(extra && extra->estimate == minutes,
             fmt::format("scene {} is not estimated at {} minutes", scene, minutes));
  }
  // This loop and the next check both directions: a location that no scene uses is reported, and
  // so is a location id that no row defines.
  for (const LocationRow& location : t.locations)
    p.expect(used.contains(location.id), fmt::format("no scene is set at {}", location.id));
  for (const std::string& id : used) {
    p.expect(std::any_of(t.locations.begin(), t.locations.end(),
                         [&](const LocationRow& l) { return l.id == id; }),
             fmt::format("scenes are set at the unknown location {}", id));
  }

  for (const DayPlanRow& day : c.plan) {
    const DayClock clock = day_clock(day, estimates);
    // A day without entries counts as ending before its meal. The comparison is strict, so a last
    // scene that ends exactly when the meal starts does not.
    const bool before_meal = clock.entries.empty() || clock.entries.back().end < clock.meal_start;
    if (holds(days_ending_before_meal, day.day_num))
      p.expect(before_meal, fmt::format("day {} runs into its meal", day.day_num));
    // Tells second_location where each scene is shot; a scene without an extras row gets an empty
    // id instead of a null dereference.
    const auto second = second_location(clock, [&](std::uint32_t scene) {
      const SceneExtra* extra = extra_of(t.scene_extras, scene);
      return extra ? extra->location_id : std::string();
    });
    // Comparing the two booleans tests both directions: listed days must have a second location
    // and the others must not.
    p.expect(second.has_value() == holds(second_location_days, day.day_num),
             fmt::format("day {} {} a second location", day.day_num, second ? "has" : "lacks"));
    // The size test makes entries 1 to 3 valid to index. From 09:30 to 10:15 there are 45 minutes
    // between scenes, then a scene of 65 minutes runs to 11:20.
    if (day.day_num == 7 && clock.entries.size() == 5) {
      // The move and the meal falling due at one boundary: 75 minutes.
      p.expect(clock.entries[1].end.time == *Time::from_hms_nano(9, 30, 0, 0) &&
                   clock.entries[2].start.time == *Time::from_hms_nano(10, 15, 0, 0) &&
                   clock.entries[2].end.time == *Time::from_hms_nano(11, 20, 0, 0) &&
                   clock.entries[3].start.time == *Time::from_hms_nano(12, 35, 0, 0),
               "day 7 does not run 09:30, 10:15 to 11:20, then 12:35");
    }
  }

  // Rows are visited in table order and several may fall on one day, so days are added without
  // repeats and sorted before the comparison.
  std::vector<std::uint32_t> safety;
  for (const BreakdownRow& row : t.breakdown) {
    if (row.category != safety_category) continue;
    for (std::uint32_t day :
         days_where(c.plan, [&](const std::string& entry) { return in_scene(row.scenes, entry); }))
      if (!holds(safety, day)) safety.push_back(day);
  }
  std::sort(safety.begin(), safety.end());
  // With both ends given, std::equal also compares the lengths, so an extra or absent day fails.
  p.expect(std::equal(safety.begin(), safety.end(), std::begin(safety_days), std::end(safety_days)),
           fmt::format("safety elements play on days {}", fmt::join(safety, ", ")));

  // The first day's sheet as worked out by hand: the minor plays scenes 1
  // and 7 only, and somebody's only scene that night is 40.
  const auto day_one_scenes = [&](const CastRow& row) {
    // Keeps the order of the day's plan, not that of the row's list, so the comparisons below also
    // depend on scene 1 being planned ahead of scene 7. An empty plan returns early because
    // front() needs an element.
    std::vector<std::string> out;
    if (c.plan.empty()) return out;
    for (const std::string& entry : list_entries(c.plan.front().scenes))
      if (in_scene(row.scenes, entry)) out.push_back(entry);
    return out;
  };
  // Index 11 is cast number 12, as check_breakdown requires cast_num to be the position counted
  // from 1. The size is tested before the access.
  p.expect(t.cast.size() >= 12 && day_one_scenes(t.cast[11]) == std::vector<std::string>{"1", "7"},
           "the minor numbered 12 does not play scenes 1 and 7 alone on day 1");
  p.expect(std::any_of(t.cast.begin(), t.cast.end(),
                       [&](const CastRow& row) {
                         return day_one_scenes(row) == std::vector<std::string>{"40"};
                       }),
           "nobody plays scene 40 alone on day 1");
}

void check_people_and_places(Problems& p, const ContentUnderCheck& c) {
  const Content& t = c.tables;
  p.expect(t.locations.size() == location_count,
           fmt::format("the locations have {} rows", t.locations.size()));
  // Locations and crew share this set, as ids must be unique across both.
  std::set<std::string> ids;
  for (const LocationRow& row : t.locations) {
    p.expect(row.id.starts_with("location-") && ids.insert(row.id).second,
             fmt::format("location id \"{}\" is repeated or lacks its prefix", row.id));
    p.expect(row.drive_minutes >= nearest_hospital && row.drive_minutes <= farthest_hospital,
             fmt::format("{} is {} minutes from its hospital", row.id, row.drive_minutes));
    p.expect(row.hospital_phone.find(reserved_phone) != std::string::npos,
             fmt::format("{} has a hospital phone outside the reserved numbers", row.id));
    if (row.id == office_location)
      p.expect(row.address == c.header.office_address, "the office's address is not the project's");
  }
  // The address comparison above happens only when the office row is met, so its presence is
  // required separately.
  p.expect(ids.contains(std::string(office_location)), "there is no production office");
  // The crew prefix stops one digit short of the reserved range, and the extension completes it:
  // "555-0" followed by 101 gives 555-0101.
  p.expect(c.header.office_phone.find(reserved_phone) != std::string::npos &&
               c.header.crew_phone_prefix.ends_with(reserved_phone_prefix) &&
               c.header.mail_domain.ends_with(reserved_mail),
           "the office's phone or mail domain is not reserved for examples");

  p.expect_runs(
      t.crew, [](const CrewRow& r) { return std::string_view(r.department); }, crew_runs,
      "the crew");
  std::size_t unpaid = 0;
  std::size_t with_days = 0;
  for (const CrewRow& row : t.crew) {
    p.expect(row.person_id.starts_with("crew-") && ids.insert(row.person_id).second,
             fmt::format("crew id \"{}\" is repeated or lacks its prefix", row.person_id));
    if (row.day_rate == 0) ++unpaid;
    p.expect(row.day_rate >= 0, fmt::format("{} has a negative rate", row.person_id));
    // An empty list stands for working every day, so there is nothing to range-check and the row
    // is not counted among those with work days.
    if (row.work_days.empty()) continue;
    ++with_days;
    // Shoot days run from 1 to the number of rows in the plan; a 0 or a day past the last one is
    // reported.
    p.expect(row.work_days.size() <= most_work_days &&
                 std::all_of(row.work_days.begin(), row.work_days.end(),
                             [&](std::uint32_t d) { return d >= 1 && d <= c.plan.size(); }),
             fmt::format("{} works on days that do not exist", row.person_id));
  }
  p.expect(unpaid == unpaid_crew, fmt::format("{} crew members have no rate", unpaid));
  p.expect(with_days == crew_with_work_days,
           fmt::format("{} crew members have work days", with_days));
  for (const PurchaseOrderRow& order : c.budget.purchase_orders) {
    if (order.line_id != grip_box_line) continue;
    p.expect(std::any_of(t.crew.begin(), t.crew.end(),
                         [&](const CrewRow& r) {
                           // The vendor is written as the crew member's name, a comma and the role
                           // in lower case, so a change of name or role in the crew table must be
                           // repeated in the purchase order.
                           return order.vendor == r.name + ", " + ascii_lower(r.role);
                         }),
             "the grip box is not rented from a crew member");
  }
}

// Accounts for the images from both sides: the shots and boards say which must exist, and the
// final count shows whether any are left over.
void check_pictures(Problems& p, const ContentUnderCheck& c) {
  const Content& t = c.tables;
  std::set<std::string> paths;
  std::string previous;
  for (const embedded::File& file : c.art) {
    // The strict comparison with the preceding name rejects duplicates as well as wrong order.
    p.expect(previous < file.name, fmt::format("image {} is out of path order", file.name));
    previous = std::string(file.name);
    paths.insert(previous);
  }
  // One image per shot and six per board: 22 + 5 * 6 = 52 for the full tables.
  std::size_t expected_images = 0;
  p.expect(t.shots.size() == std::size(shot_codes),
           fmt::format("the shot list has {} rows", t.shots.size()));
  for (std::size_t i = 0; i < t.shots.size(); ++i) {
    const ShotRow& s = t.shots[i];
    // The index is tested first, and equality with a known code ensures that the code is not empty
    // before its last character is cut off: "45C" must belong to scene "45".
    p.expect(i < std::size(shot_codes) && s.code == shot_codes[i] &&
                 s.code.substr(0, s.code.size() - 1) == s.scene,
             fmt::format("shot row {} is \"{}\" of scene {}", i + 1, s.code, s.scene));
    p.expect(holds(framings, s.framing) && holds(angles, s.angle) && holds(movements, s.movement) &&
                 (s.camera == "A" || s.camera == "B"),
             fmt::format("shot {} uses a word outside the shot vocabulary", s.code));
    p.expect(s.lens >= 18 && s.lens <= 100 && s.setup >= 5 && s.setup <= 45 && s.shoot >= 5 &&
                 s.shoot <= 25,
             fmt::format("shot {} has a lens or a time out of range", s.code));
    ++expected_images;
    p.expect(paths.contains(fmt::format("storyboards/{}.jpg", shot_id(s.code))),
             fmt::format("shot {} has no storyboard", s.code));
  }
  p.expect(t.boards.size() == std::size(board_ids),
           fmt::format("there are {} boards", t.boards.size()));
  for (std::size_t i = 0; i < t.boards.size(); ++i) {
    const BoardRow& b = t.boards[i];
    p.expect(i < std::size(board_ids) && b.id == board_ids[i],
             fmt::format("board row {} is \"{}\"", i + 1, b.id));
    p.expect(b.colors.size() == board_colors &&
                 std::all_of(b.colors.begin(), b.colors.end(),
                             [](const std::string& s) { return is_hex_color(s); }),
             fmt::format("{} has a palette other than four upper-case colours", b.id));
    p.expect(b.pictures.size() == board_pictures,
             fmt::format("{} has {} pictures", b.id, b.pictures.size()));
    p.expect(b.scenes.size() == board_scenes &&
                 std::all_of(b.scenes.begin(), b.scenes.end(),
                             [](const std::string& s) { return scene_number(s).has_value(); }),
             fmt::format("{} links to other than four scenes", b.id));
    // The closing slash keeps a board whose id begins with another board's id from being counted
    // in that folder.
    const std::string folder = fmt::format("lookbook/{}/", b.id);
    std::size_t in_folder = 0;
    // The set yields paths in ascending order, so the n-th one in the folder must start with n in
    // two digits: "01-", "02-" up to "06-". A gap in the numbering shows up here.
    for (const std::string& path : paths) {
      if (!path.starts_with(folder)) continue;
      ++in_folder;
      p.expect(path.substr(folder.size(), 3) == fmt::format("{:02}-", in_folder) &&
                   path.ends_with(".jpg"),
               fmt::format("{} is not numbered in order", path));
    }
    p.expect(in_folder == board_pictures, fmt::format("{} has {} images", b.id, in_folder));
    expected_images += board_pictures;
  }
  // Since images that belong to no shot or board raise the total, this catches leftovers the loops
  // above do not look for.
  p.expect(paths.size() == expected_images,
           fmt::format("there are {} images, not {}", paths.size(), expected_images));
}

void check_overheads(Problems& p, const ContentUnderCheck& c) {
  for (const OverheadPlan& plan : c.overheads) {
    // The nodes the plan lists are counted by kind and compared with what overhead_of builds; a
    // difference means that some were merged or left out.
    std::size_t nodes = plan.polylines.size() + plan.cameras.size() + plan.cast_marks.size() +
                        plan.lights.size() + plan.other_nodes.size();
    p.expect(overhead_of(plan, c.tables.cast).nodes.size() == nodes,
             fmt::format("{} has nodes that share an id or a mark without its performer", plan.id));
    for (const PlanCastMark& mark : plan.cast_marks) {
      // The range test must come first: cast_num is 1-based, so 0 would wrap when 1 is subtracted.
      // Mark 12 is looked up in row 11.
      const bool plays = mark.cast_num >= 1 && mark.cast_num <= c.tables.cast.size() &&
                         in_scene(c.tables.cast[mark.cast_num - 1].scenes, plan.scene);
      p.expect(plays, fmt::format("cast {} of {} does not play scene {}", mark.cast_num, plan.id,
                                  plan.scene));
    }
    for (const PlanCamera& camera : plan.cameras) {
      // Code and scene must match in the same shot row, so a camera cannot claim an existing shot
      // of another scene.
      for (const std::string& code : camera.shots) {
        p.expect(
            std::any_of(c.tables.shots.begin(), c.tables.shots.end(),
                        [&](const ShotRow& s) { return s.code == code && s.scene == plan.scene; }),
            fmt::format("{} films shot {}, which is not of scene {}", plan.id, code, plan.scene));
      }
    }
  }
}

}  // namespace

// An empty result means that all the expectations held. The checks do not depend on each other's
// outcome, so their order decides only the order of the messages.
std::vector<std::string> content_problems(const ContentUnderCheck& content) {
  Problems problems;
  check_screenplay(problems, content.script);
  check_breakdown(problems, content);
  check_schedule(problems, content);
  check_people_and_places(problems, content);
  check_pictures(problems, content);
  check_overheads(problems, content);
  return problems.take();
}

}  // namespace kelvo::store::sample
