// Test support for pages in a WebKitGTK view (run under xvfb-run): the
// main loop turned until something holds, and scripts run in a page, each
// with a deadline. A wait that runs out fails the test with what it waited
// for, so a page that never answers ends the test instead of hanging it.
// The GTK main thread only.
#pragma once

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace kelvo::exports::testing {

// How long one script in a page may take on a loaded machine.
inline constexpr std::chrono::seconds script_patience{60};

// Turns this thread's main loop until `done` holds; false when `patience`
// ran out. A timer wakes the loop to look again while nothing else happens.
template <class Done>
bool loop_until(Done done, std::chrono::seconds patience) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  const guint tick = g_timeout_add(
      20, [](gpointer) { return gboolean{G_SOURCE_CONTINUE}; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < give_up)
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// As loop_until, a run-out failing the test with "<what> within <n> s".
template <class Done>
bool wait_until(Done done, std::string_view what, std::chrono::seconds patience) {
  if (loop_until(done, patience)) return true;
  ADD_FAILURE() << what << " within " << patience.count() << " s";
  return false;
}

// Runs `body` as an async function in the page of `view`: its result as
// text, or "error: " and the message when it threw. A script that does not
// settle within script_patience fails the test, naming the script by its
// opening words, and gives "unsettled".
inline std::string run_script(WebKitWebView* view, const std::string& body) {
  struct Outcome {
    bool done = false;
    std::string text;
  };
  // Shared with the callback, which may still come after the test gave up.
  auto outcome = std::make_shared<Outcome>();
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Outcome>> kept(
            static_cast<std::shared_ptr<Outcome>*>(data));
        Outcome& out = **kept;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          out.text = text;
          g_free(text);
          g_object_unref(value);
        } else {
          out.text = std::string("error: ") + error->message;
          g_error_free(error);
        }
        out.done = true;
      },
      std::make_unique<std::shared_ptr<Outcome>>(outcome).release());
  constexpr std::size_t shown = 160;
  if (!wait_until([&] { return outcome->done; },
                  "the page script " + body.substr(0, shown) + " did not settle",
                  script_patience)) {
    return "unsettled";
  }
  return outcome->text;
}

}  // namespace kelvo::exports::testing
