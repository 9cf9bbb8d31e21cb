/*
 * Drives links and page commands through a TestApp whose window and dialog services record their
 * calls, then compares those records and the JSON replies. Links come in through `send`, commands
 * through `invoke`. A result is stored by the time `send` returns, but window work runs in spawned
 * tasks, so a test waits for a number of recorded calls before it compares them.
 */
#include "desktop/web_import/web_import.hpp"

#include "core/text/base64.hpp"
#include "desktop/testing/test_app.hpp"
#include "desktop/web_import/window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::web_import {
namespace {

using testing::TestApp;
using Calls = std::vector<std::string>;

// A recorded call is its operation, the window label and, for an emit, the event and payload. A
// create shows no size or title here, so the first test checks the request apart.
const Calls created = {"find web-import", "create web-import"};
const Calls brought_forward = {"find web-import", "unminimize web-import", "focus web-import",
                               "emit web-import web-result-ready null"};

std::string result_link(std::string_view label) {
  std::string text = text::encode_base64(R"({"version":1,"tool":"overtime","rows":[[")" +
                                         std::string(label) + R"(","1.5x"]]})");
  // Links carry the URL alphabet of base64 without padding. The JSON for `Rate` is 56 bytes, so
  // its 76 characters end in one `=`, which is cut; for `First` it is 57 bytes, which need no
  // padding, and nothing is cut.
  std::ranges::replace(text, '+', '-');
  std::ranges::replace(text, '/', '_');
  text.erase(text.find_last_not_of('=') + 1);
  return "kelvo://import?result=" + text;
}

void send(TestApp& app, const std::vector<std::string>& links) { launch_links(app.app(), links); }

