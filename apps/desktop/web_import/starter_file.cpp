#include "desktop/web_import/starter_file.hpp"

#include "core/json/json.hpp"
#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "desktop/app/app.hpp"
#include "desktop/dialogs/dialogs.hpp"
#include "desktop/import/starter_bundle.hpp"
#include "desktop/import/starter_header.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/web_import/window.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <future>
#include <variant>

namespace kelvo::desktop::web_import {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view suffix = ".kelvo-starter.json";
constexpr std::size_t max_starter_bytes = 65'536;
constexpr std::string_view confirm_title = "Open project starter";
constexpr std::string_view not_utf8 = "stream did not contain valid UTF-8";
constexpr std::string_view discard_warning =
    "Unsaved changes in the current sandbox will be discarded.";

// The one native route allowed at a time; only ever tried, never waited for.
std::atomic_flag& picker() {
  static std::atomic_flag taken;
  return taken;
}

class PickerPermit {
 public:
  PickerPermit() : held_(!picker().test_and_set(std::memory_order_acquire)) {}
  PickerPermit(const PickerPermit&) = delete;
  PickerPermit& operator=(const PickerPermit&) = delete;
  ~PickerPermit() {
    if (held_) picker().clear(std::memory_order_release);
  }
  [[nodiscard]] bool held() const { return held_; }

 private:
  bool held_;
};

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return out;
}

// The file name without the suffix, every hyphen a space.
std::string title_from(std::string_view name) {
  std::string title(name.substr(0, name.size() - suffix.size()));
  std::ranges::replace(title, '-', ' ');
  return title;
}

std::string_view panel_title(StarterKind kind) {
  return kind == StarterKind::Budget ? "Open budget starter" : "Open call sheet starter";
}

// Shows the dialog and waits for its one answer.
Answer<bool> ask(MessageDialogs& messages, MessageRequest request) {
  std::promise<bool> channel;
  auto answered = channel.get_future();
  messages.show(std::move(request), [channel = std::move(channel)](bool accepted) mutable {
    channel.set_value(accepted);
  });
  try {
    return answered.get();
  } catch (const std::future_error&) {
    return std::unexpected("channel closed");
  }
}

// The discard token when opening would drop unsaved in-memory work.
Answer<std::optional<std::string>> discard_token(App& app) {
  auto session = app.lock_session();
  auto required = session->web_discard_required(std::nullopt);
  if (!required) return std::unexpected(std::move(required.error()));
  const auto* confirm =
      *required ? std::get_if<web_starter_open::ConfirmDiscard>(&**required) : nullptr;
  if (confirm == nullptr) return std::optional<std::string>();
  return std::optional<std::string>(confirm->token);
}

Outcome route(App& app, StarterKind kind) {
  if (auto shown = show_web_import(app); !shown) return std::unexpected(std::move(shown.error()));
  auto chosen = choose(app, kind);
  if (!chosen) return std::unexpected(std::move(chosen.error()));
  if (!*chosen) return {};
  return open_chosen(app, std::move(**chosen));
}

}  // namespace

std::optional<StarterKind> kind(std::string_view format) {
  if (format == "CallSheet") return StarterKind::CallSheet;
  if (format == "Budget") return StarterKind::Budget;
  return std::nullopt;
}

Answer<StarterFile> read(const fs::path& path, StarterKind expected) {
  const std::string name = path.filename().native();
  if (name.empty() || !text::is_valid_utf8(name)) return refuse(Refusal::StarterFileUnnamed);
  if (!ascii_lower(name).ends_with(suffix)) return refuse(NamedRefusal::StarterFileSuffix, suffix);
  auto contents = intake::read_regular_file(path, intake::Links::Follow, max_starter_bytes);
  if (!contents) {
    if (contents.error().kind == intake::ReadFailure::Kind::NotRegular) {
      return refuse(NamedRefusal::StarterFileSuffix, suffix);
    }
    return std::unexpected(std::move(contents.error().text));
  }
  if (contents->size() > max_starter_bytes) return refuse(Refusal::StarterTooLarge);
  if (!text::is_valid_utf8(*contents)) return std::unexpected(std::string(not_utf8));
  auto header = json::from_text<imports::StarterHeader>(*contents);
  if (!header) return std::unexpected(json::to_string(header.error()));
  if (kind(header->format) != expected) return refuse(Refusal::StarterKindDiffers);
  return StarterFile{.title = header->title ? std::move(*header->title) : title_from(name),
                     .contents = std::move(*contents)};
}

Answer<std::optional<StarterFile>> choose(App& app, StarterKind kind) {
  auto chosen = ask_panel(
      app.services().dialogs,
      PanelRequest{.mode = PanelMode::File,
                   .title = std::string(panel_title(kind)),
                   .filters = {PanelFilter{.name = "Starter JSON", .extensions = {"json"}}}});
  if (!chosen) return std::unexpected(std::move(chosen.error()));
  if (!*chosen) return std::optional<StarterFile>();
  auto path = absolute_path(**chosen);
  if (!path) return std::unexpected(std::move(path.error()));
  auto file = read(*path, kind);
  if (!file) return std::unexpected(std::move(file.error()));
  return std::optional<StarterFile>(std::move(*file));
}

Outcome open_chosen(App& app, StarterFile file) {
  const std::string title(text::trim_white_space(file.title));
  // Built whole before the user is asked anything.
  auto sandbox = imports::starter_bundle(file.title, file.contents);
  if (!sandbox) return std::unexpected(std::move(sandbox.error()));
  auto token = discard_token(app);
  if (!token) return std::unexpected(std::move(token.error()));
  std::string question = fmt::format("Open \u201c{}\u201d as a new in-memory sandbox?", title);
  if (*token) question += fmt::format("\n\n{}", discard_warning);
  auto accepted =
      ask(app.services().messages,
          MessageRequest{.title = std::string(confirm_title),
                         .text = std::move(question),
                         .kind = *token ? MessageKind::Warning : MessageKind::Info,
                         .buttons = MessageButtons{.accept = "Open sandbox", .cancel = "Cancel"}});
  if (!accepted) return std::unexpected(std::move(accepted.error()));
  if (!*accepted) return {};
  auto opened = imports::open_starter_bundle(app, std::move(*sandbox), *token);
  if (!opened) return std::unexpected(std::move(opened.error()));
  if (!std::holds_alternative<web_starter_open::Opened>(*opened)) {
    return refuse(Refusal::StarterProjectChanged);
  }
  close_web_import(app);
  return {};
}

void open_native(App& app, StarterKind kind) {
  const PickerPermit permit;
  if (!permit.held()) return;
  auto ended = route(app, kind);
  if (ended) return;
  app.services().messages.show(
      MessageRequest{.text = std::move(ended.error()), .kind = MessageKind::Error},
      [](bool /*accepted*/) {});
}

}  // namespace kelvo::desktop::web_import
