// Web import: the deep links of the web tools, received at start-up and
// from every later launch, and the commands the web-import page calls.
//
// Links are handled in the order they arrive. A link that fails a check is
// dropped without a word and leaves the pending result as it was. A result
// link replaces the pending result at once, on the delivering thread, so
// that of two links the page gets the second; the window work then runs as a
// detached task. Window failures of a link go to standard error as "Could
// not show the web import window: <error>". Safe from any thread; `launch`
// never waits.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/web_result/result.hpp"
#include "url/url.hpp"

#include <optional>
#include <span>
#include <string>

namespace kelvo::desktop::web_import {

// Acts on one link: checked, then the window shown, the result kept, or the
// native starter route started.
void launch(App& app, url::Url link);

// `launch` for each text that parses as a URL, in order; others are
// dropped. The links of the start-up and of every later launch come here.
void launch_links(App& app, std::span<const std::string> links);

// The pending result, leaving none; null when there is none.
[[nodiscard]] Answer<std::optional<WebResult>> take_web_result(App& app);

// The result a file of the web tools holds; the pending one is untouched.
[[nodiscard]] Answer<WebResult> read_web_result(App& app, std::string contents);

}  // namespace kelvo::desktop::web_import
