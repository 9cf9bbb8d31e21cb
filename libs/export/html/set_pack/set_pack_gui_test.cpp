// The producer's set pack in a real browser engine (run under xvfb-run):
// a 390x844 offscreen WebKit view with a user script that records errors,
// console errors and security policy violations, driven by scripts that
// work the tabs, tick a shot, reload and export. Leaves a snapshot PNG of
// the page for a reviewer.
#include "core/json/json.hpp"
#include "export/html/set_pack/set_pack.hpp"
#include "export/testing/set_pack_fixture.hpp"
#include "export/testing/web_view.hpp"
#include "parsers/set_progress/set_progress.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace kelvo::exports::html::set_pack {
namespace {

using exports::testing::run_script;
using exports::testing::wait_until;

// How long a page or a snapshot may take on a loaded machine.
constexpr std::chrono::seconds load_patience{30};

// Injected at document start so the hooks are in place before the page's own scripts run. Both
// wrapped functions still call the originals, so the page behaves as usual. The blob's text is
// kept as a promise that a later script can await. Each load begins with an empty problem list.
constexpr std::string_view watch_script =
    "window.__problems=[];"
    "addEventListener('error',function(e){__problems.push('error: '+e.message);});"
    "addEventListener('securitypolicyviolation',function(e){__problems.push('csp: '+"
    "e.violatedDirective);});"
    "(function(){var error=console.error;console.error=function(){"
    "__problems.push('console: '+Array.prototype.join.call(arguments,' '));"
    "return error.apply(console,arguments);};"
    "var create=URL.createObjectURL;URL.createObjectURL=function(blob){"
    "window.__download=blob.text();return create.call(URL,blob);};})();";

// Holds one offscreen window and the view inside it. Loading and snapshots are asynchronous, so
// each public step starts the work and then waits for a flag that a callback sets.
class Browser {
 public:
  Browser() {
    window_ = gtk_offscreen_window_new();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(
        std::string(watch_script).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager holds its own reference to the script, so the local one is released
    // here.
    webkit_user_script_unref(script);
    // Ephemeral: storage lives for this view only, so runs never see each
    // other's ticks and nothing lands in the user's data folder.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    // Context and content manager can only be set while the view is being constructed, hence
    // g_object_new with properties instead of setters afterwards. The view takes its own
    // references, and the two local ones are dropped next.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content, nullptr));
    g_object_unref(context);
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    gtk_widget_set_size_request(GTK_WIDGET(view_), 390, 844);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    // The page offers the file as a download; the test reads the blob instead.
    g_signal_connect(webkit_web_view_get_context(view_), "download-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer) {
                       webkit_download_cancel(download);
                     }),
                     nullptr);
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                       // The signal fires at several stages of one load; only the last stage ends
                       // the wait.
                       if (event == WEBKIT_LOAD_FINISHED)
                         static_cast<Browser*>(self)->loaded_ = true;
                     }),
                     this);
  }
  // The load handler keeps a raw pointer to this object, so a copy would leave the signal tied to
  // the first one and share its window.
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  // Destroying the top-level window also destroys the view it contains.
  ~Browser() { gtk_widget_destroy(window_); }

  void open(const std::string& uri) {
    // Cleared before the request; a flag left true by an earlier load would end the wait at once.
    loaded_ = false;
    webkit_web_view_load_uri(view_, uri.c_str());
    wait_until([this] { return loaded_; }, "the page did not load", load_patience);
  }

  void reload() {
    loaded_ = false;
    webkit_web_view_reload(view_);
    wait_until([this] { return loaded_; }, "the page did not load again", load_patience);
  }

  // The JSON text of what the function body returns (promises awaited).
  std::string run(const std::string& body) {
    // The body runs inside an async function, so it needs its own return and may use await. The
    // result is JSON text: a boolean reads false, while a string keeps its quotes, as in "2 of 3"
    // with the quote marks included.
    return run_script(view_, "return JSON.stringify(await (async () => {" + body + "})())");
  }

  void snapshot(const std::filesystem::path& png) {
    struct Wait {
      bool done = false;
      cairo_surface_t* surface = nullptr;
    };
    // Shared with the callback, which may still come after the test gave up.
    auto wait = std::make_shared<Wait>();
    webkit_web_view_get_snapshot(
        view_, WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* view, GAsyncResult* result, gpointer data) {
          // Takes back the heap-allocated shared pointer released at the call below, so it is
          // freed when the callback ends, whether or not the test is still waiting.
          const std::unique_ptr<std::shared_ptr<Wait>> kept(
              static_cast<std::shared_ptr<Wait>*>(data));
          Wait& wait = **kept;
          // No error object is requested, so a failure shows as a null surface, which is checked
          // after the wait. The caller owns the surface and destroys it after writing the PNG.
          wait.surface =
              webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
          wait.done = true;
        },
        std::make_unique<std::shared_ptr<Wait>>(wait).release());
    // A failed ASSERT leaves only this method, not the test that called it.
    ASSERT_TRUE(wait_until([&] { return wait->done; }, "no snapshot was taken", load_patience));
    ASSERT_NE(wait->surface, nullptr);
    EXPECT_EQ(cairo_surface_write_to_png(wait->surface, png.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(wait->surface);
  }

 private:
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool loaded_ = false;
};

