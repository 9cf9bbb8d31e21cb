// The SVG is assembled from fixed format strings. "{}" of a double is the
// shortest text that reads back as the same double, never with an
// exponent; "{:.2f}" and "{:.1f}" round the exact value as printf does.
#include "core/text/decimal.hpp"
#include "core/text/utf8.hpp"
#include "pdf/overhead_svg/diagram.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace kelvo::pdf::overhead_svg {
namespace {

constexpr std::string_view ink = "#181817";
// Doubles as a cover: shapes filled or widely stroked with it hide what was drawn before them, as
// with window gaps, lights and the halo behind labels.
constexpr std::string_view paper = "#F6F3EC";
// The body is a box from -9 to 9 and the lens widens from x 9 to 15, so the unrotated camera looks
// right along +x. SVG's y axis runs down, hence a positive rotation turns it clockwise.
constexpr std::string_view camera_body = "M-9 -8H9V8H-9Z M9 -4L15 -7V7L9 4Z";

constexpr std::string_view cannot_fit = "overhead cannot fit at a scale of 1:96 or larger";
constexpr std::string_view outside = "overhead point is outside the plan";
constexpr std::string_view bad_direction = "overhead has an invalid direction or field of view";

// Attribute values as text, pasted unchanged into the polyline. The views point at string
// literals, so a returned style has no lifetime to watch.
struct PathStyle {
  std::string_view width;
  std::string_view dashes;
  std::string_view marker_end;
};

// For a window this is only the last of three strokes; write_path draws the two wider ones beneath
// it.
PathStyle style_of(PathKind kind) {
  switch (kind) {
    case PathKind::Wall:
      return {"4", "none", "none"};
    case PathKind::Furniture:
    case PathKind::Window:
      return {"1", "none", "none"};
    case PathKind::Counter:
      return {"1.5", "none", "none"};
    case PathKind::CastMove:
      return {"1.5", "5 3", "url(#arrow)"};
    case PathKind::CameraMove:
      return {"2", "none", "url(#arrow)"};
    case PathKind::DoorSwing:
      return {"1", "3 3", "none"};
  }
  return {"1", "none", "none"};
}

std::string plain(double value) { return text::shortest_decimal(value); }

// Maps plan feet to page pixels, with the plan's top left corner at (40, 24). It keeps a reference
// to the diagram, which therefore has to outlive it.
class Canvas {
 public:
  Canvas(const Diagram& diagram, double scale) : diagram_(diagram), scale_(scale) {}

  // The edges count as inside. A NaN coordinate fails every comparison and so counts as outside,
  // which keeps it from reaching the number formatting.
  [[nodiscard]] bool inside(const Point& p) const {
    return p.x >= 0 && p.x <= diagram_.width_feet && p.y >= 0 && p.y <= diagram_.height_feet;
  }
  [[nodiscard]] double x(const Point& p) const { return 40 + p.x * scale_; }
  [[nodiscard]] double y(const Point& p) const { return 24 + p.y * scale_; }

