/*
 * Breaks heading lines into prefix, location and time of day, and gathers paragraphs into scenes
 * whose lengths and cast are settled at the end. A heading goes through location_prefix first;
 * what follows the prefix goes to split_location, which asks parse_time_token about the last
 * segments. Both hand back views into the text they were given, so that text must stay alive and
 * unmoved while the views are in use. heading() grows scenes_ and lengths_ together, which lets
 * finish() pair them by index. finish() moves the scenes out, so the builder is spent after it.
 */
#include "parsers/script/scene.hpp"

#include "core/rules/pagination.hpp"
#include "core/script/time_of_day.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/character_class.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/letters.hpp"

#include <cstdint>
#include <limits>
#include <unordered_set>

namespace kelvo::parsers::scene {
namespace {

// The last character of `prefix` carries meaning: location_prefix lets a letter follow directly
// only when the row ends in a dot.
struct PrefixRow {
  std::string_view prefix;
  InteriorExterior int_ext;
};

// Longer prefixes first, so "INT./EXT." is never read as "INT.".
constexpr PrefixRow prefix_rows[] = {
    {"INT./EXT.", InteriorExterior::Both}, {"EXT./INT.", InteriorExterior::Both},
    {"INT/EXT.", InteriorExterior::Both},  {"EXT/INT.", InteriorExterior::Both},
    {"INT/EXT", InteriorExterior::Both},   {"EXT/INT", InteriorExterior::Both},
    {"I/E.", InteriorExterior::Both},      {"I/E", InteriorExterior::Both},
    {"INT.", InteriorExterior::Interior},  {"EXT.", InteriorExterior::Exterior},
    {"EST.", InteriorExterior::Exterior},  {"INT", InteriorExterior::Interior},
    {"EXT", InteriorExterior::Exterior},
};

// `token` must be in ASCII capitals, because parse_time_token upper-cases its input and then
// compares exactly.
struct TimeRow {
  std::string_view token;
  TimeOfDay time;
};

// Read beside each time's own heading word.
constexpr TimeRow other_time_words[] = {
    {"MORNING", TimeOfDay::Day},           {"AFTERNOON", TimeOfDay::Day},
    {"EVENING", TimeOfDay::Night},         {"LATE NIGHT", TimeOfDay::Night},
    {"SUNRISE", TimeOfDay::Dawn},          {"SUNSET", TimeOfDay::Dusk},
    {"GOLDEN HOUR", TimeOfDay::MagicHour},
};

// Hyphen first: the first form that occurs anywhere in the text is the one
// used, even when another form stands later.
constexpr std::string_view separators[] = {" - ", " \u2013 ", " \u2014 "};

// Both parts are views into the text that was split; the separator belongs to neither.
struct Split {
  std::string_view before;
  std::string_view after;
};

// Cuts at the last occurrence of the chosen separator. The spaces are part of it, so a dash
// without them never splits. Sizes are in bytes: the en dash form takes five in UTF-8, which is
// why the cut advances by separator.size().
std::optional<Split> split_at_last_separator(std::string_view text) {
  for (const std::string_view separator : separators) {
    const std::size_t at = text.rfind(separator);
    if (at != std::string_view::npos) {
      return Split{text.substr(0, at), text.substr(at + separator.size())};
    }
  }
  return std::nullopt;
}

struct LocationAndTime {
  std::string_view location;
  TimeOfDay time = TimeOfDay::Unspecified;
};

// The last segment is dropped from the location whether or not it names a
// time; a time may also stand one segment earlier ("NIGHT - RAIN").
LocationAndTime split_location(std::string_view tail) {
  const std::optional<Split> last = split_at_last_separator(tail);
  if (!last) return {tail, TimeOfDay::Unspecified};
  if (const TimeOfDay time = parse_time_token(last->after); time != TimeOfDay::Unspecified) {
    return {last->before, time};
  }
  // "STREET - NIGHT - RAIN" gets here with "STREET - NIGHT" before the last separator; the second
  // split finds "NIGHT", so the location is "STREET" and "RAIN" is lost. The search goes no
  // further back than this.
  if (const std::optional<Split> earlier = split_at_last_separator(last->before)) {
    if (const TimeOfDay time = parse_time_token(earlier->after); time != TimeOfDay::Unspecified) {
      return {earlier->before, time};
    }
  }
  return {last->before, TimeOfDay::Unspecified};
}

// Unsigned addition wraps, and a wrapped sum is smaller than either operand, so one comparison
// detects it: 4294967295 + 2 gives 1, which is below `a`, and the maximum is returned.
std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t sum = a + b;
  return sum < a ? std::numeric_limits<std::uint32_t>::max() : sum;
}

}  // namespace

std::optional<HeadingPrefix> location_prefix(std::string_view text) {
  for (const PrefixRow& row : prefix_rows) {
    // At least one byte must follow the prefix, since the character there is decoded below. The
    // matched prefix is pure ASCII, so its size is also a character boundary.
    if (text.size() <= row.prefix.size()) continue;
    if (!text::equals_ignoring_ascii_case(text.substr(0, row.prefix.size()), row.prefix)) continue;
    const char32_t after = text::decode_at(text, row.prefix.size()).character;
    // The dot ends a prefix as a space does when a letter follows: "INT.HOUSE".
    const bool dotted_word =
        row.prefix.back() == '.' && (is_upper_letter(after) || is_lower_letter(after));
    // A failed follower moves on to later rows instead of ending the search: "INT OFFICE" is only
    // matched by the undotted "INT" near the end of the table.
    if (!text::is_white_space(after) && !dotted_word) continue;
    return HeadingPrefix{trim_start(text.substr(row.prefix.size())), row.int_ext};
  }
  return std::nullopt;
}

