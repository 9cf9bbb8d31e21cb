/*
 * Turns the dialog service's callback into a blocking call and builds the panel commands on top of
 * it. Each pick function only assembles a PanelRequest from its kind or its fixed title; ask_panel
 * shows it, waits on a future for the callback and converts the chosen path to text. A cancel
 * travels as an empty optional inside a successful answer, so it stays distinct from an error.
 */
#include "desktop/dialogs/dialogs.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"

#include <algorithm>
#include <cctype>
#include <future>
#include <ranges>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

// The last component of `suggested`, "/"-separated, skipping empty and "."
// components; none when there is none or it is "..".
std::optional<std::string> last_component(std::string_view suggested) {
  std::optional<std::string> last;
  for (const auto part : suggested | std::views::split('/')) {
    const std::string_view component(part.begin(), part.end());
    if (component.empty() || component == ".") continue;
    last = std::string(component);
  }
  // Only the final component is tested: "../crew" yields "crew", while "exports/.." yields none.
  // An empty optional never equals "..", so input without components falls through to the empty
  // result.
  if (last == "..") return std::nullopt;
  return last;
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](char c) {
    // toupper is undefined for negative values other than EOF, so a char goes through unsigned
    // char first.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  return out;
}

}  // namespace

Answer<std::optional<std::string>> ask_panel(FileDialogs& dialogs, PanelRequest request) {
  std::promise<std::optional<fs::path>> channel;
  auto answered = channel.get_future();
  // The callback owns the promise. If it is destroyed uncalled, the promise dies with it and the
  // waiting future throws broken_promise instead of blocking forever.
  dialogs.show(std::move(request),
               [channel = std::move(channel)](std::optional<fs::path> chosen) mutable {
                 channel.set_value(std::move(chosen));
               });
  std::optional<fs::path> chosen;
  try {
    chosen = answered.get();
  } catch (const std::future_error&) {
    // The service dropped the answer without calling it.
    return std::unexpected("channel closed");
  }
  if (!chosen) return std::optional<std::string>{};
  auto text = path_string(std::move(*chosen));
  if (!text) return std::unexpected(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

Answer<std::optional<std::string>> pick_open_path(App& app, OpenKind kind) {
  return ask_panel(app.services().dialogs, PanelRequest{.mode = panel_mode(kind),
                                                        .title = std::string(panel_title(kind)),
                                                        .filters = filters(kind)});
}

Answer<std::optional<std::string>> pick_save_path(App& app, SaveKind kind,
                                                  std::string suggested_name) {
  const std::string_view wanted = extension(kind);
  const auto name = last_component(suggested_name);
  // Refused before the request is built, so no panel appears. "Day 1/" passes and, for MmsSex, is
  // proposed as "Day 1.sex".
  if (!name) return refuse(Refusal::NoSuggestedName);
  return ask_panel(app.services().dialogs,
                   PanelRequest{.mode = PanelMode::Save,
                                .title = "Save",
                                .filters = {PanelFilter{.name = upper_case(wanted),
                                                        .extensions = {std::string(wanted)}}},
                                .initial_name = append_extension(*name, wanted).native()});
}

Answer<std::optional<std::string>> pick_directory(App& app) {
  return ask_panel(app.services().dialogs,
                   PanelRequest{.mode = PanelMode::Folder, .title = "Choose export folder"});
}

}  // namespace kelvo::desktop
