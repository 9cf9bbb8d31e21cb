// Where the interface stands: which project folder is open (none for an
// in-memory sandbox), where to offer a call-sheet PDF, and whether a sandbox
// holds work that a project switch would discard, and why the project
// meant for the start could not be opened. Asked for at start and after
// every project change.
#pragma once

#include "core/json/record.hpp"
#include "desktop/ipc/command.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop {

struct DesktopInfo {
  std::string app_name = {};
  std::string bundle_path = {};                   // empty for an in-memory sandbox
  std::string offer_pdf_path = {};                // "call-sheet.pdf" beside the project folder
  bool smoke_mode = false;                        // no smoke-test folder is ever configured
  bool unsaved_changes = false;                   // only a sandbox can have them
  std::optional<std::string> start_refusal = {};  // the start's project refused
  friend bool operator==(const DesktopInfo&, const DesktopInfo&) = default;
};

[[nodiscard]] Answer<DesktopInfo> desktop_info(App& app);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::DesktopInfo> {
  using T = desktop::DesktopInfo;
  static constexpr std::string_view name = "DesktopInfo";
  static constexpr std::string_view module = "kelvo_desktop::ipc";
  static constexpr auto fields = std::tuple{
      field("app_name", &T::app_name),
      field("bundle_path", &T::bundle_path),
      field("offer_pdf_path", &T::offer_pdf_path),
      field("smoke_mode", &T::smoke_mode),
      field("unsaved_changes", &T::unsaved_changes),
      field("start_refusal", &T::start_refusal)
          .omit_if<&json::is_none<std::string>>("Option::is_none")
          .documented(" Why the project opened at start was refused, naming its folder; "
                      "none once another project is open."),
  };
};
