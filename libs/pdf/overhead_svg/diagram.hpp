// The drawing of an overhead plan: walls and furniture as polylines,
// cameras, cast, lights and practicals as markers, in feet from the plan's
// top-left corner, written as one self-contained SVG of 720 × 420 pixels.
// The DP packet embeds the text as "overhead.svg" and the set pack inlines
// it, so its bytes are fixed: every number is formatted as below and every
// label escaped for XML character data, which keeps the document well
// formed whatever the labels hold.
// Plain values and pure functions; safe from any thread.
#pragma once

#include "pdf/engine/pdf_error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf::overhead_svg {

struct Point {
  double x = 0;  // feet to the right
  double y = 0;  // feet down
  friend bool operator==(const Point&, const Point&) = default;
};

enum class PathKind : std::uint8_t {
  Wall,
  Furniture,
  Window,
  Counter,
  CastMove,
  CameraMove,
  DoorSwing
};

struct DiagramPath {
  std::vector<Point> points = {};
  PathKind kind = PathKind::Wall;
  friend bool operator==(const DiagramPath&, const DiagramPath&) = default;
};

// `Camera` draws its field of view; `CameraIcon` is a camera without one.
enum class MarkerKind : std::uint8_t { Camera, CameraIcon, Cast, Light, Practical };

struct DiagramMarker {
  MarkerKind kind = MarkerKind::Cast;
  double angle_deg = 0;  // clockwise from the drawing's +x axis
  double fov_deg = 0;    // cameras only
  std::string label = {};
  Point position = {};
  friend bool operator==(const DiagramMarker&, const DiagramMarker&) = default;
};

struct Diagram {
  std::string name = {};  // carried, not drawn
  double width_feet = 0;
  double height_feet = 0;
  std::vector<DiagramPath> paths = {};
  std::vector<DiagramMarker> markers = {};
  friend bool operator==(const Diagram&, const Diagram&) = default;
};

struct Sun {
  std::string label = {};
  double bearing_deg = 0;
  bool above_horizon = false;
};

struct Compass {
  double north_deg = 0;
  std::optional<Sun> sun = {};
};

// Pixels per foot at which a plan is drawn: min(640 / W, 16, 344 / H);
// none unless both sizes are finite and above 0.
[[nodiscard]] std::optional<double> fitting_scale(double width_feet, double height_feet);

// The SVG, drawn at the fitting scale. Data "overhead cannot fit at a scale
// of 1:96 or larger" without a fitting scale or when it is below
// `minimum_scale`; "overhead point is outside the plan" for a drawn path
// point or a marker outside 0..W × 0..H (NaN included); "overhead has an
// invalid direction or field of view" for a camera, camera icon or light
// whose angle is not finite, or a camera whose field of view is not
// strictly between 0 and 180 degrees.
[[nodiscard]] std::expected<std::string, PdfError> svg_at_scale(
    const Diagram& diagram, const std::optional<Compass>& compass, double minimum_scale);

// `text` as XML character data: "&", "<" and ">" escaped; tab, line feed
// and carriage return kept; other characters below U+0020, U+FFFE and
// U+FFFF dropped; each ill-formed UTF-8 sequence one U+FFFD.
[[nodiscard]] std::string xml_text(std::string_view text);

// Appends one compass arrow at (x, 388) turned `angle_deg` clockwise from
// up, dashed when asked, with its label under it.
void direction(std::string& svg, std::string_view label, bool dashed, double x, double angle_deg);

}  // namespace kelvo::pdf::overhead_svg
