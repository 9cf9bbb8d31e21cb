/*
 * Checks the overhead drawing through its text: one empty plan is compared in full, while richer
 * ones are searched for exact fragments. Successful drawings pass through a helper that also
 * parses them as XML, so a broken tag fails even where no fragment looks. Refusals are compared by
 * their whole error value. The escaping of labels is tested directly and then again inside a
 * complete drawing.
 */
#include "pdf/overhead_svg/diagram.hpp"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <string>

namespace kelvo::pdf::overhead_svg {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Every SVG a test makes must parse as XML.
std::string well_formed(const std::expected<std::string, PdfError>& svg) {
  // A refused drawing is recorded as a failure but does not stop the test; the empty string
  // returned then makes the caller's own comparisons fail as well.
  if (!svg) {
    ADD_FAILURE() << to_string(svg.error());
    return {};
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(svg->data(), svg->size());
  EXPECT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << "\n" << *svg;
  EXPECT_STREQ(document.first_child().name(), "svg");
  return *svg;
}

Diagram plan(double width, double height) {
  return {
      .name = "Kitchen", .width_feet = width, .height_feet = height, .paths = {}, .markers = {}};
}

// The default field of view of 0 is refused for MarkerKind::Camera, so tests that want such a
// camera drawn have to pass one. The other kinds never look at it.
DiagramMarker marker(MarkerKind kind, double x, double y, std::string label = "M", double angle = 0,
                     double fov = 0) {
  return {.kind = kind,
          .angle_deg = angle,
          .fov_deg = fov,
          .label = std::move(label),
          .position = {x, y}};
}

// 640 / 40 and the cap both give 16 pixels per foot, while 344 / 20 would allow 17.2. The bar is
// therefore 160.00 long, halved at 80.00, and the ratio is 1152 / 16 = 72. The clipped group is
// present but empty, and without a compass nothing stands between it and the bar.
TEST(OverheadSvg, AnEmptyFortyByTwentyPlanIsTheFrameAndTheScaleBar) {
  const std::string golden =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"420\" viewBox=\"0 0 720 "
      "420\" font-family=\"Hanken Grotesk\" font-size=\"9\">\n<defs><marker id=\"arrow\" "
      "viewBox=\"0 0 8 8\" refX=\"8\" refY=\"4\" markerWidth=\"8\" markerHeight=\"8\" "
      "orient=\"auto\" markerUnits=\"userSpaceOnUse\"><path d=\"M0 0L8 4L0 8Z\" "
      "fill=\"#181817\"/></marker>\n<clipPath id=\"diagram\"><rect x=\"8\" y=\"8\" "
      "width=\"704\" height=\"367\"/></clipPath></defs>\n<path fill=\"none\" stroke=\"#181817\" "
      "d=\"M0 .5H720 M0 419.5H720\"/>\n<g clip-path=\"url(#diagram)\" fill=\"none\" "
      "stroke=\"#181817\"></g><g fill=\"#181817\">\n<g transform=\"translate(40 385)\"><path "
      "d=\"M0 0H80.00V6H0Z\"/><rect x=\"0\" y=\"0\" width=\"160.00\" height=\"6\" "
      "fill=\"none\" stroke=\"#181817\"/><text y=\"19\">0</text><text x=\"80.00\" y=\"19\" "
      "text-anchor=\"middle\">5</text><text x=\"160.00\" y=\"19\" text-anchor=\"end\">10 "
      "ft</text><text x=\"160.00\" y=\"19\" dx=\"20\">1 : 72</text></g>\n</g></svg>";
  EXPECT_EQ(well_formed(svg_at_scale(plan(40, 20), std::nullopt, 12)), golden);
}

TEST(OverheadSvg, ScaleBarFollowsTheFittingScale) {
  // One case for each limit. 100 by 50 is bound by its width: 640 / 100 = 6.4, a bar of 64.00 and
  // 1152 / 6.4 = 180. 40 by 30 is bound by its height: 344 / 30 = 11.467, a bar of 114.67 and
  // 100.5. 4 by 2 meets the cap, and its minimum of 16 shows that a scale equal to the minimum is
  // accepted.
  const struct {
    double width, height, minimum;
    const char* bar;
  } cases[] = {
      {100, 50, 0, R"svg(<text x="64.00" y="19" dx="20">1 : 180</text>)svg"},
      {40, 30, 0, R"svg(<text x="114.67" y="19" dx="20">1 : 100.5</text>)svg"},
      {4, 2, 16, R"svg(<text x="160.00" y="19" dx="20">1 : 72</text>)svg"},  // never above 16
  };
  for (const auto& c : cases) {
    const std::string svg =
        well_formed(svg_at_scale(plan(c.width, c.height), std::nullopt, c.minimum));
    EXPECT_NE(svg.find(c.bar), std::string::npos) << c.width << "x" << c.height << "\n" << svg;
  }
}

TEST(OverheadSvg, PathsAndMarkersAreWrittenExactly) {
  // This size draws at 16 pixels per foot, so a point lands at (40 + 16x, 24 + 16y); (5, 5)
  // becomes (120, 104).
  Diagram diagram = plan(40, 20);
  diagram.paths = {
      {.points = {{0, 0}, {40, 20}}, .kind = PathKind::Wall},
      {.points = {{0, 10}, {10, 10}}, .kind = PathKind::Window},
      {.points = {{1, 1}, {2, 1.5}}, .kind = PathKind::CastMove},
      {.points = {{50, 50}}, .kind = PathKind::Wall},  // one point: skipped, never checked
  };
  // The two lights straddle the point where captions change sides: 31.875 feet is exactly x 550,
  // and 1/1024 foot more is 550.015625. Both values are exact in binary, so rounding cannot blur
  // the case. The cast marker carries a NaN angle that must be ignored, and the last two markers
  // sit on corners of the plan, which count as inside.
  diagram.markers = {
      marker(MarkerKind::Camera, 5, 5, "A", 30, 90),
      marker(MarkerKind::Cast, 10, 10, "M&<>", nan),
      marker(MarkerKind::Light, 31.875, 1, "Key", -45.5),
      marker(MarkerKind::Light, 31.875 + 1.0 / 1024, 2, "Fill"),
      marker(MarkerKind::Practical, 0, 20, "Lamp"),
      marker(MarkerKind::CameraIcon, 40, 0, "B", 180),
  };
  // A sun below the horizon gets a dashed arrow, while the north arrow stays solid.
  const Compass compass{
      .north_deg = 15.5,
      .sun = Sun{.label = "Sun 7:05 AM", .bearing_deg = 100.25, .above_horizon = false}};
  const std::string svg = well_formed(svg_at_scale(diagram, compass, 12));
  // Several fragments run across element borders on purpose, which pins the order as well as the
  // text: the wall opens the clipped group, the first marker follows the last path, and the
  // compass comes after the group has closed.
  const char* fragments[] = {
      R"svg(<g clip-path="url(#diagram)" fill="none" stroke="#181817"><polyline points="40.00,24.00 680.00,344.00 " stroke="#181817" stroke-width="4" stroke-dasharray="none" marker-end="none"/>)svg",
      R"svg(<polyline points="40.00,184.00 200.00,184.00 " stroke="#F6F3EC" stroke-width="10"/><polyline points="40.00,184.00 200.00,184.00 " stroke-width="5"/><polyline points="40.00,184.00 200.00,184.00 " stroke="#F6F3EC" stroke-width="1" stroke-dasharray="none" marker-end="none"/>)svg",
      R"svg(<polyline points="56.00,40.00 72.00,48.00 " stroke="#181817" stroke-width="1.5" stroke-dasharray="5 3" marker-end="url(#arrow)"/><g transform="translate(120.00 104.00)">)svg",
      R"svg(<g transform="translate(120.00 104.00)"><g transform="rotate(30)"><path d="M8 0L74 66.00M8 0L74 -66.00" stroke-dasharray="2 3"/><path d="M-9 -8H9V8H-9Z M9 -4L15 -7V7L9 4Z" fill="#181817"/></g><text x="12" y="19" text-anchor="start" fill="#181817" stroke="#F6F3EC" stroke-width="2.5" paint-order="stroke fill" font-weight="600">A</text></g>)svg",
      R"svg(<g transform="translate(200.00 184.00)"><circle r="9" fill="#181817"/><text y="3" text-anchor="middle" fill="#F6F3EC" stroke="none" font-weight="600">M&amp;&lt;&gt;</text></g>)svg",
      R"svg(<g transform="translate(550.00 40.00)"><g transform="rotate(-45.5)"><path d="M8 0H42" stroke-width="1.5" marker-end="url(#arrow)"/><circle r="8" fill="#F6F3EC" stroke-width="1.5"/></g><text x="12" y="19" text-anchor="start" )svg",
      R"svg(<g transform="translate(550.02 56.00)"><g transform="rotate(0)">)svg",
      R"svg(<text x="-12" y="19" text-anchor="end" fill="#181817" stroke="#F6F3EC" stroke-width="2.5" paint-order="stroke fill" font-weight="600">Fill</text></g>)svg",
      R"svg(<g transform="translate(40.00 344.00)"><circle r="5" fill="#F6F3EC"/><path d="M-3 -3L3 3 M3 -3L-3 3"/><text x="12")svg",
      R"svg(<g transform="translate(680.00 24.00)"><g transform="rotate(180)"><path d="M-9 -8H9V8H-9Z M9 -4L15 -7V7L9 4Z" fill="#181817"/></g><text x="-12")svg",
      R"svg(</g></g><g transform="translate(608 388)"><path d="M0 10V-14" transform="rotate(15.50)" fill="none" stroke="#181817" stroke-width="1.5" stroke-dasharray="none" marker-end="url(#arrow)"/><text y="22" text-anchor="middle" fill="#181817">N</text></g><g transform="translate(680 388)"><path d="M0 10V-14" transform="rotate(100.25)" fill="none" stroke="#181817" stroke-width="1.5" stroke-dasharray="3 2" marker-end="url(#arrow)"/><text y="22" text-anchor="middle" fill="#181817">Sun 7:05 AM</text></g><g fill="#181817">)svg",
  };
  for (const char* fragment : fragments)
    EXPECT_NE(svg.find(fragment), std::string::npos) << fragment << "\n\n" << svg;
  // Wall, window (three lines) and cast move; the one-point wall is not drawn.
  std::size_t polylines = 0;
  // Searching on from at + 1 steps past the match just found; starting at the same position would
  // find it forever.
  for (auto at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
    ++polylines;
  EXPECT_EQ(polylines, 5U);
}

TEST(OverheadSvg, RefusesPlansItCannotDraw) {
  const std::string fit = "overhead cannot fit at a scale of 1:96 or larger";
  const std::string outside = "overhead point is outside the plan";
  const std::string direction = "overhead has an invalid direction or field of view";
  // The first point is always valid, so the outcome depends on p alone.
  const auto with_path = [](Point p) {
    Diagram d = plan(40, 20);
    d.paths = {{.points = {{0, 0}, p}, .kind = PathKind::Wall}};
    return d;
  };
  const auto with_marker = [](DiagramMarker m) {
    Diagram d = plan(40, 20);
    d.markers = {std::move(m)};
    return d;
  };
  // The four unusable sizes use a minimum of 0 so that the size check itself has to refuse them.
  // An infinite height, for instance, would give 344 / inf = 0, and 0 is not below a minimum of 0.
  const struct {
    const char* name;
    Diagram diagram;
    double minimum;
    std::string error;  // empty: draws
  } cases[] = {
      {"no width", plan(0, 20), 0, fit},
      {"negative height", plan(40, -1), 0, fit},
      {"NaN width", plan(nan, 20), 0, fit},
      {"infinite height", plan(40, inf), 0, fit},
      {"too large for 1:96", plan(100, 50), 12, fit},
      {"too large, but no minimum", plan(100, 50), 0, ""},
      {"wall point on the edge", with_path({40, 20}), 12, ""},
      {"wall point past the edge", with_path({40.001, 20}), 12, outside},
      {"NaN wall point", with_path({nan, 1}), 12, outside},
      {"marker above the plan", with_marker(marker(MarkerKind::Cast, 1, -0.5)), 12, outside},
      {"camera of 180 degrees", with_marker(marker(MarkerKind::Camera, 1, 1, "A", 0, 180)), 12,
       direction},
      {"camera of 0 degrees", with_marker(marker(MarkerKind::Camera, 1, 1, "A", 0, 0)), 12,
       direction},
      {"camera turned NaN", with_marker(marker(MarkerKind::Camera, 1, 1, "A", nan, 60)), 12,
       direction},
      {"camera icon turned infinitely", with_marker(marker(MarkerKind::CameraIcon, 1, 1, "A", inf)),
       12, direction},
      {"light turned NaN", with_marker(marker(MarkerKind::Light, 1, 1, "L", nan)), 12, direction},
      {"cast never turns", with_marker(marker(MarkerKind::Cast, 1, 1, "C", nan)), 12, ""},
  };
  for (const auto& c : cases) {
    const auto svg = svg_at_scale(c.diagram, std::nullopt, c.minimum);
    if (c.error.empty()) {
      well_formed(svg);
    } else {
      // Has to be the fatal form: reading error() from a result that holds a drawing is undefined
      // behaviour, so the test must end here if one was returned.
      ASSERT_FALSE(svg) << c.name;
      EXPECT_EQ(svg.error(), data_error(c.error)) << c.name;
    }
  }
}

TEST(XmlText, EscapesMarkupDropsWhatXmlForbidsAndMendsBrokenUtf8) {
  // Some literals are split because a hex escape takes in every hex digit after it: the c of
  // "char" or the b of "byte" would become part of the number. EF BF BE and EF BF BF encode U+FFFE
  // and U+FFFF, which are dropped. A cut sequence yields one replacement character, an encoded
  // surrogate one for each of its three bytes. The case with a NUL gives its length of 6, since
  // the string would otherwise end at the NUL.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"a&b<c>d", "a&amp;b&lt;c&gt;d"},
      {"\"quoted\" 'too'", "\"quoted\" 'too'"},
      {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
      {"form\ffeed\x01\x1f", "formfeed"},
      {"non\xEF\xBF\xBE"
       "char\xEF\xBF\xBF",
       "nonchar"},
      {"caf\xC3\xA9 \xF0\x90\x80\x80", "caf\xC3\xA9 \xF0\x90\x80\x80"},
      {"bad\xFF"
       "byte",
       "bad\xEF\xBF\xBD"
       "byte"},
      {"cut\xE2\x82", "cut\xEF\xBF\xBD"},
      {"surrogate\xED\xA0\x80", "surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("nul\0in", 6), "nulin"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_text(c.in), c.out) << c.in;

  // Whatever a label holds, the drawing stays well formed.
  Diagram diagram = plan(40, 20);
  // Each text is used twice because the two kinds place labels differently: Cast inside its
  // circle, Light in a caption beside the symbol.
  for (const auto& c : cases) {
    diagram.markers.push_back(marker(MarkerKind::Cast, 1, 1, c.in));
    diagram.markers.push_back(marker(MarkerKind::Light, 2, 2, c.in));
  }
  // The sun's label takes a separate route through direction, so it gets markup, a control
  // character and a broken byte of its own.
  const Compass compass{.north_deg = 0, .sun = Sun{.label = "a<b>\x02\xFF", .bearing_deg = 1}};
  well_formed(svg_at_scale(diagram, compass, 0));
}

}  // namespace
}  // namespace kelvo::pdf::overhead_svg