// Compares whole tokens, so "DAYS" is no time. The cut needs a space before the parenthesis:
// "SUNSET(1985)" stays in one piece and matches nothing.
TimeOfDay parse_time_token(std::string_view text) {
  const std::string token =
      text::to_ascii_upper(text::trim_white_space(text.substr(0, text.find(" ("))));
  for (const TimeOfDayWord& entry : time_of_day_words) {
    if (entry.word == token) return entry.time;
  }
  for (const TimeRow& row : other_time_words) {
    if (row.token == token) return row.time;
  }
  return TimeOfDay::Unspecified;
}

// Narrows the text from both ends, a whole character at a time, so multi-byte punctuation is
// skipped correctly. Without any letter or digit, `start` reaches the end, the slice is empty and
// the answer is false.
bool is_omitted_heading(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const text::Decoded d = text::decode_at(text, start);
    if (text::is_alphanumeric(d.character)) break;
    start += d.length;
  }
  std::size_t end = text.size();
  while (end > start) {
    const std::size_t at = text::previous_character_start(text, end);
    if (text::is_alphanumeric(text::decode_at(text, at).character)) break;
    end = at;
  }
  return text::equals_ignoring_ascii_case(text.substr(start, end - start), "omitted");
}

std::optional<std::string> character_name(const ScriptBlock& block) {
  if (block.kind != BlockKind::Character) return std::nullopt;
  const std::string_view text = block.text;
  // Cuts at the parenthesis itself, with or without a space before it, unlike parse_time_token.
  const std::string_view name = text::trim_white_space(text.substr(0, text.find('(')));
  if (name.empty()) return std::nullopt;
  return text::to_upper(name);
}

// The pending start is taken out even when the block has its own, so it can't slip through to a
// later block.
void ScriptBuilder::attach_pending(ScriptBlock& block) {
  std::optional<ScriptPageStart> pending = std::exchange(pending_page_start, std::nullopt);
  if (!block.page_start) block.page_start = std::move(pending);
}

void ScriptBuilder::heading(ScriptBlock block, std::optional<std::string> number,
                            std::optional<std::string> revision_color,
                            std::optional<PageLength> length) {
  // Pushed once per heading, like the scene below; finish() indexes both vectors with the same
  // number.
  lengths_.push_back(length);
  attach_pending(block);
  const std::optional<HeadingPrefix> prefix = location_prefix(block.text);
  const std::string_view tail = prefix ? prefix->rest : std::string_view(block.text);
  const LocationAndTime split = split_location(tail);
  // `prefix` and `split` point into block.text, so the strings are copied here, before the block
  // is moved into the scene. The length is a placeholder that finish() overwrites.
  ScriptScene scene{
      .number = std::move(number),
      .heading = block.text,
      .int_ext = prefix ? prefix->int_ext : InteriorExterior::Unspecified,
      .location = std::string(split.location),
      .time_of_day = split.time,
      .length = {.eighths = 1, .manual = false},
      .omitted = is_omitted_heading(block.text),
      .revision_color = std::move(revision_color),
  };
  scene.blocks.push_back(std::move(block));
  scenes_.push_back(std::move(scene));
}

void ScriptBuilder::block(ScriptBlock block, std::optional<std::string> revision_color) {
  // Returning before attach_pending is what keeps the page start waiting for the first heading.
  if (scenes_.empty()) return;
  attach_pending(block);
  ScriptScene& scene = scenes_.back();
  scene.blocks.push_back(std::move(block));
  if (!scene.revision_color) scene.revision_color = std::move(revision_color);
}

void ScriptBuilder::set_length(PageLength length) {
  if (!lengths_.empty()) lengths_.back() = length;
}

Script ScriptBuilder::finish() && {
  for (std::size_t i = 0; i < scenes_.size(); ++i) {
    ScriptScene& scene = scenes_[i];
    // A stated length is taken as it is; the minimum of one eighth applies only to computed ones.
    if (lengths_[i]) {
      scene.length = *lengths_[i];
      continue;
    }
    std::uint32_t lines = 0;
    for (const ScriptBlock& block : scene.blocks)
      lines = saturating_add(lines, printed_lines(block));
    // Adding 27, half of the 55 lines on a page, rounds to the nearest eighth: 10 lines give 107 /
    // 55 = 1, 11 give 115 / 55 = 2. The product is formed in 64 bits because eight times a large
    // line count overflows 32; the quotient fits again.
    const auto eighths =
        static_cast<std::uint32_t>((std::uint64_t{eighths_per_page} * lines + 27) / lines_per_page);
    scene.length = {.eighths = eighths == 0 ? 1 : eighths, .manual = false};
  }
  Script script{.scenes = std::move(scenes_)};
  std::unordered_set<std::string> seen;
  for (const ScriptScene& scene : script.scenes) {
    if (scene.omitted) continue;
    for (const ScriptBlock& block : scene.blocks) {
      std::optional<std::string> name = character_name(block);
      // The set holds match keys while the cast gets the name itself, so the first spelling is
      // kept and later variants with the same key are skipped.
      if (name && seen.insert(text::upper_key(*name)).second)
        script.cast.push_back(std::move(*name));
    }
  }
  return script;
}

}  // namespace kelvo::parsers::scene
