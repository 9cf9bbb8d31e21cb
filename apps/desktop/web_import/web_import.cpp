/*
 * Parses each link text and has the URL checked, dropping it if either fails. A result it carries
 * is stored before `launch` returns, while window or starter work goes to a spawned task. The two
 * page commands go elsewhere: one empties the pending result, the other reads a file's text
 * without touching it.
 */
#include "desktop/web_import/web_import.hpp"

#include "desktop/app/app.hpp"
#include "desktop/runtime/report.hpp"
#include "desktop/web_import/link.hpp"
#include "desktop/web_import/starter_file.hpp"
#include "desktop/web_import/window.hpp"

#include <utility>
#include <variant>

namespace kelvo::desktop::web_import {
namespace {

void show_or_report(App& app) {
  if (auto shown = show_web_import(app); !shown) {
    report("show the web import window", shown.error());
  }
}

}  // namespace

void launch(App& app, url::Url link) {
  auto checked = check(link);
  if (!checked) return;
  if (auto* tool = std::get_if<import_link::ToolResult>(&*checked)) {
    app.pending().put(std::move(tool->result));
  }
  // A result link did not return above: it holds no OpenStarter, so it goes on to the window task,
  // with its result already pending.
  if (const auto* starter = std::get_if<import_link::OpenStarter>(&*checked)) {
    app.spawn([&app, kind = starter->kind] { open_native(app, kind); });
    return;
  }
  app.spawn([&app] { show_or_report(app); });
}

void launch_links(App& app, std::span<const std::string> links) {
  for (const std::string& text : links) {
    auto parsed = url::parse(text);
    if (parsed) launch(app, std::move(*parsed));
  }
}

Answer<std::optional<WebResult>> take_web_result(App& app) { return app.pending().take(); }

Answer<WebResult> read_web_result(App& /*app*/, std::string contents) { return result(contents); }

}  // namespace kelvo::desktop::web_import
