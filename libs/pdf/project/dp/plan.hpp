// What a DP packet reads of an overhead plan: its drawing (paths from the
// nodes' "points", markers from the others) and its power (each fixture
// under its circuit, the fixtures on no circuit of the power report apart).
// Pure; safe from any thread.
#pragma once

#include "core/json/value.hpp"
#include "core/model/overhead.hpp"
#include "core/reports/power.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/overhead_svg/diagram.hpp"
#include "pdf/project/dp/packet_document.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf::dp {

// A point of a "points" list: the numbers under "x" and "y" of an object,
// other keys ignored; "a point needs the numbers x and y" otherwise.
[[nodiscard]] std::expected<overhead_svg::Point, std::string> read_point(const json::Value& value);

// The drawing, nodes in id order. Data "overhead path {id} has invalid
// points" or "overhead path {id} needs at least two points".
[[nodiscard]] std::expected<overhead_svg::Diagram, PdfError> diagram(const Overhead& overhead);

// The plan as SVG at its fitting scale, for pages that inline it: with a
// compass of the north angle (no sun) when one is given, none otherwise.
// The failures of `diagram` and of the drawing.
[[nodiscard]] std::expected<std::string, PdfError> render_overhead_svg(
    const Overhead& overhead, std::optional<double> north_angle);

struct PlanPower {
  std::vector<reports::Circuit> circuits = {};  // in the report's order
  std::vector<reports::Fixture> unassigned = {};
  bool high_voltage = false;
};

// The plan's fixtures grouped by the circuits of `report` (the power report
// of the same plan). A fixture naming a circuit the report lacks is listed
// with the unassigned ones, so its load is never left out of a total.
[[nodiscard]] PlanPower circuits_of(const Overhead& overhead,
                                    const kelvo::reports::OverheadPower& report);

// The same from the snapshot's power report. Data "overhead {id} was not
// found" when the report has no plan of that id.
[[nodiscard]] std::expected<PlanPower, PdfError> power(const ProjectSnapshot& snapshot,
                                                       std::string_view overhead_id,
                                                       const Overhead& overhead);

}  // namespace kelvo::pdf::dp
