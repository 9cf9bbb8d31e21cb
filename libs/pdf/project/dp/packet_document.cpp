/*
 * Turns a packet and its unassigned fixtures into the values a template prints, then into a PDF.
 * compile_dp_packet draws the plan as SVG first, names the optional underlay, has dp_packet_view
 * work out the loads and totals, and hands the view and the picture files to the engine together.
 * The view refers to the underlay by path alone, so that path and the file's key must be the same
 * string.
 */
#include "pdf/project/dp/packet_document.hpp"

#include "core/rules/power.hpp"
#include "core/text/decimal.hpp"

#include <fmt/format.h>

#include <memory>

namespace kelvo::pdf::reports {
namespace {

// The drawing's scale at 96 pixels per inch: 1:96 and larger.
constexpr double minimum_scale = 12;

// Two decimals would print an overrun of 0.004 A as "0.00", as if the load just met the breaker,
// so anything above 0 and below 0.005 becomes "<0.01". Zero and spare capacity take the plain
// format.
std::string over_by_text(double over) {
  if (over > 0 && over < 0.005) return "<0.01";
  return fmt::format("{:.2f}", over);
}

}  // namespace

DpPacketView dp_packet_view(const DpPacket& packet, const std::vector<Fixture>& unassigned,
                            std::optional<std::string> underlay_path) {
  const std::uint32_t voltage = packet.high_voltage ? 230 : 120;
  const double width = packet.diagram.width_feet;
  const double height = packet.diagram.height_feet;
  // Pixels per foot; without a fitting scale it is 0 and underlay_size becomes 0 by 0.
  const double scale = overhead_svg::fitting_scale(width, height).value_or(0);
  DpPacketView view{
      .production = packet.production,
      .revision = packet.revision,
      .day = packet.day,
      .date = packet.date,
      .scene = packet.scene,
      .shots = packet.shots,
      .overhead_name = packet.diagram.name,
      .overhead_dimensions =
          fmt::format("{} × {} ft", text::shortest_decimal(width), text::shortest_decimal(height)),
      .underlay_path = std::move(underlay_path),
      .underlay_size = {scale * width, scale * height},
      .voltage = voltage,
      .gaffer = packet.gaffer,
      .power = {},
      .unassigned = unassigned,
      .unassigned_watts = 0,
      .total_watts = 0,
      .total_amps = {},
  };
  for (const Fixture& fixture : unassigned) view.unassigned_watts += fixture.watts;
  // Each circuit's load is added below: 500 W unassigned and one circuit of 2400 W give 2900 W,
  // which at 120 V prints as "24.17".
  view.total_watts = view.unassigned_watts;
  for (const Circuit& circuit : packet.circuits) {
    std::vector<std::uint32_t> watts;
    for (const Fixture& fixture : circuit.fixtures) watts.push_back(fixture.watts);
    const CircuitLoad load = circuit_load(watts, packet.high_voltage, circuit.breaker);
    const std::uint32_t breaker = 15 + 5 * std::uint32_t{circuit.breaker};
    view.total_watts += load.watts;
    // The overrun comes from the unrounded amps, so 20.004 A on a 20 A breaker shows amps "20.00"
    // but over_by "<0.01".
    view.power.push_back({.id = circuit.id,
                          .label = circuit.label,
                          .fixtures = circuit.fixtures,
                          .watts = load.watts,
                          .amps = fmt::format("{:.2f}", load.amps),
                          .breaker = breaker,
                          .overloaded = load.overloaded,
                          .over_by = over_by_text(load.amps - breaker)});
  }
  view.total_amps =
      fmt::format("{:.2f}", static_cast<double>(view.total_watts) / static_cast<double>(voltage));
  return view;
}

std::expected<Bytes, PdfError> compile_dp_packet(
    TemplateKind kind, const DpPacket& packet, const std::vector<Fixture>& unassigned,
    std::optional<Underlay> underlay, const std::optional<overhead_svg::Compass>& compass,
    const PrintOptions& options) {
  // At 1:96 a foot is an eighth of an inch, which is 12 of 96 pixels.
  auto svg = overhead_svg::svg_at_scale(packet.diagram, compass, minimum_scale);
  if (!svg) return std::unexpected(svg.error());
  ImageFiles files;
  files.emplace("overhead.svg", std::make_shared<const Bytes>(svg->begin(), svg->end()));
  std::optional<std::string> underlay_path;
  if (underlay) {
    underlay_path = "overhead-underlay." + underlay->extension;
    // The key is copied from underlay_path here, before the path is moved into the view below.
    files.emplace(*underlay_path, std::make_shared<const Bytes>(std::move(underlay->bytes)));
  }
  const DpPacketView view = dp_packet_view(packet, unassigned, std::move(underlay_path));
  return compile(kind, view, options, std::move(files));
}

}  // namespace kelvo::pdf::reports