 private:
  const Diagram& diagram_;
  double scale_;
};

// Points are collected in a local string first, so a path with a bad point adds nothing to out.
std::expected<void, PdfError> write_path(std::string& out, const DiagramPath& path,
                                         const Canvas& canvas) {
  // This comes before the bounds check, so a lone point is skipped without an error even when it
  // lies outside the plan.
  if (path.points.size() < 2) return {};
  std::string points;
  for (const Point& p : path.points) {
    if (!canvas.inside(p)) return std::unexpected(data_error(std::string(outside)));
    fmt::format_to(std::back_inserter(points), "{:.2f},{:.2f} ", canvas.x(p), canvas.y(p));
  }
  const bool window = path.kind == PathKind::Window;
  // Three strokes stacked on one line: 10 wide in paper clears a gap in whatever was drawn
  // earlier, 5 wide takes the ink inherited from the enclosing group, and the 1 wide paper line
  // below splits it. What shows is two ink lines, each 2 wide. A wall is hidden only if it comes
  // before the window in the diagram's paths.
  if (window) {
    fmt::format_to(std::back_inserter(out),
                   R"svg(<polyline points="{}" stroke="{}" stroke-width="10"/>)svg"
                   R"svg(<polyline points="{}" stroke-width="5"/>)svg",
                   points, paper, points);
  }
  const PathStyle style = style_of(path.kind);
  fmt::format_to(
      std::back_inserter(out),
      R"svg(<polyline points="{}" stroke="{}" stroke-width="{}" stroke-dasharray="{}" )svg"
      R"svg(marker-end="{}"/>)svg",
      points, window ? paper : ink, style.width, style.dashes, style.marker_end);
  return {};
}

// Draws around the origin; write_marker moves the result into place. The label goes in as it is,
// so it must already be escaped.
std::expected<std::string, PdfError> symbol_of(const DiagramMarker& marker,
                                               const std::string& label) {
  const double angle = marker.angle_deg;
  const bool turned = marker.kind == MarkerKind::Camera || marker.kind == MarkerKind::CameraIcon ||
                      marker.kind == MarkerKind::Light;
  // Only kinds that are rotated need a finite angle. Cast and Practical ignore theirs, so even NaN
  // passes for them.
  if (turned && !std::isfinite(angle))
    return std::unexpected(data_error(std::string(bad_direction)));
  switch (marker.kind) {
    case MarkerKind::Camera: {
      // Written as a negated range so that NaN is refused too. At 180 degrees the tangent of the
      // half angle would blow up.
      if (!(marker.fov_deg > 0 && marker.fov_deg < 180))
        return std::unexpected(data_error(std::string(bad_direction)));
      // Half the height of the view cone at its far end, 66 pixels past its start at x 8. A field
      // of view of 90 gives tan(45) * 66 = 66.00, so the edges run from (8, 0) to (74, 66) and
      // (74, -66). As h is positive, the format string can write the second minus sign itself.
      const double h = std::tan(marker.fov_deg / 2 * std::numbers::pi / 180) * 66;
      return fmt::format(
          R"svg(<g transform="rotate({})"><path d="M8 0L74 {:.2f}M8 0L74 -{:.2f}" )svg"
          R"svg(stroke-dasharray="2 3"/><path d="{}" fill="{}"/></g>)svg",
          plain(angle), h, h, camera_body, ink);
    }
    case MarkerKind::CameraIcon:
      return fmt::format(R"svg(<g transform="rotate({})"><path d="{}" fill="{}"/></g>)svg",
                         plain(angle), camera_body, ink);
    case MarkerKind::Cast:
      // The surrounding group strokes in ink, so the text has to switch its stroke off to stay
      // readable inside the dark circle.
      return fmt::format(
          R"svg(<circle r="9" fill="{}"/><text y="3" text-anchor="middle" fill="{}" stroke="none" )svg"
          R"svg(font-weight="600">{}</text>)svg",
          ink, paper, label);
    case MarkerKind::Light:
      return fmt::format(
          R"svg(<g transform="rotate({})"><path d="M8 0H42" stroke-width="1.5" )svg"
          R"svg(marker-end="url(#arrow)"/><circle r="8" fill="{}" stroke-width="1.5"/></g>)svg",
          plain(angle), paper);
    case MarkerKind::Practical:
      return fmt::format(R"svg(<circle r="5" fill="{}"/><path d="M-3 -3L3 3 M3 -3L-3 3"/>)svg",
                         paper);
  }
  return std::string();
}

// Position and symbol are both checked before the first write, so a refused marker leaves out
// untouched.
std::expected<void, PdfError> write_marker(std::string& out, const DiagramMarker& marker,
                                           const Canvas& canvas) {
  if (!canvas.inside(marker.position)) return std::unexpected(data_error(std::string(outside)));
  // Escaped once here and used either inside the symbol, for Cast, or in the caption below.
  // Escaping again in either place would show the entities as text.
  const std::string label = xml_text(marker.label);
  const auto symbol = symbol_of(marker, label);
  if (!symbol) return std::unexpected(symbol.error());
  const double x = canvas.x(marker.position);
  fmt::format_to(std::back_inserter(out), R"svg(<g transform="translate({:.2f} {:.2f})">{})svg", x,
                 canvas.y(marker.position), *symbol);
  if (marker.kind != MarkerKind::Cast) {
    // Labels near the right edge run to the left.
    const bool leftwards = x > 550;
    fmt::format_to(
        std::back_inserter(out),
        R"svg(<text x="{}" y="19" text-anchor="{}" fill="{}" stroke="{}" )svg"
        R"svg(stroke-width="2.5" paint-order="stroke fill" font-weight="600">{}</text>)svg",
        leftwards ? "-12" : "12", leftwards ? "end" : "start", ink, paper, label);
  }
  out += "</g>";
  return {};
}

// The scale's denominator at 96 pixels per inch, one decimal, no ".0".
std::string scale_ratio(double scale) {
  // At 16 pixels per foot this is 1152 / 16 = 72.0, printed as 72; at 344 / 30 it is 100.5 and
  // keeps its decimal.
  std::string ratio = fmt::format("{:.1f}", 1152 / scale);
  if (ratio.ends_with(".0")) ratio.resize(ratio.size() - 2);
  return ratio;
}

}  // namespace

// Pixels per foot, or nothing when a side is zero, negative, infinite or NaN.
std::optional<double> fitting_scale(double width_feet, double height_feet) {
  const auto usable = [](double feet) { return std::isfinite(feet) && feet > 0; };
  if (!usable(width_feet) || !usable(height_feet)) return std::nullopt;
  // The plan may fill 640 by 344 pixels, and the cap of 16 stops small plans from growing further.
  // 40 by 30 feet gives min(16, 16, 11.47), so the height decides.
  return std::min({640 / width_feet, 16.0, 344 / height_feet});
}

std::expected<std::string, PdfError> svg_at_scale(const Diagram& diagram,
                                                  const std::optional<Compass>& compass,
                                                  double minimum_scale) {
  const auto scale = fitting_scale(diagram.width_feet, diagram.height_feet);
  // The minimum is in pixels per foot, and 12 corresponds to 1:96. A scale equal to the minimum is
  // accepted, and a minimum of 0 accepts every usable plan.
  if (!scale || minimum_scale > *scale) return std::unexpected(data_error(std::string(cannot_fit)));
  const Canvas canvas(diagram, *scale);

  std::string out = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"420\" "
      "viewBox=\"0 0 720 420\" font-family=\"Hanken Grotesk\" font-size=\"9\">\n"
      "<defs><marker id=\"arrow\" viewBox=\"0 0 8 8\" refX=\"8\" refY=\"4\" markerWidth=\"8\" "
      "markerHeight=\"8\" orient=\"auto\" markerUnits=\"userSpaceOnUse\"><path d=\"M0 0L8 4L0 "
      "8Z\" fill=\"{}\"/></marker>\n"
      "<clipPath id=\"diagram\"><rect x=\"8\" y=\"8\" width=\"704\" "
      "height=\"367\"/></clipPath></defs>\n"
      "<path fill=\"none\" stroke=\"{}\" d=\"M0 .5H720 M0 419.5H720\"/>\n"
      "<g clip-path=\"url(#diagram)\" fill=\"none\" stroke=\"{}\">",
      ink, ink, ink);
  // Later elements cover earlier ones, so paths come first and markers lie on top. The first error
  // ends the drawing and the partial text is dropped.
  for (const DiagramPath& path : diagram.paths) {
    if (auto drawn = write_path(out, path, canvas); !drawn) return std::unexpected(drawn.error());
  }
  for (const DiagramMarker& marker : diagram.markers) {
    if (auto drawn = write_marker(out, marker, canvas); !drawn)
      return std::unexpected(drawn.error());
  }
  out += "</g>";
  // Written after the clipped group is closed: the arrows sit around y 388, below the clip
  // rectangle's bottom edge at 375, and would otherwise be cut away.
  if (compass) {
    direction(out, "N", false, 608, compass->north_deg);
    if (compass->sun)
      direction(out, compass->sun->label, !compass->sun->above_horizon, 680,
                compass->sun->bearing_deg);
  }
  // The bar is ten feet long at the drawing's own scale, with the first five feet filled. At 16
  // pixels per foot it is 160.00 wide and 80.00 of that is solid.
  const double ten = 10 * *scale;
  const double half = ten / 2;
  fmt::format_to(std::back_inserter(out),
                 "<g fill=\"{}\">\n<g transform=\"translate(40 385)\"><path d=\"M0 "
                 "0H{:.2f}V6H0Z\"/><rect x=\"0\" y=\"0\" width=\"{:.2f}\" height=\"6\" "
                 "fill=\"none\" stroke=\"{}\"/><text y=\"19\">0</text><text x=\"{:.2f}\" "
                 "y=\"19\" text-anchor=\"middle\">5</text><text x=\"{:.2f}\" y=\"19\" "
                 "text-anchor=\"end\">10 ft</text><text x=\"{:.2f}\" y=\"19\" dx=\"20\">1 : "
                 "{}</text></g>\n</g></svg>",
                 ink, half, ten, ink, half, ten, ten, scale_ratio(*scale));
  return out;
}

