#include "desktop/window/start.hpp"

#include "desktop/runtime/report.hpp"
#include "store/open_failure.hpp"
#include "store/sample/sample.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <string_view>
#include <system_error>

namespace kelvo::desktop::window {
namespace fs = std::filesystem;
namespace {

// Names the folder alone, "sample-production.kelvo"; the project inside carries its own title.
constexpr std::string_view sample_title = "sample-production";

// The sample in a session, or why it is not.
std::expected<Session, std::string> open_sample(const fs::path& sample,
                                                preferences::Preferences& preferences) {
  auto bundle = store::sample::open_or_create_sample(sample);
  if (!bundle) return std::unexpected(store::open_failure(sample, bundle.error()));
  std::error_code error;
  // Resolved after the bundle exists, since fs::canonical fails on a missing path, as on a first
  // start.
  const fs::path canonical = fs::canonical(sample, error);
  if (error) return std::unexpected(store::open_failure(sample, store::io_error(error)));
  // Comes before the session, which takes the bundle by move.
  if (auto listed = preferences.note_initial_sample(canonical, *bundle); !listed) {
    report("list the sample production in recent projects", listed.error());
  }
  auto session = Session::create(std::move(*bundle), canonical, false);
  if (!session) return std::unexpected(store::open_failure(sample, session.error()));
  return session;
}

}  // namespace

fs::path sample_folder(const fs::path& data_folder) {
  return data_folder / Bundle::default_folder_name(sample_title);
}

std::expected<Session, std::string> start_session(const fs::path& data_folder,
                                                  preferences::Preferences& preferences) {
  auto session = open_sample(sample_folder(data_folder), preferences);
  if (session) return session;
  fmt::print(stderr, "{}\n", session.error());
  return Session::refused_start(std::move(session.error()));
}

}  // namespace kelvo::desktop::window
