/*
 * Writes a project snapshot as a binary scheduling exchange: a five-byte signature, a record with
 * the category names, then heading, length and tag records for each scene. What those records
 * cannot hold, such as shoot days, strips and cast numbers, is gathered in a metadata block while
 * the scenes are written. export_exchange drives the Writer through the scenes and then the
 * schedule, has the finished metadata checked, and only then encodes it as tags of scene 1,
 * inserted between that scene's records and the rest. All bytes pass through record(), which keeps
 * the framing and the size limit. The first failure ends the export and no bytes are returned.
 */
#include "export/exchange/mms_sex.hpp"

#include "core/json/json.hpp"
#include "core/model/element.hpp"
#include "core/text/base64.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "core/text/windows_1252.hpp"
#include "export/project/script_order.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

namespace kelvo::exports::mms_sex {

namespace {

using Kind = MmsExportError::Kind;

constexpr std::size_t max_file_bytes = 0x2000000;
// Six below max_file_bytes. record() compares the old size plus 4 plus the payload with this, but
// adds up to 10 bytes around the payload, so a record that just passes ends exactly at 0x2000000.
constexpr std::size_t max_record_end = 0x1FFFFFA;
// The length field also counts the type and id, so the largest payload is 4294967291 bytes: with 4
// more it is 4294967295, the last value 32 bits can hold.
constexpr std::size_t max_payload = 4'294'967'292ULL;
constexpr std::size_t max_metadata_json = 1'048'576;
// Counted in base64 characters without the "SB1" prefix; a full piece carries 120 bytes of JSON.
constexpr std::size_t piece_size = 160;
constexpr std::uint32_t max_eighths = 65'535;
// Scene ids are 16-bit and start at 1, so this is also the last id that can be given without
// wrapping.
constexpr std::size_t max_scenes = 65'535;
// The three category constants are positions in `categories`; moving an entry there means changing
// them as well.
constexpr std::uint8_t cast_category = 0;
constexpr std::uint8_t synopsis_category = 21;
constexpr std::uint8_t metadata_category = 22;

// The order is part of the output: a tag refers to its category by index alone.
constexpr std::array<std::string_view, 23> categories = {
    "Cast Members",
    "Extras",
    "Stunts",
    "Vehicles",
    "Props",
    "Special Effects",
    "Costumes",
    "Makeup",
    "Livestock",
    "Animal Handler",
    "Music",
    "Sound",
    "Set Dressing",
    "Greenery",
    "Special Equipment",
    "Security",
    "Additional Labor",
    "Optical FX",
    "Mechanical FX",
    "Miscellaneous",
    "Notes",
    "Synopsis",
    "Script Exchange Metadata V1",
};

MmsExportError failure(Kind kind) { return {.kind = kind}; }

// High byte first; put32 builds on this, so 0x00010203 is written as 00 01 02 03.
void put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8U));
  out.push_back(static_cast<std::uint8_t>(value));
}

void put32(Bytes& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value >> 16U));
  put16(out, static_cast<std::uint16_t>(value));
}

bool has_field_break(std::string_view text) {
  // The length is given because the list starts with a NUL, at which a view built from the bare
  // literal would end, leaving nothing to search for.
  return text.find_first_of(std::string_view("\0\t\n\r", 4)) != std::string_view::npos;
}

// A scene number, heading or cast name: trimmed, neither blank nor holding a
// character that would break the record's fields.
std::expected<std::string_view, MmsExportError> field_text(std::string_view text) {
  const std::string_view trimmed = text::trim_white_space(text);
  if (trimmed.empty() || has_field_break(trimmed)) return std::unexpected(failure(Kind::Encoding));
  return trimmed;
}

// Scene id to its elements in tag order, each element once.
std::map<std::string_view, std::vector<std::string_view>, std::less<>> tags_by_scene(
    const ProjectSnapshot& snapshot) {
  // Keys and values are views into the snapshot's tags, so the result must not outlive the
  // snapshot.
  std::map<std::string_view, std::vector<std::string_view>, std::less<>> tags;
  for (const SceneTag& tag : snapshot.tags) {
    auto& elements = tags[tag.scene_id];
    if (std::ranges::find(elements, tag.element_id) == elements.end()) {
      elements.push_back(tag.element_id);
    }
  }
  return tags;
}

