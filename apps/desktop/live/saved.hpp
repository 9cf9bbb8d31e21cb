// The Live sessions this installation was issued, kept between runs in
// "live-sessions.json" directly in the application data folder: one editor
// session per Live project (under its project id as it was when saved) and
// at most one company administrator session.
//
// Every operation reads the file, drops each session whose `expires_at` is
// at or before now (system clock, whole Unix seconds), applies itself and
// writes the file back only when something changed (the saves always write).
// A missing file reads as empty; a file that does not read as `Sessions`
// fails every operation, saves included, with the JSON reader's message and
// is left as it is. Writing creates the folder 0700 (narrowing an existing
// one) and replaces the file atomically with one created 0600.
//
// Called by the saved-session commands on the window's main thread and by the
// editor and company sign-ins on their task threads. Thread safety: FILE_LOCK,
// one process-wide blocking lock, is held by every operation from before it
// opens the file until it ends. An operation that fails by throwing while it
// holds the lock poisons it: every later one in the process answers
// "poisoned lock: another task failed inside". Other processes are not locked
// out; they see the old or the new whole file.
// No token is ever logged.
#pragma once

#include "core/json/json.hpp"
#include "desktop/live/company_session.hpp"
#include "desktop/live/transport/types.hpp"
#include "desktop/session/live_credentials.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live::saved {

inline constexpr std::string_view file_name = "live-sessions.json";

// A session as it is stored, under its own name in the interface.
template <class T, class Name>
struct Saved {
  T session = {};
  friend bool operator==(const Saved&, const Saved&) = default;
};
struct SavedLiveSessionName {
  static constexpr std::string_view value = "SavedLiveSession";
};
struct SavedCompanySessionName {
  static constexpr std::string_view value = "SavedCompanySession";
};
using SavedLiveSession = Saved<LiveEditorSession, SavedLiveSessionName>;
using SavedCompanySession = Saved<DesktopCompanySession, SavedCompanySessionName>;

// The file's content.
struct Sessions {
  std::map<std::string, SavedLiveSession> editors = {};  // by Live project id
  std::optional<SavedCompanySession> company = {};
  friend bool operator==(const Sessions&, const Sessions&) = default;
};

// `now` defaults to the system clock in whole seconds (unix_now).
// Puts `session` under its project id, replacing what was there; stored even
// when already expired. Always writes.
[[nodiscard]] std::expected<void, std::string> save_editor(const std::filesystem::path& folder,
                                                           const LiveEditorSession& session,
                                                           std::int64_t now = unix_now());
// Makes `session` the company session, replacing any. Always writes.
[[nodiscard]] std::expected<void, std::string> save_company(const std::filesystem::path& folder,
                                                            const DesktopCompanySession& session,
                                                            std::int64_t now = unix_now());
// The live session saved under `live_id`, or none.
[[nodiscard]] std::expected<std::optional<SavedLiveSession>, std::string> get_saved_live_session(
    const std::filesystem::path& folder, std::string_view live_id, std::int64_t now = unix_now());
// Forgets the session under `live_id`; writes only when there was one or
// another session expired.
[[nodiscard]] std::expected<void, std::string> clear_saved_live_session(
    const std::filesystem::path& folder, std::string_view live_id, std::int64_t now = unix_now());
[[nodiscard]] std::expected<std::optional<SavedCompanySession>, std::string>
get_saved_company_session(const std::filesystem::path& folder, std::int64_t now = unix_now());
[[nodiscard]] std::expected<void, std::string> clear_saved_company_session(
    const std::filesystem::path& folder, std::int64_t now = unix_now());

}  // namespace kelvo::desktop::live::saved

// Written and read exactly as the session it wraps; the interface sees an
// alias of that type.
template <class T, class Name>
struct kelvo::json::Codec<kelvo::desktop::live::saved::Saved<T, Name>> {
  using S = desktop::live::saved::Saved<T, Name>;
  static void write(const S& value, Sink& sink) { Codec<T>::write(value.session, sink); }
  static Status read(Deserializer& de, S& out) { return Codec<T>::read(de, out.session); }
  static TypeExpr describe(TypeRegistry& types) {
    return types.define(Name::value, [&types] {
      return TypeDef{.name = std::string(Name::value),
                     .module = "kelvo_desktop::live::saved",
                     .shape = TypeDef::Shape::Alias,
                     .alias = Codec<T>::describe(types)};
    });
  }
};

template <>
struct kelvo::json::Describe<kelvo::desktop::live::saved::Sessions> {
  using S = desktop::live::saved::Sessions;
  static constexpr std::string_view name = "Sessions";
  static constexpr std::string_view module = "kelvo_desktop::live::saved";
  static constexpr auto fields = std::tuple{
      field("editors", &S::editors),
      field("company", &S::company),
  };
};
