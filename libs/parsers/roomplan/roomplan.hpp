// Room scans exported as JSON by a phone's room-scanning framework, turned
// into an overhead diagram: each wall, door and window a polyline seen from
// above, in feet, with a one-foot margin on every side.
//
// The scan is hostile input: it is read only up to 4 MiB, nesting is capped
// by the JSON reader, and every number, surface count, arc and point total
// is checked before it can drive work or memory. The first failed check
// rejects the whole scan; nothing partial is produced.
// Pure; safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/error.hpp"
#include "core/json/record.hpp"
#include "core/model/overhead.hpp"

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::parsers::roomplan {

struct AngleUnit {
  std::string symbol = {};
};

struct Measurement {
  double value = 0;
  AngleUnit unit = {};
  // The angle in radians; the unsupported-unit message for a symbol other
  // than "rad", "deg", "°", "grad" or "gon".
  [[nodiscard]] std::expected<double, std::string_view> radians() const;
};

struct Curve {
  std::vector<double> center = {};  // along the local x axis, then z; exactly 2
  double radius = 0;
  Measurement start_angle = {};
  Measurement end_angle = {};
};

// A placement matrix stored column by column: local x, y and z axes, then
// the position; m3, m7, m11 and m15 the bottom row.
struct Transform {
  std::array<double, 16> m = {};
};

struct Surface {
  std::string identifier = {};
  std::vector<double> dimensions = {};  // width, height, depth in metres; exactly 3
  Transform transform = {};
  std::optional<std::int32_t> story = {};
  std::optional<Curve> curve = {};
};

struct Room {
  std::vector<Surface> walls = {};
  std::vector<Surface> doors = {};
  std::vector<Surface> windows = {};
};

struct RoomPlanError {
  enum class Kind : std::uint8_t {
    TooLarge,  // more than 4 MiB
    Json,      // not a Room; `json` holds the reader's error
    Invalid,   // a failed check; `message` holds its sentence
  };
  Kind kind = Kind::Invalid;
  json::Error json = {};
  std::string_view message = {};
};

// The sentence shown to the user.
[[nodiscard]] std::string to_string(const RoomPlanError& error);

// The overhead for `scene_id` named `name` (trimmed), or the first failure.
[[nodiscard]] std::expected<Overhead, RoomPlanError> parse(std::span<const std::uint8_t> bytes,
                                                           std::string_view scene_id,
                                                           std::string_view name);

// One batch holding one SetOverhead of `overhead` under `id`.
[[nodiscard]] Command import_command(std::string id, Overhead overhead);

}  // namespace kelvo::parsers::roomplan

namespace kelvo::json {

// Exactly N numbers, as a fixed-size array reads.
template <std::size_t N>
struct FixedNumbersCodec {
  static void write(const std::vector<double>& value, Sink& sink) {
    Codec<std::vector<double>>::write(value, sink);
  }
  static Status read(Deserializer& de, std::vector<double>& out) {
    if (auto read = Codec<std::vector<double>>::read(de, out); !read) return read;
    if (out.size() != N) {
      return std::unexpected(invalid_length(out.size(), "an array of length " + std::to_string(N)));
    }
    return {};
  }
  static TypeExpr describe(TypeRegistry& types) {
    return Codec<std::vector<double>>::describe(types);
  }
};

// Four arrays of four numbers, or one array of sixteen.
template <>
struct Codec<parsers::roomplan::Transform> {
  static void write(const parsers::roomplan::Transform& value, Sink& sink);
  static Status read(Deserializer& de, parsers::roomplan::Transform& out);
  static TypeExpr describe(TypeRegistry& types) {
    return Codec<std::vector<double>>::describe(types);
  }
};

}  // namespace kelvo::json

template <>
struct kelvo::json::Describe<kelvo::parsers::roomplan::AngleUnit> {
  static constexpr std::string_view name = "AngleUnit";
  static constexpr std::string_view module = "kelvo_parsers::roomplan";
  static constexpr auto fields = std::tuple{
      field("symbol", &parsers::roomplan::AngleUnit::symbol),
  };
};

template <>
struct kelvo::json::Describe<kelvo::parsers::roomplan::Measurement> {
  static constexpr std::string_view name = "Measurement";
  static constexpr std::string_view module = "kelvo_parsers::roomplan";
  static constexpr auto fields = std::tuple{
      field("value", &parsers::roomplan::Measurement::value),
      field("unit", &parsers::roomplan::Measurement::unit),
  };
};

template <>
struct kelvo::json::Describe<kelvo::parsers::roomplan::Curve> {
  using C = kelvo::parsers::roomplan::Curve;
  static constexpr std::string_view name = "Curve";
  static constexpr std::string_view module = "kelvo_parsers::roomplan";
  static constexpr auto fields = std::tuple{
      field("center", &C::center).with_codec<FixedNumbersCodec<2>>(),
      field("radius", &C::radius),
      field("startAngle", &C::start_angle),
      field("endAngle", &C::end_angle),
  };
};

template <>
struct kelvo::json::Describe<kelvo::parsers::roomplan::Surface> {
  using S = kelvo::parsers::roomplan::Surface;
  static constexpr std::string_view name = "Surface";
  static constexpr std::string_view module = "kelvo_parsers::roomplan";
  static constexpr auto fields = std::tuple{
      field("identifier", &S::identifier),
      field("dimensions", &S::dimensions).with_codec<FixedNumbersCodec<3>>(),
      field("transform", &S::transform),
      field("story", &S::story),
      field("curve", &S::curve),
  };
};

template <>
struct kelvo::json::Describe<kelvo::parsers::roomplan::Room> {
  using R = kelvo::parsers::roomplan::Room;
  static constexpr std::string_view name = "Room";
  static constexpr std::string_view module = "kelvo_parsers::roomplan";
  static constexpr auto fields = std::tuple{
      field("walls", &R::walls),
      field("doors", &R::doors).with_default(),
      field("windows", &R::windows).with_default(),
  };
};