// Hands out the numbers of unnumbered scenes: never one already given or
// held by a scene, compared as written (trimmed) and in lower case.
class SceneNumbers {
 public:
  explicit SceneNumbers(const project::OrderedScenes& scenes) {
    for (const auto& [id, scene] : scenes) {
      if (scene->script.number) {
        taken_.insert(text::to_ascii_lower(text::trim_white_space(*scene->script.number)));
      }
    }
  }

  // The insertion both tests and reserves a number. With scenes numbered "1" and " 3 ", the calls
  // return "2", "4", "5". The counter also moves on before returning, so the next call does not
  // retry a number just given.
  std::string next() {
    for (;; ++counter_) {
      std::string number = std::to_string(counter_);
      if (taken_.insert(number).second) {
        ++counter_;
        return number;
      }
    }
  }

 private:
  std::set<std::string, std::less<>> taken_;
  std::uint64_t counter_ = 1;
};

bool is_cast_category(std::string_view category) {
  return text::equals_ignoring_ascii_case(category, "cast");
}

// Borrows the snapshot, also through the views in cast_keys. scene() appends bytes and metadata
// together, while schedule() adds metadata only.
struct Writer {
  const ProjectSnapshot& snapshot;
  Bytes out = {};
  mms_exchange::MmsMetadata metadata = {};
  std::map<std::string, std::string_view, std::less<>> cast_keys = {};  // name key to element id

  std::expected<void, MmsExportError> cast(std::uint16_t id, std::string_view element_id,
                                           const Element& element) {
    const std::string key = text::to_ascii_lower(text::trim_white_space(element.name));
    const auto [at, added] = cast_keys.try_emplace(key, element_id);
    // The same element tagged in several scenes finds its own id here and passes. Two elements
    // named "Ann" and " ANN " share the key "ann" and fail, since the tag carries only the name
    // and could not tell them apart.
    if (!added && at->second != element_id) {
      return std::unexpected(failure(Kind::DuplicateCastName));
    }
    const auto name = field_text(element.name);
    if (!name) return std::unexpected(name.error());
    if (auto done = tag(out, id, cast_category, *name); !done) return done;
    // Keyed by the trimmed name exactly as the tag holds it. Names were found unique above, so one
    // member cannot overwrite another's number.
    if (element.cast_num) metadata.cast_numbers[std::string(*name)] = *element.cast_num;
    return {};
  }

  std::expected<void, MmsExportError> scene(std::uint16_t id, const Scene& scene,
                                            std::string_view scene_id, SceneNumbers& numbers,
                                            const auto& tags, const auto& elements) {
    // Kept in a local because field_text returns a view into it. next() is called only for an
    // unnumbered scene, so no number is used up needlessly.
    const std::string generated = scene.script.number ? std::string() : numbers.next();
    const auto number = field_text(scene.script.number ? *scene.script.number : generated);
    if (!number) return std::unexpected(number.error());
    // An inactive scene keeps its id, number and length. Its own heading is not looked at, so a
    // blank one does not stop the export.
    const auto heading = field_text(scene.is_active() ? std::string_view(scene.script.heading)
                                                      : std::string_view("OMITTED"));
    if (!heading) return std::unexpected(heading.error());
    // Tabs separate the fields and a NUL ends them, for example "1", "4A" and "INT. HARBOUR -
    // DAY"; this is why field_text refuses those characters within a field.
    const auto line = native_text(fmt::format("{}\t{}\t{}", id, *number, *heading));
    if (!line) return std::unexpected(line.error());
    Bytes payload(line->begin(), line->end());
    payload.push_back(0);
    if (auto done = record(out, 1, id, payload); !done) return done;

    const std::uint32_t eighths = scene.script.length.eighths;
    // A length of 0 is refused with the same error as one that is too large.
    if (eighths == 0 || eighths > max_eighths) return std::unexpected(failure(Kind::TooLarge));
    Bytes length;
    put32(length, eighths);
    if (auto done = record(out, 3, id, length); !done) return done;

    if (!scene.synopsis.empty()) {
      metadata.synopses[id] = scene.synopsis;
      // The metadata keeps a synopsis the format cannot carry.
      const bool carried = scene.synopsis.find('\0') == std::string::npos &&
                           text::utf8_to_windows_1252(scene.synopsis).has_value();
      if (carried) {
        if (auto done = tag(out, id, synopsis_category, scene.synopsis); !done) return done;
      }
    }

    const auto tagged = tags.find(scene_id);
    if (tagged == tags.end()) return {};
    for (const std::string_view element_id : tagged->second) {
      const auto element = elements.find(element_id);
      // Tags of other categories, or of elements the snapshot does not hold, are passed over
      // without an error; only cast tags are written.
      if (element == elements.end() || !is_cast_category(element->second->category)) continue;
      if (auto done = cast(id, element_id, *element->second); !done) return done;
    }
    return {};
  }

