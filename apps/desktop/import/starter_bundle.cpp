/*
 * Turns starter text into a new in-memory project and puts that project in place of the open one.
 * starter_bundle checks title and size, reads the format and picks a branch; each branch reads its
 * own text before it creates a sandbox, so most refusals cost nothing. The budget and call-sheet
 * branches build a command list for seeded, while the script branch imports into the sandbox
 * directly. open_starter_bundle then takes the finished sandbox and does the discard checks, the
 * server stop and the replacement under one session lock.
 */
#include "desktop/import/starter_bundle.hpp"

#include "core/call_sheet_starter/call_sheet_starter.hpp"
#include "core/json/json.hpp"
#include "core/reports/call_sheet_content.hpp"
#include "core/text/white_space.hpp"
#include "desktop/app/app.hpp"
#include "desktop/commands/clock.hpp"
#include "desktop/import/budget_starter.hpp"
#include "desktop/import/script.hpp"
#include "desktop/import/starter_header.hpp"
#include "desktop/ipc/refusal.hpp"
#include "parsers/script/starter.hpp"
#include "store/bundle/bundle.hpp"
#include "store/random_id.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

constexpr std::size_t max_title_bytes = 200;
constexpr std::size_t max_call_sheet_starter_bytes = 65'536;
// Fixed ids are enough because the seed goes into a newly created sandbox. They also tie the
// records together: the call sheet is built with the shoot day's id and the shoot day with the
// location's.
constexpr std::string_view location_id = "web-location";
constexpr std::string_view shoot_day_id = "web-shoot-day";
constexpr std::string_view call_sheet_id = "web-call-sheet";

Answer<Bundle> new_sandbox(std::string_view title) {
  auto bundle = Bundle::create_in_memory(store::random_uuid(), title);
  if (!bundle) return std::unexpected(store::to_string(bundle.error()));
  return std::move(*bundle);
}

// The seed applied as one "ui" step; the sandbox is dropped on a failure.
Answer<Bundle> seeded(Bundle sandbox, std::vector<Command> seed) {
  // One Batch makes the whole seed a single undo step, however many commands it holds.
  auto applied = sandbox.executor().apply(Command{command::Batch{.commands = std::move(seed)}},
                                          store::executor::HistorySource::Ui);
  if (!applied) return std::unexpected(store::to_string(applied.error()));
  return sandbox;
}

Answer<Bundle> budget_sandbox(std::string_view title, std::string_view contents) {
  auto seed = budget_starter::commands(contents);
  if (!seed) return std::unexpected(std::move(seed.error()));
  auto sandbox = new_sandbox(title);
  if (!sandbox) return sandbox;
  return seeded(std::move(*sandbox), std::move(*seed));
}

// Lists the commands so that a record comes before the one built with its id: location, shoot day,
// people, then the call sheet.
std::vector<Command> call_sheet_seed(const ProjectInfo& project, const CallSheetDetails& details,
                                     Location location) {
  std::vector<Command> seed;
  // The command carries a whole ProjectDetails, so title, region preset and settings are copied
  // from the sandbox's own project and only the company comes from the starter.
  seed.push_back(Command{command::SetProjectDetails{
      .value = ProjectDetails{.title = project.title,
                              .prodco = std::string(text::trim_white_space(details.company)),
                              .region_preset = project.region_preset,
                              .settings = project.settings}}});
  seed.push_back(
      Command{command::SetLocation{.id = std::string(location_id), .value = std::move(location)}});
  seed.push_back(Command{command::SetShootDay{
      .id = std::string(shoot_day_id), .value = details.shoot_day(std::string(location_id))}});
  CallSheet sheet = details.sheet(std::string(shoot_day_id));
  // Ids count from 1 while the rows count from 0, so the first row becomes web-crew-1. Two rows
  // with the same name still get separate people, since the id comes from the position.
  for (std::size_t n = 1; n <= details.crew.size(); ++n) {
    const CrewCall& row = details.crew[n - 1];
    std::string person_id = fmt::format("web-crew-{}", n);
    // The sheet copies the id here, before the next command moves the string away; swapping the
    // two steps would file the call under a moved-from key.
    sheet.crew_calls.insert_or_assign(person_id, CallTimes{.call = row.call, .wrap = std::nullopt});
    seed.push_back(Command{command::SetPerson{
        .id = std::move(person_id),
        .value = Person{.name = std::string(text::trim_white_space(row.name)),
                        .dept = std::string(text::trim_white_space(row.department)),
                        .role = {},
                        .role_preset = RolePreset::CrewDayScoped,
                        .is_global_saved = false}}});
  }
  // Comes after the loop because the sheet is moved out here and must already hold each crew call.
  seed.push_back(
      Command{command::SetCallSheet{.id = std::string(call_sheet_id), .value = std::move(sheet)}});
  return seed;
}