// Makes text fit for element content, which is where labels are placed here; quotes stay as they
// are, so it does not suit attribute values.
std::string xml_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const text::Utf8Step step = text::utf8_step(text, at);
    const char32_t code = step.well_formed ? step.code : U'\uFFFD';
    // Has to happen before the branches, since the one that drops a character continues the loop
    // and would otherwise read the same bytes forever.
    at += step.length;
    if (code == U'&') {
      out += "&amp;";
    } else if (code == U'<') {
      out += "&lt;";
    } else if (code == U'>') {
      out += "&gt;";
    } else if ((code < 0x20 && code != U'\t' && code != U'\n' && code != U'\r') || code == 0xFFFE ||
               code == 0xFFFF) {
      continue;
    } else {
      text::append_utf8(out, code);
    }
  }
  return out;
}

// The arrow is drawn pointing up, so 0 is up and 90 is right, unlike marker angles, where 0 is
// right. Only the path is rotated and the label stays upright. The arrowhead refers to the marker
// with id "arrow", which svg_at_scale defines.
void direction(std::string& svg, std::string_view label, bool dashed, double x, double angle_deg) {
  fmt::format_to(
      std::back_inserter(svg),
      R"svg(<g transform="translate({} 388)"><path d="M0 10V-14" transform="rotate({:.2f})" )svg"
      R"svg(fill="none" stroke="{}" stroke-width="1.5" stroke-dasharray="{}" )svg"
      R"svg(marker-end="url(#arrow)"/><text y="22" text-anchor="middle" fill="{}">{}</text></g>)svg",
      plain(x), angle_deg, ink, dashed ? "3 2" : "none", ink, xml_text(label));
}

}  // namespace kelvo::pdf::overhead_svg