  std::expected<void, MmsExportError> schedule() {
    std::map<std::string_view, std::uint32_t, std::less<>> day_numbers;
    for (const auto& [id, day] : snapshot.shoot_days) {
      metadata.days.push_back({.number = day.day_num, .date = day.date});
      day_numbers.emplace(id, day.day_num);
    }
    // Days that share a number keep their stored order here; check_readable refuses them
    // afterwards.
    std::ranges::stable_sort(metadata.days, {}, &mms_exchange::MmsDay::number);

    std::vector<const std::pair<std::string, StripItem>*> strips;
    for (const auto& entry : snapshot.strips) strips.push_back(&entry);
    // Strips without a day sort first, as an empty optional is less than any value. The strip id
    // settles equal positions, so the result does not depend on storage order.
    std::ranges::sort(strips, [](const auto* a, const auto* b) {
      return std::tuple(a->second.day_id, a->second.position, std::string_view(a->first)) <
             std::tuple(b->second.day_id, b->second.position, std::string_view(b->first));
    });
    const std::map<std::string_view, std::uint16_t, std::less<>> scene_ids = exchange_ids();
    // Positions are renumbered from 0 within each day, closing gaps and ties: 3, 7, 7 become 0, 1,
    // 2. Strips without a day share one count of their own.
    std::map<std::optional<std::uint32_t>, std::uint32_t> positions;
    for (const auto* entry : strips) {
      const StripItem& strip = entry->second;
      mms_exchange::MmsStrip written;
      if (strip.day_id) {
        const auto day = day_numbers.find(*strip.day_id);
        // A dangling day or scene fails the export, unlike a dangling element tag, which is
        // skipped.
        if (day == day_numbers.end()) return std::unexpected(failure(Kind::MissingReference));
        written.day = day->second;
      }
      if (const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind)) {
        const auto found = scene_ids.find(scene->scene_id);
        if (found == scene_ids.end()) return std::unexpected(failure(Kind::MissingReference));
        written.kind = mms_exchange::mms_strip_kind::Scene{found->second};
      } else if (const auto* banner = std::get_if<strip_kind::Banner>(&strip.kind)) {
        written.kind =
            mms_exchange::mms_strip_kind::Banner{banner->label, banner->duration_minutes};
      }
      written.position = positions[written.day]++;
      metadata.strips.push_back(std::move(written));
    }
    return {};
  }

  // Must number scenes as export_exchange does, by place in ordered_scenes from 1, or strips would
  // point at the wrong scene records. The scene limit is checked before schedule() runs, so the
  // cast does not wrap.
  [[nodiscard]] std::map<std::string_view, std::uint16_t, std::less<>> exchange_ids() const {
    std::map<std::string_view, std::uint16_t, std::less<>> ids;
    for (const auto& [id, scene] : project::ordered_scenes(snapshot)) {
      ids.emplace(id, static_cast<std::uint16_t>(ids.size() + 1));
    }
    return ids;
  }
};

