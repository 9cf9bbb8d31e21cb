// What the interface asks a file panel for: an OpenKind (something to read)
// or a SaveKind (a place to write), each read from its bare variant name.
// The kind fixes the panel's title, filter and the extension a save name
// carries. Plain values and pure functions.
#pragma once

#include "core/json/json.hpp"
#include "desktop/services/services.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop {

#define KELVO_OPEN_KIND(X)                           \
  X(Project, "Project", " A project bundle folder.") \
  X(Script)                                          \
  X(PeopleCsv) X(BudgetImport) X(MmsSex) X(RoomPlan) X(SetProgress) X(Rolodex) X(Image) X(Receipt)
enum class OpenKind : std::uint8_t { KELVO_OPEN_KIND(KELVO_ENUMERATOR) };

#define KELVO_SAVE_KIND(X) \
  X(Pdf) X(Xlsx) X(Csv) X(Html) X(Fdx) X(MmsSex) X(Ale) X(Zip) X(Rolodex) X(Project)
enum class SaveKind : std::uint8_t { KELVO_SAVE_KIND(KELVO_ENUMERATOR) };

[[nodiscard]] std::string_view panel_title(OpenKind kind);
// A folder panel for Project, a single-file panel otherwise.
[[nodiscard]] PanelMode panel_mode(OpenKind kind);
// None for Project, the kind's one filter otherwise; never a catch-all.
[[nodiscard]] std::vector<PanelFilter> filters(OpenKind kind);

// The extension a save name of this kind carries, without the dot.
[[nodiscard]] std::string_view extension(SaveKind kind);

// `name` when its own extension already is `wanted` (ASCII letters compared
// without case), else `name` + "." + `wanted`: an other extension is never
// replaced ("report.txt" -> "report.txt.pdf", ".pdf" -> ".pdf.pdf").
[[nodiscard]] std::filesystem::path append_extension(const std::filesystem::path& name,
                                                     std::string_view wanted);

// The path's text unchanged, or "The chosen path is not valid Unicode.".
[[nodiscard]] std::expected<std::string, std::string> path_string(std::filesystem::path path);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::OpenKind> {
  static constexpr std::string_view name = "OpenKind";
  static constexpr std::string_view module = "kelvo_desktop::dialogs";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::desktop::OpenKind, KELVO_OPEN_KIND);
};
#undef KELVO_OPEN_KIND

template <>
struct kelvo::json::Describe<kelvo::desktop::SaveKind> {
  static constexpr std::string_view name = "SaveKind";
  static constexpr std::string_view module = "kelvo_desktop::dialogs";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::desktop::SaveKind, KELVO_SAVE_KIND);
};
#undef KELVO_SAVE_KIND
