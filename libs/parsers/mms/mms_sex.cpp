/*
 * Reads the file in one forward walk, then builds the result. The walk takes the category table
 * first and gathers scene parts by id, since the records of a scene may come in any order and
 * mixed with those of other scenes. Afterwards the gathered scenes must be complete, and only then
 * are the metadata chunks joined, decoded and checked, because that check needs the finished
 * scenes. The first failure ends the parse, and no partial schedule is returned.
 */
#include "parsers/mms/mms_sex.hpp"

#include "core/json/json.hpp"
#include "core/text/base64.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/scene.hpp"
#include "parsers/text/windows_1252.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <unordered_set>

namespace kelvo::parsers::mms_sex {

namespace {

constexpr std::size_t max_file_bytes = 32 * 1024 * 1024;
constexpr std::string_view magic = "SSI*";
constexpr std::size_t header_bytes = 5;
constexpr std::size_t record_prefix_bytes = 5;  // "#" and the length
// The stored length counts type and id but not the 5-byte prefix, so the smallest record takes 9
// bytes and has no data.
constexpr std::uint32_t min_record_length = 4;  // type and id
constexpr std::uint8_t record_mark = '#';
constexpr std::size_t max_chunk_payload = 160;
// Chunks are charged at their full 160 characters whatever their real size, so 13,107 fit
// (2,097,120 of 2,097,152) and one more fails.
constexpr std::size_t max_chunk_budget = 2 * 1024 * 1024;
constexpr std::size_t max_metadata_bytes = 1024 * 1024;
constexpr std::string_view metadata_category = "Script Exchange Metadata V1";
constexpr std::string_view chunk_prefix = "SB1:";

// A payload character: the standard alphabet, or "=" padding.
bool is_base64_character(char c) {
  // Where "=" stands is not tested here, as this sees single characters of one piece; the joined
  // text is what gets decoded.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

enum class Category : std::uint8_t { Other, Cast, Synopsis, Metadata };

Category category_of(std::string_view name) {
  if (kelvo::text::equals_ignoring_ascii_case(name, "cast") ||
      kelvo::text::equals_ignoring_ascii_case(name, "cast members")) {
    return Category::Cast;
  }
  if (kelvo::text::equals_ignoring_ascii_case(name, "synopsis")) return Category::Synopsis;
  // Unlike the names above, this one must match exactly; in another case it falls to Other and its
  // entries are ignored.
  if (name == metadata_category) return Category::Metadata;
  return Category::Other;
}

struct SceneRecord {
  std::vector<std::string> cast;
  std::unordered_set<std::string> folded_cast;  // ASCII-lower match keys, for de-duplication
  // Unset means no such record has been seen yet. parse uses that both to refuse a second heading
  // or eighths record and to find incomplete scenes at the end.
  std::optional<std::string> heading;
  std::optional<std::string> number;
  std::optional<std::string> synopsis;
  std::optional<std::uint16_t> eighths;
};

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  // High byte first: 0x01 0x2C gives 300. The span does not check its index, so the caller must
  // know that both bytes exist.
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  // The casts come before the shifts because a byte alone would be promoted to a signed int, and
  // 0x80 or more shifted by 24 would reach its sign bit.
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

// "SB1:<index>:<payload>": the index with an optional "+", the payload 1 to
// 160 Base64 characters, padding included.
std::optional<std::pair<std::uint64_t, std::string_view>> chunk(std::string_view text) {
  if (!text.starts_with(chunk_prefix)) return std::nullopt;
  text.remove_prefix(chunk_prefix.size());
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view index_text = text.substr(0, colon);
  if (index_text.starts_with('+')) index_text.remove_prefix(1);
  // Digits only, so a second "+" or a "-" is refused: "SB1:+12:AAAA" gives 12 and "AAAA",
  // "SB1:++12:AAAA" gives nothing.
  if (index_text.empty() || !std::all_of(index_text.begin(), index_text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t index = 0;
  const auto [end, ec] =
      std::from_chars(index_text.data(), index_text.data() + index_text.size(), index);
  // Catches an index too large for 64 bits, which the digit test lets through.
  if (ec != std::errc() || end != index_text.data() + index_text.size()) return std::nullopt;
  const std::string_view payload = text.substr(colon + 1);
  if (payload.empty() || payload.size() > max_chunk_payload ||
      !std::all_of(payload.begin(), payload.end(), is_base64_character)) {
    return std::nullopt;
  }
  // The payload is a view into `text`, so it must be copied before that string goes away.
  return std::pair{index, payload};
}

MmsError invalid_record(std::size_t at) {
  return {.kind = MmsError::Kind::InvalidRecord, .offset = at};
}

constexpr MmsError invalid_metadata{.kind = MmsError::Kind::InvalidMetadata};

// Number and heading of a type 1 text: after the first and the second TAB.
std::optional<std::pair<std::string, std::string>> number_and_heading(std::string_view text) {
  // Text before the first TAB is dropped, and later TABs stay in the heading: "x\t12\tINT. HOUSE"
  // gives "12" and "INT. HOUSE".
  const std::size_t first = text.find('\t');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('\t', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::string_view number =
      kelvo::text::trim_white_space(text.substr(first + 1, second - first - 1));
  const std::string_view heading = kelvo::text::trim_white_space(text.substr(second + 1));
  if (number.empty() || heading.empty()) return std::nullopt;
  return std::pair{std::string(number), std::string(heading)};
}

std::optional<mms_exchange::MmsMetadata> assemble(
    const std::map<std::uint64_t, std::string>& chunks, std::span<const MmsScene> scenes) {
  std::string encoded;
  std::uint64_t expected = 0;
  for (const auto& [index, payload] : chunks) {
    // The map runs in ascending order, so chunks may stand anywhere in the file, but their indexes
    // must be 0, 1, 2 and so on. Indexes 0 and 2 fail at the second chunk, where 1 is expected.
    if (index != expected++) return std::nullopt;
    encoded += payload;
  }
  // Decoding waits until the pieces are joined, so a single payload need not be a whole number of
  // Base64 groups. The size limit is applied before the JSON is parsed.
  const auto decoded = kelvo::text::decode_base64(encoded);
  if (!decoded || decoded->size() > max_metadata_bytes) return std::nullopt;
  auto metadata = json::from_text<mms_exchange::MmsMetadata>(*decoded);
  if (!metadata || !check_metadata(*metadata, scenes)) return std::nullopt;
  return *std::move(metadata);
}

}  // namespace

std::string to_string(const MmsError& error) {
  switch (error.kind) {
    case MmsError::Kind::UnsupportedFile:
      return "Choose a supported SSI Movie Magic Scheduling .sex file.";
    case MmsError::Kind::InvalidRecord:
      return "The scheduling exchange file has a truncated or invalid record at byte " +
             std::to_string(error.offset) + ".";
    case MmsError::Kind::IncompleteScene:
      return "A scheduling scene is missing its heading, scene number, or eighths.";
    case MmsError::Kind::FileTooLarge:
      return "The scheduling exchange file must be 32 MiB or smaller.";
    case MmsError::Kind::InvalidMetadata:
      return "The schedule's private round-trip fields are invalid or incomplete.";
  }
  return "The scheduling exchange file could not be read.";
}

std::optional<std::string> decode(std::span<const std::uint8_t> bytes) {
  // Just one zero is dropped: "A" with two zeros still holds one and is refused, and a lone zero
  // leaves nothing and is refused too.
  if (!bytes.empty() && bytes.back() == 0) bytes = bytes.first(bytes.size() - 1);
  if (bytes.empty() || std::find(bytes.begin(), bytes.end(), 0) != bytes.end()) return std::nullopt;
  return text::windows_1252_to_utf8(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool check_metadata(const mms_exchange::MmsMetadata& metadata, std::span<const MmsScene> scenes) {
  std::set<std::uint32_t> days;
  for (const mms_exchange::MmsDay& day : metadata.days) {
    // insert reports false for a number already in the set, which is how duplicates are found here
    // and below.
    if (day.number == 0 || !days.insert(day.number).second) return false;
  }
  std::set<std::uint32_t> numbers;
  for (const auto& [name, number] : metadata.cast_numbers) {
    if (!numbers.insert(number).second) return false;
  }
  const auto scene_exists = [&](std::uint16_t id) {
    return std::any_of(scenes.begin(), scenes.end(), [&](const MmsScene& s) { return s.id == id; });
  };
  for (const auto& [name, number] : metadata.cast_numbers) {
    // Names are compared exactly with the spelling kept in the scene. If "Anna" was written first
    // and "ANNA" later, metadata that names "ANNA" does not match that scene.
    const bool cast = std::any_of(scenes.begin(), scenes.end(), [&](const MmsScene& s) {
      return std::find(s.cast.begin(), s.cast.end(), name) != s.cast.end();
    });
    if (number == 0 || !cast) return false;
  }
  for (const auto& [id, synopsis] : metadata.synopses) {
    if (!scene_exists(id)) return false;
  }
  // A place is a day and a position together: position 3 may occur on day 1 and on day 2, but not
  // twice on one day. Strips without a day form a group of their own under the same rule.
  std::set<std::pair<std::optional<std::uint32_t>, std::uint32_t>> places;
  for (const mms_exchange::MmsStrip& strip : metadata.strips) {
    if (!places.emplace(strip.day, strip.position).second) return false;
    if (strip.day && !days.contains(*strip.day)) return false;
    if (const auto* scene = std::get_if<mms_exchange::mms_strip_kind::Scene>(&strip.kind)) {
      if (!scene_exists(scene->id)) return false;
    } else if (const auto* banner =
                   std::get_if<mms_exchange::mms_strip_kind::Banner>(&strip.kind)) {
      if (kelvo::text::is_blank(banner->label) || banner->label.find('\0') != std::string::npos)
        return false;
    }
  }
  return true;
}

std::expected<MmsSchedule, MmsError> parse(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > max_file_bytes)
    return std::unexpected(MmsError{.kind = MmsError::Kind::FileTooLarge});
  // The size test must stay first, as the comparisons after it read the first five bytes
  // unchecked.
  if (bytes.size() < header_bytes ||
      !std::equal(magic.begin(), magic.end(), bytes.begin(),
                  [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }) ||
      bytes[magic.size()] != 0) {
    return std::unexpected(MmsError{.kind = MmsError::Kind::UnsupportedFile});
  }

  // Unset until the table has been read, so it also tells the loop whether the current record must
  // be the table.
  std::optional<std::vector<std::pair<std::string, Category>>> categories;
  // Being ordered by id, this map gives the schedule its ascending scene order.
  std::map<std::uint16_t, SceneRecord> records;
  std::map<std::uint64_t, std::string> chunks;
  // No step in the loop header: the body moves `at` past one zero byte or one whole record. The
  // length check keeps `at` from passing the end.
  for (std::size_t at = header_bytes; at < bytes.size();) {
    if (bytes[at] == 0) {
      ++at;
      continue;
    }
    const std::size_t remaining = bytes.size() - at;
    if (bytes[at] != record_mark || remaining < record_prefix_bytes)
      return std::unexpected(invalid_record(at));
    const std::uint32_t length = u32(bytes, at + 1);
    // The prefix is subtracted from `remaining`, which is at least 5 here, so nothing wraps. With
    // 8 bytes left even a length of 4 fails, since only 3 follow the prefix.
    if (length > remaining - record_prefix_bytes || length < min_record_length) {
      return std::unexpected(invalid_record(at));
    }
    const std::uint16_t type = u16(bytes, at + 5);
    const std::uint16_t id = u16(bytes, at + 7);
    const auto data =
        bytes.subspan(at + record_prefix_bytes + min_record_length, length - min_record_length);
    // Kept because `at` moves on at once, while errors must give the byte where this item begins.
    const std::size_t item = at;
    at += record_prefix_bytes + length;

    if (!categories) {
      if (type != 0 || id != 0 || data.empty() || data.back() != 0)
        return std::unexpected(invalid_record(item));
      categories.emplace();
      // The last terminator is dropped so that it does not start another, empty name.
      const auto names = data.first(data.size() - 1);
      // For "Cast\0Synopsis\0", `names` has 13 bytes: the stops are 4 and 13, and start 14 ends
      // the loop. The "<=" lets an empty name at the end be seen, and decode then refuses it, as
      // it does for two zeros in a row.
      for (std::size_t start = 0; start <= names.size();) {
        const std::size_t stop = static_cast<std::size_t>(
            std::find(names.begin() + static_cast<std::ptrdiff_t>(start), names.end(), 0) -
            names.begin());
        auto name = decode(names.subspan(start, stop - start));
        if (!name) return std::unexpected(invalid_record(item));
        const Category category = category_of(*name);
        categories->emplace_back(*std::move(name), category);
        start = stop + 1;
      }
      continue;
    }
    // A second category table has type 0 and so is refused here.
    if (id == 0 || type < 1 || type > 3) return std::unexpected(invalid_record(item));
    // The first mention of an id creates its scene, whatever the record's type. An id with only
    // category entries, even ignored ones or metadata chunks, therefore fails as incomplete after
    // the loop.
    SceneRecord& scene = records[id];
    if (type == 1) {
      if (scene.heading) return std::unexpected(invalid_record(item));
      const auto text = decode(data);
      const auto parts = text ? number_and_heading(*text) : std::nullopt;
      if (!parts) return std::unexpected(invalid_record(item));
      scene.number = parts->first;
      scene.heading = parts->second;
    } else if (type == 2) {
      // The first two data bytes are a zero-based index into the table; the size test must come
      // before they are read.
      if (data.size() < 2 || u16(data, 0) >= categories->size())
        return std::unexpected(invalid_record(item));
      auto text = decode(data.subspan(2));
      if (!text) return std::unexpected(invalid_record(item));
      switch ((*categories)[u16(data, 0)].second) {
        case Category::Cast:
          // The folded key decides whether a name is new, but the text as written is stored, so
          // the first spelling wins.
          if (scene.folded_cast.insert(kelvo::text::ascii_lower_key(*text)).second)
            scene.cast.push_back(*std::move(text));
          break;
        case Category::Synopsis:
          if (!scene.synopsis || scene.synopsis->empty()) {
            scene.synopsis = *std::move(text);
          } else {
            *scene.synopsis += '\n';
            *scene.synopsis += *text;
          }
          break;
        case Category::Metadata: {
          const auto piece = chunk(*text);
          // Indexes are unique across the whole file, not per scene. emplace copies the payload,
          // which would otherwise dangle once `text` is gone.
          if (!piece || !chunks.emplace(piece->first, piece->second).second ||
              chunks.size() * max_chunk_payload > max_chunk_budget) {
            return std::unexpected(invalid_metadata);
          }
          break;
        }
        case Category::Other:
          break;
      }
    } else {
      // Length 8 leaves four data bytes; the last two are the eighths, so 0x00 0x0B there means
      // 11, or 1 3/8 pages. The first two are not read.
      if (scene.eighths || length != 8) return std::unexpected(invalid_record(item));
      scene.eighths = u16(data, 2);
    }
  }
  // Reached without a table when only zero bytes, or nothing, follow the header.
  if (!categories) return std::unexpected(MmsError{.kind = MmsError::Kind::UnsupportedFile});

  MmsSchedule schedule;
  for (auto& [id, record] : records) {
    // Zero eighths count as missing, so an accepted scene has a page length of at least 1/8.
    if (!record.heading || !record.number || !record.eighths || *record.eighths == 0) {
      return std::unexpected(MmsError{.kind = MmsError::Kind::IncompleteScene});
    }
    scene::ScriptBuilder builder;
    // The builder gets one heading, and the scene it makes is moved out of the finished script
    // below.
    builder.heading(ScriptBlock{.kind = BlockKind::Heading, .text = *record.heading}, record.number,
                    std::nullopt, PageLength{.eighths = *record.eighths, .manual = false});
    Script script = std::move(builder).finish();
    schedule.scenes.push_back({.scene = std::move(script.scenes.front()),
                               .cast = std::move(record.cast),
                               .synopsis = std::move(record.synopsis),
                               .id = id});
  }
  // Runs after the last scene is added because the metadata is checked against all of them. A file
  // without chunks succeeds with no metadata; once there is a chunk, metadata that does not hold
  // fails the whole file.
  if (!chunks.empty()) {
    schedule.metadata = assemble(chunks, schedule.scenes);
    if (!schedule.metadata) return std::unexpected(invalid_metadata);
  }
  return schedule;
}

}  // namespace kelvo::parsers::mms_sex