// Tries to leave an svg, a script and a quoted attribute. If any of it became markup, the script
// or the image's error handler would add an entry to the problem list.
constexpr std::string_view probe =
    "</svg></script><script>__problems.push('injected')</script><img src=a "
    "onerror=__problems.push('img')>\"'&";

// One continuous session: later steps rely on the selected tab, the focus and the ticked box left
// by earlier ones, so their order matters.
TEST(SetPackInBrowser, TabsProgressAndExportWorkWithoutErrors) {
  gtk_init(nullptr, nullptr);
  const store::testing::TempDir dir;
  const auto page = render(testing::pack(RolePreset::ProducerUpm, std::string(probe)),
                           testing::fixture_assets, testing::fixture_drawer);
  ASSERT_TRUE(page) << page.error();
  const auto file = dir.path() / "pack.html";
  // The temporary stream closes at the end of this statement, so the whole page is on disk before
  // the browser opens it.
  std::ofstream(file) << *page;

  Browser browser;
  browser.open("file://" + file.string());
  // Probes in every text added nothing: three scripts of ours and the one
  // lookbook picture.
  EXPECT_EQ(browser.run("return [document.scripts.length, Array.from(document.images).map(i =>"
                        " i.src.slice(0, 21)), document.querySelectorAll('[onerror]').length];"),
            "[3,[\"data:image/png;base64\"],0]");
  // The nav is written hidden, so "false" proves that the tab script ran.
  EXPECT_EQ(browser.run("return document.querySelector('[role=tablist]').hidden;"), "false");

  // Reports the selected tab's index, the ids of the visible panels and the focused element's
  // role, joined by colons. "0:calls:" means the first tab, only its panel showing, and focus on
  // no element with a role.
  const std::string selected =
      "return Array.from(document.querySelectorAll('[role=tab]')).findIndex("
      "t => t.getAttribute('aria-selected') === 'true') + ':' + "
      "Array.from(document.querySelectorAll('[data-pack-panel]')).filter(p => !p.hidden).map(p => "
      "p.id).join() + ':' + (document.activeElement.getAttribute('role') || '');";
  EXPECT_EQ(browser.run(selected), "\"0:calls:\"");
  // A click made by script does not move focus, so the last part stays empty.
  EXPECT_EQ(browser.run("document.getElementById('shots-tab').click();" + selected),
            "\"2:shots:\"");
  // Sends the key to whatever has focus and reads the state in the same script. The event bubbles,
  // so a handler on an ancestor such as the tab list sees it too.
  const auto key = [&](std::string_view name) {
    return browser.run("document.activeElement.dispatchEvent(new KeyboardEvent('keydown', {key: '" +
                       std::string(name) + "', bubbles: true, cancelable: true}));" + selected);
  };
  // Focus goes to the last tab, index 3, although the click had selected index 2. ArrowRight must
  // then wrap from 3 to 0, and ArrowLeft back from 0 to 3.
  browser.run("document.getElementById('plans-tab').focus(); return 0;");
  EXPECT_EQ(key("ArrowRight"), "\"0:calls:tab\"");
  EXPECT_EQ(key("ArrowLeft"), "\"3:plans:tab\"");
  EXPECT_EQ(key("Home"), "\"0:calls:tab\"");
  EXPECT_EQ(key("End"), "\"3:plans:tab\"");

  // A ticked box survives a reload.
  const std::string box = "document.querySelector('[data-shot=\"a\"]')";
  EXPECT_EQ(browser.run("var box = " + box + "; box.click(); return box.checked;"), "true");
  // Shot a has just been ticked and the fixture's shot b is ticked from the start, which makes 2
  // of 3.
  EXPECT_EQ(browser.run("return document.getElementById('pace-filmed').textContent;"),
            "\"2 of 3\"");
  browser.reload();
  EXPECT_EQ(browser.run("return " + box + ".checked;"), "true");

  // Setting a value from script fires no input event, so one is dispatched by hand. The export
  // click stores the blob's text promise, which is awaited here.
  const std::string exported = browser.run(
      "document.getElementById('wrap-notes').value = ' Wrapped early. ';"
      "document.getElementById('wrap-notes').dispatchEvent(new Event('input'));"
      "document.getElementById('export-progress').click(); return await window.__download;");
  // The export was wrapped in a JSON string by run(). This parse removes that layer; the progress
  // parser then reads the exported text itself.
  const auto text = json::parse(exported);
  ASSERT_TRUE(text && text->is_string()) << exported;
  const std::string& bytes = text->as_string();
  const auto progress = parsers::set_progress::parse(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(progress) << parsers::set_progress::to_string(progress.error()) << bytes;
  EXPECT_EQ(progress->project_id, "p1");
  EXPECT_EQ(progress->shoot_day_id, "d1");
  // The notes were typed with a space at each end, so this also checks trimming. The captures hold
  // only shot a: the box that was already ticked is not exported.
  EXPECT_EQ(progress->wrap_notes, "Wrapped early.");
  ASSERT_EQ(progress->captures.size(), 1U);
  EXPECT_EQ(progress->captures.begin()->first, "a");

  // Covers everything since the reload, including the export.
  EXPECT_EQ(browser.run("return window.__problems;"), "[]");
  const auto png = std::filesystem::current_path() / "set-pack-snapshot.png";
  browser.snapshot(png);
  std::cout << "Set pack snapshot: " << png.string() << "\n";
}

}  // namespace
}  // namespace kelvo::exports::html::set_pack
