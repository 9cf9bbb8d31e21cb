/*
 * Sends the company requests and turns the replies into answers. Each command gets a connection
 * for the access and origin, builds a company request on it and has the reply decoded by the
 * controls client; a failed step returns at once, so later steps can rely on earlier ones. The
 * plain requests share one helper, while the branding edit adds a body and the statement export
 * reads raw bytes and writes a file. The interface commands at the end only supply the build's
 * origin.
 */
#include "desktop/live/distribution/commands.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/live/controls/client.hpp"
#include "desktop/live/distribution/connection.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/output/export_file.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace kelvo::desktop::live::distribution {
namespace {

// Slots is deduced from the endpoint alone, which lets callers pass a plain braced list for the
// ids. There is one id fewer than the endpoint has slots, and too many ids do not compile. T has
// to be named, as it appears only in the result.
template <class T, std::size_t Slots>
Answer<T> call(Origin origin, const DesktopCompanyDistributionAccess& access,
               const Endpoint<Slots>& endpoint,
               const std::array<std::string_view, Slots - 1>& ids) {
  auto http = connection(access, origin);
  if (!http) return std::unexpected(std::move(http.error()));
  auto request = company_request(*http, access, endpoint, ids);
  if (!request) return std::unexpected(std::move(request.error()));
  return controls::Client::receive<T>(std::move(*request));
}

std::string_view format_value(DesktopStatementFormat format) {
  return format == DesktopStatementFormat::Csv ? "csv" : "pdf";
}

}  // namespace

Answer<std::vector<DesktopProjectPulse>> get_prodco_pulse_at(
    Origin origin, const DesktopCompanyDistributionAccess& access) {
  return call<std::vector<DesktopProjectPulse>>(origin, access, endpoints::pulse, {});
}

Answer<DesktopBrandingSettings> get_prodco_branding_at(
    Origin origin, const DesktopCompanyDistributionAccess& access) {
  return call<DesktopBrandingSettings>(origin, access, endpoints::branding, {});
}

Answer<DesktopBrandingSettings> set_prodco_branding_at(
    Origin origin, const DesktopCompanyDistributionAccess& access,
    const DesktopBrandingEdit& edit) {
  auto http = connection(access, origin);
  if (!http) return std::unexpected(std::move(http.error()));
  // This repeats the steps of the shared helper because the edit has to be attached between
  // building the request and sending it.
  auto request = company_request(*http, access, endpoints::set_branding, {});
  if (!request) return std::unexpected(std::move(request.error()));
  auto body = json_body(std::move(*request), edit);
  if (!body) return std::unexpected(std::string(to_string(body.error())));
  return controls::Client::receive<DesktopBrandingSettings>(std::move(*body));
}

Answer<DesktopBrandingSettings> undo_prodco_branding_at(
    Origin origin, const DesktopCompanyDistributionAccess& access, std::uint32_t revision) {
  // The ids are passed as views, so the decimal text is held in a local that lives until the call
  // returns.
  const std::string number = std::to_string(revision);
  return call<DesktopBrandingSettings>(origin, access, endpoints::undo_branding, {number});
}

Answer<Null> export_prodco_statement_at(Origin origin,
                                        const DesktopCompanyDistributionAccess& access,
                                        const DesktopStatementPeriod& period,
                                        DesktopStatementFormat format, std::string_view path) {
  auto http = connection(access, origin);
  if (!http) return std::unexpected(std::move(http.error()));
  // The path is checked after the connection but before anything is sent, so a bad target costs no
  // download.
  auto target = absolute_path(path);
  if (!target) return std::unexpected(std::move(target.error()));
  if (auto free = output::ensure_new_target(*target); !free) {
    return std::unexpected(std::move(free.error()));
  }
  // The format is always the first pair, followed by either month or project_id, never both.
  QueryPairs query{{"format", std::string(format_value(format))}};
  // The month is passed on as given, even when empty; only a wrap's project id goes through the id
  // check.
  if (const auto* month = std::get_if<statement_period::Month>(&period)) {
    query.emplace_back("month", month->month);
  } else {
    const auto& wrap = std::get<statement_period::Wrap>(period);
    auto project = controls::checked_id(wrap.project_id);
    if (!project) return std::unexpected(std::move(project.error()));
    query.emplace_back("project_id", std::string(*project));
  }
  auto request = company_request(*http, access, endpoints::statement, {}, query);
  if (!request) return std::unexpected(std::move(request.error()));
  // A default stop token can never be triggered, so neither the send nor the read can be cancelled
  // from here.
  auto reply = send(std::move(*request), std::stop_token{});
  if (!reply) return std::unexpected(std::string(to_string(reply.error())));
  // The whole statement is held in memory before the file is created, so a reply that breaks off
  // or passes the limit leaves nothing on disk.
  auto bytes = read_bytes(std::move(*reply), statement_limit, std::stop_token{});
  if (!bytes) return std::unexpected(std::string(to_string(bytes.error())));
  // The length is given explicitly, so zero bytes inside a PDF are kept. The view borrows from
  // bytes, which must outlive the save.
  const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  // The target may have been taken while the reply was on its way, so this step can still fail
  // although the earlier check passed.
  if (auto saved = output::save_new(*target, content); !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  return Null{};
}

// The app goes unused in these wrappers: the access arrives with each call and the origin comes
// from the build.
Answer<std::vector<DesktopProjectPulse>> get_prodco_pulse(App& /*app*/,
                                                          DesktopCompanyDistributionAccess access) {
  return get_prodco_pulse_at(build_live_origin(), access);
}

Answer<DesktopBrandingSettings> get_prodco_branding(App& /*app*/,
                                                    DesktopCompanyDistributionAccess access) {
  return get_prodco_branding_at(build_live_origin(), access);
}

Answer<DesktopBrandingSettings> set_prodco_branding(App& /*app*/,
                                                    DesktopCompanyDistributionAccess access,
                                                    DesktopBrandingEdit edit) {
  return set_prodco_branding_at(build_live_origin(), access, edit);
}

Answer<DesktopBrandingSettings> undo_prodco_branding(App& /*app*/,
                                                     DesktopCompanyDistributionAccess access,
                                                     std::uint32_t revision) {
  return undo_prodco_branding_at(build_live_origin(), access, revision);
}

Answer<Null> export_prodco_statement(App& /*app*/, DesktopCompanyDistributionAccess access,
                                     DesktopStatementPeriod period, DesktopStatementFormat format,
                                     std::string path) {
  return export_prodco_statement_at(build_live_origin(), access, period, format, path);
}

}  // namespace kelvo::desktop::live::distribution