// What the exchange reader refuses in a metadata block this writer fills.
std::expected<void, MmsExportError> check_readable(const mms_exchange::MmsMetadata& metadata) {
  // Checks run over days, then cast numbers, then banners, and the first problem is returned. The
  // metadata must be complete by now, as cast numbers come from the scenes and the rest from
  // schedule().
  std::set<std::uint32_t> days;
  for (const mms_exchange::MmsDay& day : metadata.days) {
    if (day.number == 0) return std::unexpected(failure(Kind::ZeroDayNumber));
    if (!days.insert(day.number).second) {
      return std::unexpected(
          MmsExportError{.kind = Kind::DuplicateDayNumber, .number = day.number});
    }
  }
  std::set<std::uint32_t> numbers;
  for (const auto& [name, number] : metadata.cast_numbers) {
    if (number == 0)
      return std::unexpected(MmsExportError{.kind = Kind::ZeroCastNumber, .name = name});
    if (!numbers.insert(number).second) {
      return std::unexpected(MmsExportError{.kind = Kind::SharedCastNumber, .number = number});
    }
  }
  for (const mms_exchange::MmsStrip& strip : metadata.strips) {
    const auto* banner = std::get_if<mms_exchange::mms_strip_kind::Banner>(&strip.kind);
    if (banner != nullptr &&
        (text::is_blank(banner->label) || banner->label.find('\0') != std::string::npos)) {
      return std::unexpected(failure(Kind::BannerLabel));
    }
  }
  return {};
}

}  // namespace

std::string to_string(const MmsExportError& error) {
  switch (error.kind) {
    case Kind::NoScenes:
      return "Add at least one scene before exporting a scheduling exchange.";
    case Kind::TooLarge:
      return "The scheduling exchange cannot represent this many scenes, eighths, or bytes.";
    case Kind::Encoding:
      return "The scene number, heading, or cast name cannot be encoded in a legacy scheduling "
             "exchange.";
    case Kind::MissingReference:
      return "The schedule contains a strip whose scene or shoot day is missing.";
    case Kind::DuplicateCastName:
      return "Two cast IDs use the same name. Rename one before exporting the scheduling "
             "exchange.";
    case Kind::ZeroDayNumber:
      return "A shoot day has day number 0. Number every shoot day from 1 before exporting the "
             "scheduling exchange.";
    case Kind::DuplicateDayNumber:
      return fmt::format(
          "Two shoot days use day number {}. Renumber one before exporting the scheduling "
          "exchange.",
          error.number);
    case Kind::ZeroCastNumber:
      return fmt::format(
          "Cast member {} has cast ID 0. Give it a cast ID from 1 before exporting the "
          "scheduling exchange.",
          error.name);
    case Kind::SharedCastNumber:
      return fmt::format(
          "Two cast members use cast ID {}. Renumber one before exporting the scheduling "
          "exchange.",
          error.number);
    case Kind::BannerLabel:
      return "A banner strip has a blank label. Name every banner before exporting the "
             "scheduling exchange.";
  }
  // Reached only for a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new kind lacks its message.
  return "The scheduling exchange could not be written.";
}

// A character without a Windows-1252 byte is an error and is not replaced by a substitute.
std::expected<std::string, MmsExportError> native_text(std::string_view text) {
  auto bytes = text::utf8_to_windows_1252(text);
  if (!bytes) return std::unexpected(failure(Kind::Encoding));
  return std::move(*bytes);
}

std::expected<void, MmsExportError> record(Bytes& out, std::uint16_t type, std::uint16_t id,
                                           std::span<const std::uint8_t> payload) {
  // Checked before anything is appended, so a refused record leaves `out` as it was.
  if (payload.size() >= max_payload || out.size() + 4 + payload.size() > max_record_end) {
    return std::unexpected(failure(Kind::TooLarge));
  }
  // A zero byte separates records. The first one directly follows the five-byte signature and gets
  // none.
  if (out.size() > 5) out.push_back(0);
  out.push_back('#');
  // The length covers type, id and payload but not the "#" or itself: a scene length of four bytes
  // gives 8.
  put32(out, static_cast<std::uint32_t>(4 + payload.size()));
  put16(out, type);
  put16(out, id);
  out.insert(out.end(), payload.begin(), payload.end());
  return {};
}