Answer<Bundle> call_sheet_sandbox(std::string_view title, std::string_view contents) {
  // Exactly 65,536 bytes still pass.
  if (contents.size() > max_call_sheet_starter_bytes) {
    return refuse(Refusal::CallSheetStarterTooLarge);
  }
  auto starter = json::from_text<CallSheetStarter>(contents);
  if (!starter) return std::unexpected(json::to_string(starter.error()));
  if (auto valid = starter->validate(); !valid) return std::unexpected(to_string(valid.error()));
  Location location = starter->details.set();
  // Checked on the location built from the details and before the sandbox exists; a blank ER
  // phone, for example, ends here.
  if (reports::location_missing_hospital(location)) {
    return std::unexpected(to_string(CallSheetStarterError::MissingHospital));
  }
  auto sandbox = new_sandbox(title);
  if (!sandbox) return sandbox;
  // The seed needs the project's current details, so the snapshot is taken before the sandbox is
  // moved into seeded.
  auto snapshot = sandbox->project_snapshot();
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  return seeded(std::move(*sandbox),
                call_sheet_seed(snapshot->project, starter->details, std::move(location)));
}

// script_bytes writes to the sandbox itself, so there is no seed to apply. If it fails, the local
// sandbox is dropped with whatever it holds.
Answer<Bundle> script_sandbox(std::string_view title, std::string_view contents) {
  auto screenplay = parsers::starter::decode(contents);
  if (!screenplay) return std::unexpected(parsers::starter::to_string(screenplay.error()));
  auto sandbox = new_sandbox(title);
  if (!sandbox) return sandbox;
  auto imported =
      script_bytes(*sandbox, screenplay->format, screenplay->bytes, std::nullopt, utc_now);
  if (!imported) return std::unexpected(std::move(imported.error()));
  return std::move(*sandbox);
}

}  // namespace

Answer<Bundle> starter_bundle(std::string_view title, std::string_view contents) {
  // A view into `title`, used by the branches below, so the 200-byte limit counts the text without
  // its outer white space.
  const std::string_view trimmed = text::trim_white_space(title);
  if (!valid_text(trimmed, max_title_bytes)) return refuse(Refusal::StarterTitle);
  if (contents.size() > parsers::starter::max_starter_bytes)
    return refuse(Refusal::StarterTooLarge);
  auto header = json::from_text<StarterHeader>(contents);
  if (!header) return std::unexpected(json::to_string(header.error()));
  if (header->format == "Budget") return budget_sandbox(trimmed, contents);
  if (header->format == "CallSheet") return call_sheet_sandbox(trimmed, contents);
  // Any format other than the two exact names above lands here, so an unknown one is left for the
  // script decoder to judge.
  return script_sandbox(trimmed, contents);
}

Answer<WebStarterOpen> open_starter_bundle(App& app, Bundle sandbox,
                                           const std::optional<std::string>& token) {
  auto session = app.lock_session();
  // Three outcomes: an error, a reply that ends the call (a request to confirm, or word that the
  // project changed), or empty, which lets the replacement go on. Asking before stop_mcp means
  // that an unconfirmed call leaves the server running.
  auto first = session->web_discard_required(token);
  if (!first) return std::unexpected(std::move(first.error()));
  if (*first) return std::move(**first);
  if (auto stopped = session->stop_mcp(); !stopped) return std::unexpected(stopped.error());
  // The stopped server may have written to the project meanwhile.
  auto second = session->web_discard_required(token);
  // The same token is tested again, so the call can still end here, with the server already
  // stopped but the project not replaced.
  if (!second) return std::unexpected(std::move(second.error()));
  if (*second) return std::move(**second);
  // The sandbox is given up only at this point; the returns above drop it with the parameter.
  auto replaced = session->replace(std::move(sandbox), {}, false, true);
  if (!replaced) return std::unexpected(std::move(replaced.error()));
  // Reached only when replace succeeded, so a failed replacement announces nothing.
  session->publish(app.services(), Events{DomainEvent{domain_event::ProjectChanged{}}});
  return web_starter_open::Opened{};
}

Answer<WebStarterOpen> open_script_starter(App& app, std::string title, std::string contents,
                                           std::optional<std::string> confirmation) {
  // Built before open_starter_bundle takes the lock, so a bad starter is refused without a discard
  // question.
  auto sandbox = starter_bundle(title, contents);
  if (!sandbox) return std::unexpected(std::move(sandbox.error()));
  return open_starter_bundle(app, std::move(*sandbox), confirmation);
}

}  // namespace kelvo::desktop::imports