TEST(ShowWebImport, CreatesTheWindowOrBringsItForward) {
  TestApp app;
  EXPECT_EQ(app.invoke("show_web_import"), (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(app.windows.calls(), created);
  EXPECT_EQ(app.windows.created(), (std::vector{WindowRequest{.label = "web-import",
                                                              .page = "web-import.html",
                                                              .title = "Import to Kelvo",
                                                              .width = 540,
                                                              .height = 580}}));
  EXPECT_EQ(app.invoke("show_web_import"), (Reply{.ok = true, .json = "null"}));
  // The record is not cleared between the two calls, so the two entries of the first stay in front
  // of the four of the second.
  Calls both = created;
  both.insert(both.end(), brought_forward.begin(), brought_forward.end());
  EXPECT_EQ(app.windows.calls(), both);
}

TEST(ShowWebImport, FailsInTheOrderOfItsSteps) {
  struct Case {
    std::string_view operation;
    bool open_before;
    // Passed on to `fail`: the window exists afterwards although its creation reported a failure.
    bool create_opens_anyway;
    Reply reply;
    Calls calls;
  };
  const Case cases[] = {
      // A window that does not minimise is still focused and told.
      {"unminimize", true, false, {.ok = true, .json = "null"}, brought_forward},
      {"focus",
       true,
       false,
       {.ok = false, .json = R"("focus refused")"},
       {"find web-import", "unminimize web-import", "focus web-import"}},
      {"emit", true, false, {.ok = false, .json = R"("emit refused")"}, brought_forward},
      {"create",
       false,
       false,
       {.ok = false, .json = R"("create refused")"},
       {"find web-import", "create web-import", "find web-import"}},
      // Another caller made it meanwhile: the creation's failure is forgotten.
      {"create",
       false,
       true,
       {.ok = true, .json = "null"},
       {"find web-import", "create web-import", "find web-import", "unminimize web-import",
        "focus web-import", "emit web-import web-result-ready null"}},
  };
  for (const Case& c : cases) {
    TestApp app;
    app.windows.set_open("web-import", c.open_before);
    // The text names the operation, so a reply shows which step's failure reached the caller.
    app.windows.fail(std::string(c.operation), std::string(c.operation) + " refused",
                     c.create_opens_anyway);
    EXPECT_EQ(app.invoke("show_web_import"), c.reply) << c.operation;
    EXPECT_EQ(app.windows.calls(), c.calls) << c.operation;
  }
}

TEST(ImportLinks, AResultLinkKeepsTheResultAndShowsTheWindowWhoseLoadTakesIt) {
  TestApp app;
  send(app, {result_link("Rate")});
  // The new window is told nothing: its page takes the result once loaded.
  app.windows.wait_calls(created.size());
  EXPECT_EQ(app.windows.calls(), created);
  EXPECT_EQ(
      app.invoke("take_web_result"),
      (Reply{.ok = true, .json = R"({"version":1,"tool":"overtime","rows":[["Rate","1.5x"]]})"}));
  // The first take emptied the store, so the second gets null.
  EXPECT_EQ(app.invoke("take_web_result"), (Reply{.ok = true, .json = "null"}));
}

TEST(ImportLinks, OfTwoResultsThePageGetsTheSecond) {
  TestApp app;
  app.windows.set_open("web-import", true);
  send(app, {result_link("First"), result_link("Second")});
  // Taken before waiting for the windows: both results were stored in order on this thread inside
  // `send`, so the second is there however far the window tasks have come.
  EXPECT_EQ(
      app.invoke("take_web_result"),
      (Reply{.ok = true, .json = R"({"version":1,"tool":"overtime","rows":[["Second","1.5x"]]})"}));
  // The open window is brought forward and told, once per link.
  app.windows.wait_calls(2 * brought_forward.size());
  const Calls calls = app.windows.calls();
  // Two links give two events although one result was left to take, so a page can be told of a
  // result and then get null.
  EXPECT_EQ(std::ranges::count(calls, "emit web-import web-result-ready null"), 2);
}

TEST(ImportLinks, ADroppedLinkChangesNothing) {
  TestApp app;
  const WebResult kept{.version = 1, .tool = Tool::Sag, .rows = {{"Sag", "3 cm"}}};
  app.app().pending().put(kept);
  // Five ways to be dropped: a further path, a result of padding alone, text that is no URL, a
  // fragment, and a starter name that differs from `budget` in case.
  send(app, {"kelvo://import/more", "kelvo://import?result=" + std::string(8, '='), "not a url",
             "kelvo://import#x", "kelvo://import?starter=BUDGET"});
  // A link the checks take is handled after the dropped ones: when its
  // window work is seen, nothing came before it.
  send(app, {"kelvo://import"});
  app.windows.wait_calls(created.size());
  EXPECT_EQ(app.windows.calls(), created);
  EXPECT_EQ(app.invoke("take_web_result"), (Reply{.ok = true, .json = json::to_text(kept)}));
  // `BUDGET` opened no file panel; an accepted starter shows one, as the last test checks.
  EXPECT_EQ(app.dialogs.shown(), std::vector<PanelRequest>{});
}

TEST(ImportLinks, AWindowLinkLeavesThePendingResult) {
  // A bare trailing slash counts as the same link, unlike the longer path dropped above.
  for (const std::string_view link : {"kelvo://import", "kelvo://import/"}) {
    TestApp app;
    const WebResult kept{.version = 1, .tool = Tool::Power, .rows = {{"Load", "2 kW"}}};
    app.app().pending().put(kept);
    send(app, {std::string(link)});
    app.windows.wait_calls(created.size());
    EXPECT_EQ(app.invoke("take_web_result"), (Reply{.ok = true, .json = json::to_text(kept)}))
        << link;
  }
}

TEST(ImportLinks, AStarterLinkShowsTheWindowBeforeItsFilePanel) {
  TestApp app;
  // The held panel stays unanswered, so once `wait_held` returns, the starter task has reached its
  // panel and the window calls recorded by then are those made before it.
  app.dialogs.script({.kind = testing::ScriptedDialogs::Step::Kind::Hold});
  send(app, {"kelvo://import?starter=budget"});
  app.dialogs.wait_held(1);
  EXPECT_EQ(app.windows.calls(), created);
  ASSERT_EQ(app.dialogs.shown().size(), 1u);
  EXPECT_EQ(app.dialogs.shown().front().title, "Open budget starter");
  EXPECT_TRUE(app.dialogs.release(std::nullopt));
}

}  // namespace
}  // namespace kelvo::desktop::web_import
