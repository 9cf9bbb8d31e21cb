// HTML pages shown inside the application before anything is exported: the
// set pack of one day as one recipient receives it, and the day's call
// sheet page for everybody. Both answer the page's text and write no file;
// they render after the session lock is released, as the exports do. The
// interface shows them only in a sandboxed frame of their own.
#pragma once

#include "core/production/role_preset.hpp"
#include "desktop/ipc/command.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop {

// The page the `OnSetPackHtml` export of the same request writes, as text.
// The projection's refusals ("The shoot day is unavailable.", "A project
// recipient is required for this role.", ...) and the image and floor plan
// failures as their sentences.
[[nodiscard]] Answer<std::string> render_set_pack_preview(App& app, std::string shoot_day_id,
                                                          RolePreset role_preset,
                                                          std::optional<std::string> recipient_id);

// The day's HTML call sheet for the whole unit. Unlike the export it needs
// no complete hospital; "Shoot day <id> was not found." for an unknown day.
[[nodiscard]] Answer<std::string> render_crew_page_preview(App& app, std::string shoot_day_id);

namespace output {

// `bytes` as text when they are UTF-8, else "invalid utf-8 sequence from
// index <n>", n being the count of bytes before the first bad one.
[[nodiscard]] Answer<std::string> page_text(std::string bytes);

}  // namespace output
}  // namespace kelvo::desktop
