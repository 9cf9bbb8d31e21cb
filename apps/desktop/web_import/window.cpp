/*
 * Keeps one web-import window, created when none is found and brought forward otherwise.
 * `show_web_import` and `close_web_import` hold the same gate from the look-up to the last window
 * call, so neither can make the other's `find` stale. `bring_forward` takes no lock itself and
 * relies on its caller holding the gate.
 */
#include "desktop/web_import/window.hpp"

#include "desktop/app/app.hpp"
#include "desktop/runtime/fair_mutex.hpp"

#include <fmt/format.h>

#include <mutex>

namespace kelvo::desktop::web_import {
namespace {

constexpr std::string_view product_name = "Kelvo";
constexpr std::string_view page = "web-import.html";
constexpr int width = 540;
constexpr int height = 580;

FairMutex& window_gate() {
  static FairMutex gate;
  return gate;
}

Answer<Null> bring_forward(Windows& windows) {
  (void)windows.unminimize(window_label);
  // Focus comes before the event, and a refused focus returns at once, so the page is then told
  // nothing.
  if (auto focused = windows.focus(window_label); !focused) {
    return std::unexpected(std::move(focused.error()));
  }
  if (auto told = windows.emit_to(window_label, result_ready_event, "null"); !told) {
    return std::unexpected(std::move(told.error()));
  }
  return Null{};
}

}  // namespace

Answer<Null> show_web_import(App& app) {
  const std::lock_guard gate(window_gate());
  Windows& windows = app.services().windows;
  if (windows.find(window_label)) return bring_forward(windows);
  auto created = windows.create(WindowRequest{.label = std::string(window_label),
                                              .page = std::string(page),
                                              .title = fmt::format("Import to {}", product_name),
                                              .width = width,
                                              .height = height});
  if (created) return Null{};
  // The gate does not cover a window made elsewhere, so a failed create looks again; the
  // creation's own error is returned if there is still no window.
  if (windows.find(window_label)) return bring_forward(windows);
  return std::unexpected(std::move(created.error()));
}

void close_web_import(App& app) {
  const std::lock_guard gate(window_gate());
  Windows& windows = app.services().windows;
  if (windows.find(window_label)) (void)windows.close(window_label);
}

}  // namespace kelvo::desktop::web_import
