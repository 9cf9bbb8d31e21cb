/*
 * Takes a file path through an absolute-path check, a bounded read and the parser, then hands
 * run_edit a callback that turns the parsed progress into a command against the snapshot it is
 * given; each failing step ends the call with its own text.
 */
#include "desktop/import/set_progress.hpp"

#include "desktop/commands/edit_road.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "parsers/set_progress/set_progress.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvo::desktop::imports {
namespace {

// The reader refuses more; one byte past it is read so that it can.
constexpr std::size_t max_set_progress_bytes = 1'048'576;

}  // namespace

Answer<Events> import_set_progress_json(App& app, std::string path) {
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  auto bytes = intake::read_import(path, max_set_progress_bytes, Refusal::SetProgressNotRegular);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto progress = parsers::set_progress::parse(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  if (!progress) return std::unexpected(parsers::set_progress::to_string(progress.error()));
  // Both lambdas borrow `progress` from this frame, so they may run only until run_edit returns.
  return run_edit(app, [&progress](store::executor::CommandExecutor& executor) {
    return executor.apply_optional_from_snapshot(
        store::executor::HistorySource::Ui,
        [&progress](const ProjectSnapshot& snapshot) { return progress->command(snapshot); });
  });
}

}  // namespace kelvo::desktop::imports