std::expected<void, MmsExportError> tag(Bytes& out, std::uint16_t id, std::uint8_t category,
                                        std::string_view text) {
  const auto bytes = native_text(text);
  if (!bytes) return std::unexpected(bytes.error());
  // Category 21 with the text "Hi" becomes 00 15 48 69 00. The last zero ends the text, so callers
  // keep NUL out of it.
  Bytes payload{0, category};
  payload.insert(payload.end(), bytes->begin(), bytes->end());
  payload.push_back(0);
  return record(out, 2, id, payload);
}

std::expected<void, MmsExportError> write_metadata(Bytes& out,
                                                   const mms_exchange::MmsMetadata& metadata) {
  const std::string json = json::to_text(metadata);
  if (json.size() > max_metadata_json) return std::unexpected(failure(Kind::TooLarge));
  const std::string encoded = text::encode_base64(json);
  // Pieces are numbered from 0: 400 characters give pieces 0 and 1 of 160 and piece 2 of 80. An
  // exact multiple of 160 leaves no empty piece at the end.
  for (std::size_t i = 0; i * piece_size < encoded.size(); ++i) {
    const std::string piece =
        fmt::format("SB1:{}:{}", i, std::string_view(encoded).substr(i * piece_size, piece_size));
    if (auto done = tag(out, 1, metadata_category, piece); !done) return done;
  }
  return {};
}

std::expected<Bytes, MmsExportError> export_exchange(const ProjectSnapshot& snapshot) {
  if (snapshot.scenes.empty()) return std::unexpected(failure(Kind::NoScenes));
  Writer writer{.snapshot = snapshot};
  Bytes& out = writer.out;
  out = {'S', 'S', 'I', '*', 0};
  Bytes table;
  for (const std::string_view name : categories) {
    table.insert(table.end(), name.begin(), name.end());
    table.push_back(0);
  }
  if (auto done = record(out, 0, 0, table); !done) return std::unexpected(done.error());

  const project::OrderedScenes scenes = project::ordered_scenes(snapshot);
  // Must come before the loop, which narrows each place to a 16-bit id.
  if (scenes.size() > max_scenes) return std::unexpected(failure(Kind::TooLarge));
  SceneNumbers numbers(scenes);
  const auto tags = tags_by_scene(snapshot);
  std::map<std::string_view, const Element*, std::less<>> elements;
  for (const auto& [id, element] : snapshot.elements) elements.emplace(id, &element);
  std::size_t first_scene_end = 0;
  for (std::size_t k = 0; k < scenes.size(); ++k) {
    const auto id = static_cast<std::uint16_t>(k + 1);
    if (auto done = writer.scene(id, *scenes[k].second, scenes[k].first, numbers, tags, elements);
        !done) {
      return std::unexpected(done.error());
    }
    // Marks where the metadata goes, since its tags belong to scene 1 but are complete only after
    // the last scene and the schedule.
    if (k == 0) first_scene_end = out.size();
  }
  if (auto done = writer.schedule(); !done) return std::unexpected(done.error());
  if (auto done = check_readable(writer.metadata); !done) return std::unexpected(done.error());

  // The cut falls between records, and each record after the first brings its own leading zero, so
  // the tail can be joined again unchanged behind the metadata.
  Bytes tail(out.begin() + static_cast<std::ptrdiff_t>(first_scene_end), out.end());
  out.resize(first_scene_end);
  if (auto done = write_metadata(out, writer.metadata); !done) {
    return std::unexpected(done.error());
  }
  // While the metadata was written, record() saw only the shortened buffer, so the full size has
  // to be checked again here.
  if (out.size() + tail.size() > max_file_bytes) return std::unexpected(failure(Kind::TooLarge));
  out.insert(out.end(), tail.begin(), tail.end());
  // `out` is a reference to the writer's member, so without the move the whole buffer would be
  // copied into the result.
  return std::move(out);
}

}  // namespace kelvo::exports::mms_sex
