// libFuzzer target for the JSON text reader. Any bytes must be refused or
// read without a crash, a sanitizer report or a hang; whatever is read must
// write back to text that reads back equal, and its value tree must read
// back equal too. On a broken round trip it prints what broke and aborts,
// so that libFuzzer keeps the input.
#include "core/json/json.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace kelvo::fuzz {
namespace {

// Probe types: one of each shape the codec reads, apart from the real records.

enum class Light : std::uint8_t { Day, Night, MagicHour };

namespace cue {
struct Scene {
  std::string scene_id = {};
  std::uint32_t eighths = 0;
  friend bool operator==(const Scene&, const Scene&) = default;
};
struct Break {
  friend bool operator==(const Break&, const Break&) = default;
};
struct Banner {
  std::string label = {};
  std::optional<std::uint32_t> minutes = {};
  friend bool operator==(const Banner&, const Banner&) = default;
};
struct Source {
  std::string label = {};
  friend bool operator==(const Source&, const Source&) = default;
};
}  // namespace cue

using Cue = std::variant<cue::Scene, cue::Break, cue::Banner, cue::Source>;

struct Take {
  std::uint32_t number = 0;
  std::optional<double> length = {};
  Light light = Light::Day;
  friend bool operator==(const Take&, const Take&) = default;
};

std::string main_unit() { return "Main"; }
bool is_main_unit(const std::string& unit) { return unit == "Main"; }

struct Shot {
  std::uint32_t id = 0;
  std::string name = {};
  std::optional<std::string> note = {};   // optional: absent reads as none
  std::optional<std::string> place = {};  // optional and defaulted
  bool flag = false;                      // defaulted, left out when false
  std::string unit = {};                  // defaulted to "Main", left out when it is
  std::vector<Take> takes = {};
  std::map<std::string, std::int64_t> counts = {};
  json::Keyed<Light> lights = {};
  Cue cue = {};
  json::Value extra = {};
  friend bool operator==(const Shot&, const Shot&) = default;
};

}  // namespace
}  // namespace kelvo::fuzz

namespace kelvo::json {

template <>
struct Describe<fuzz::Light> {
  static constexpr std::string_view name = "Light";
  static constexpr std::string_view module = "kelvo_fuzz";
  static constexpr std::array variants{EnumName{fuzz::Light::Day, "Day"},
                                       EnumName{fuzz::Light::Night, "Night"},
                                       EnumName{fuzz::Light::MagicHour, "MagicHour"}};
};

template <>
struct Describe<fuzz::cue::Scene> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &fuzz::cue::Scene::scene_id),
      field("eighths", &fuzz::cue::Scene::eighths).with_default(),
  };
};

template <>
struct Describe<fuzz::cue::Banner> {
  static constexpr auto fields = std::tuple{
      field("label", &fuzz::cue::Banner::label),
      field("minutes", &fuzz::cue::Banner::minutes).with_default(),
  };
};

template <>
struct Describe<fuzz::Cue> {
  static constexpr std::string_view name = "Cue";
  static constexpr std::string_view module = "kelvo_fuzz";
  static constexpr auto variants = std::tuple{
      struct_variant<fuzz::cue::Scene>("Scene"),
      unit_variant<fuzz::cue::Break>("Break"),
      struct_variant<fuzz::cue::Banner>("Banner"),
      newtype_variant("Source", &fuzz::cue::Source::label),
  };
};

template <>
struct Describe<fuzz::Take> {
  static constexpr std::string_view name = "Take";
  static constexpr std::string_view module = "kelvo_fuzz";
  static constexpr auto fields = std::tuple{
      field("number", &fuzz::Take::number),
      field("length", &fuzz::Take::length),
      field("light", &fuzz::Take::light).with_default(),
  };
};

template <>
struct Describe<fuzz::Shot> {
  static constexpr std::string_view name = "Shot";
  static constexpr std::string_view module = "kelvo_fuzz";
  static constexpr auto fields = std::tuple{
      field("id", &fuzz::Shot::id),
      field("name", &fuzz::Shot::name),
      field("note", &fuzz::Shot::note),
      field("place", &fuzz::Shot::place).with_default(),
      field("flag", &fuzz::Shot::flag).with_default().omit_if<&is_false>("is_false"),
      field("unit", &fuzz::Shot::unit)
          .with_default(&fuzz::main_unit)
          .omit_if<&fuzz::is_main_unit>("is_main_unit"),
      field("takes", &fuzz::Shot::takes)
          .with_default()
          .omit_if<&is_empty<std::vector<fuzz::Take>>>("is_empty"),
      field("counts", &fuzz::Shot::counts).with_default(),
      field("lights", &fuzz::Shot::lights).with_default(),
      field("cue", &fuzz::Shot::cue),
      field("extra", &fuzz::Shot::extra),
  };
};

}  // namespace kelvo::json

namespace kelvo::fuzz {
namespace {

void require(bool holds, std::string_view what, std::string_view written) {
  if (holds) return;
  std::fprintf(stderr, "round trip broke: %.*s\nwritten: %.*s\n", static_cast<int>(what.size()),
               what.data(), static_cast<int>(written.size()), written.data());
  std::abort();
}

// Parsing never yields NaN, so == is a fair test here (-0.0 equals 0.0).
void check_free_value(std::string_view text) {
  const auto value = json::parse(text);
  if (!value) return;
  const std::string written = value->to_text();
  const auto again = json::parse(written);
  require(again.has_value(), "free value text does not parse", written);
  require(*again == *value, "free value text parses to another value", written);
  require(again->to_text() == written, "free value text is not stable", written);
  const auto copied = json::from_value<json::Value>(*value);
  require(copied && *copied == *value, "free value does not read from itself", written);
}

template <class T>
void check_typed(std::string_view text) {
  const auto read = json::from_text<T>(text);
  if (!read) return;
  const std::string written = json::to_text(*read);
  const auto again = json::from_text<T>(written);
  require(again.has_value(), "written text is refused", written);
  require(*again == *read, "written text reads back different", written);
  require(json::to_text(*again) == written, "written text is not stable", written);

  const json::Value tree = json::to_value(*read);
  const auto from_tree = json::from_value<T>(tree);
  require(from_tree && *from_tree == *read, "value tree reads back different", written);
  const auto parsed_written = json::parse(written);
  require(parsed_written && *parsed_written == tree, "written text and value tree differ", written);
}

}  // namespace
}  // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kelvo::fuzz::check_free_value(text);
  kelvo::fuzz::check_typed<kelvo::fuzz::Shot>(text);
  kelvo::fuzz::check_typed<std::vector<kelvo::fuzz::Cue>>(text);
  kelvo::fuzz::check_typed<std::map<std::string, std::optional<kelvo::fuzz::Light>>>(text);
  return 0;
}
