// The DP and gaffer packet of one overhead plan: the scene's shots, the
// plan drawn to scale (at least 1:96) with its underlay and compass, and
// the load of its circuits at the house voltage. The compiler draws the
// plan as "overhead.svg", serves the underlay as "overhead-underlay.{ext}"
// and works out each circuit's load and the totals; fixtures on no circuit
// count in the unassigned and total load.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/overhead_svg/diagram.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::pdf::reports {

struct Fixture {
  std::string label = {};  // "HMI ×3" for three of a kind
  std::uint32_t watts = 0;
  friend bool operator==(const Fixture&, const Fixture&) = default;
};

struct Circuit {
  std::string id = {};
  std::string label = {};  // always empty
  std::vector<Fixture> fixtures = {};
  std::uint8_t breaker = 0;  // 0: 15 A, 1: 20 A
  friend bool operator==(const Circuit&, const Circuit&) = default;
};

// One packet row per shot of the scene.
struct Shot {
  std::string id = {};  // the shot's code
  std::string subject = {};
  std::string framing = {};
  std::string lens = {};
  std::string movement = {};
  std::string camera = {};
  std::uint32_t setup_minutes = 0;
  std::string captured_at = {};  // "2025-03-04 7:05 AM UTC", or empty
  friend bool operator==(const Shot&, const Shot&) = default;
};

struct DpPacket {
  std::string production = {};
  Revision revision = {};
  std::string date = {};  // the packet day's long date, or empty without a day
  SceneRow scene = {};
  std::vector<Shot> shots = {};
  overhead_svg::Diagram diagram = {};
  std::vector<Circuit> circuits = {};
  std::string gaffer = {};
  std::uint32_t day = 0;      // 0 without a day
  bool high_voltage = false;  // 230 V, else 120 V
};

// A prepared picture: its file extension and bytes.
struct Underlay {
  std::string extension = {};
  Bytes bytes = {};
};

// The PDF of the packet, compiled with `kind` (the packet's template); the
// drawing's Data failures (a plan too large for 1:96 among them) before
// anything is compiled; Render from the engine.
[[nodiscard]] std::expected<Bytes, PdfError> compile_dp_packet(
    TemplateKind kind, const DpPacket& packet, const std::vector<Fixture>& unassigned,
    std::optional<Underlay> underlay, const std::optional<overhead_svg::Compass>& compass,
    const PrintOptions& options);

// What the template reads of one circuit.
struct Power {
  std::string id = {};
  std::string label = {};
  std::vector<Fixture> fixtures = {};
  std::uint64_t watts = 0;
  std::string amps = {};      // "20.01"
  std::uint32_t breaker = 0;  // amperes
  bool overloaded = false;
  std::string over_by = {};  // amps past the breaker: "-5.00", "0.01", "<0.01"
};

struct DpPacketView {
  std::string production = {};
  Revision revision = {};
  std::uint32_t day = 0;
  std::string date = {};
  SceneRow scene = {};
  std::vector<Shot> shots = {};
  std::string overhead_name = {};
  std::string overhead_dimensions = {};  // "40 × 20 ft"
  std::optional<std::string> underlay_path = {};
  std::pair<double, double> underlay_size = {};  // the drawn plan in SVG pixels
  std::uint32_t voltage = 0;
  std::string gaffer = {};
  std::vector<Power> power = {};
  std::vector<Fixture> unassigned = {};
  std::uint64_t unassigned_watts = 0;
  std::uint64_t total_watts = 0;
  std::string total_amps = {};
};

// The packet's view: each circuit's load at the house voltage and the
// totals, unassigned fixtures included; `underlay_path` when there is one.
[[nodiscard]] DpPacketView dp_packet_view(const DpPacket& packet,
                                          const std::vector<Fixture>& unassigned,
                                          std::optional<std::string> underlay_path);

}  // namespace kelvo::pdf::reports

template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Fixture> {
  static constexpr std::string_view name = "Fixture";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("label", &pdf::reports::Fixture::label),
      field("watts", &pdf::reports::Fixture::watts),
  };
};
template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Shot> {
  static constexpr std::string_view name = "Shot";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("id", &pdf::reports::Shot::id),
      field("subject", &pdf::reports::Shot::subject),
      field("framing", &pdf::reports::Shot::framing),
      field("lens", &pdf::reports::Shot::lens),
      field("movement", &pdf::reports::Shot::movement),
      field("camera", &pdf::reports::Shot::camera),
      field("setup_minutes", &pdf::reports::Shot::setup_minutes),
      field("captured_at", &pdf::reports::Shot::captured_at),
  };
};
template <>
struct kelvo::json::Describe<kelvo::pdf::reports::Power> {
  static constexpr std::string_view name = "Power";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("id", &pdf::reports::Power::id),
      field("label", &pdf::reports::Power::label),
      field("fixtures", &pdf::reports::Power::fixtures),
      field("watts", &pdf::reports::Power::watts),
      field("amps", &pdf::reports::Power::amps),
      field("breaker", &pdf::reports::Power::breaker),
      field("overloaded", &pdf::reports::Power::overloaded),
      field("over_by", &pdf::reports::Power::over_by),
  };
};
template <>
struct kelvo::json::Describe<kelvo::pdf::reports::DpPacketView> {
  static constexpr std::string_view name = "DpPacketView";
  static constexpr std::string_view module = "kelvo_pdf::reports";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::reports::DpPacketView::production),
      field("revision", &pdf::reports::DpPacketView::revision),
      field("day", &pdf::reports::DpPacketView::day),
      field("date", &pdf::reports::DpPacketView::date),
      field("scene", &pdf::reports::DpPacketView::scene),
      field("shots", &pdf::reports::DpPacketView::shots),
      field("overhead_name", &pdf::reports::DpPacketView::overhead_name),
      field("overhead_dimensions", &pdf::reports::DpPacketView::overhead_dimensions),
      field("underlay_path", &pdf::reports::DpPacketView::underlay_path),
      field("underlay_size", &pdf::reports::DpPacketView::underlay_size),
      field("voltage", &pdf::reports::DpPacketView::voltage),
      field("gaffer", &pdf::reports::DpPacketView::gaffer),
      field("power", &pdf::reports::DpPacketView::power),
      field("unassigned", &pdf::reports::DpPacketView::unassigned),
      field("unassigned_watts", &pdf::reports::DpPacketView::unassigned_watts),
      field("total_watts", &pdf::reports::DpPacketView::total_watts),
      field("total_amps", &pdf::reports::DpPacketView::total_amps),
  };
};
