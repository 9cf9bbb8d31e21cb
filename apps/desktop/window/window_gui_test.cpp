// The window on a real display (run under xvfb-run): the executable as a
// user starts it, and the main window's page under our own origin, driven
// by scripts the test runs in it.
#include "core/text/base64.hpp"
#include "desktop/catalogue/catalogue.hpp"
#include "desktop/shell/glib_owners.hpp"
#include "desktop/shell/linux_services.hpp"
#include "desktop/testing/processes.hpp"
#include "desktop/testing/refused_projects.hpp"
#include "desktop/testing/test_app.hpp"
#include "desktop/web_import/web_import.hpp"
#include "desktop/window/assets.hpp"
#include "desktop/window/main_window.hpp"
#include "desktop/window/start.hpp"
#include "export/testing/web_view.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace kelvo::desktop::window {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// How long a starting window may take on a loaded machine.
constexpr auto start_patience = std::chrono::seconds(30);
using exports::testing::run_script;
using exports::testing::script_patience;  // also for one helper program

// The output of one simple command (a program and its words), which is
// ended when it outlives script_patience.
std::string output_of(const std::string& command) {
  std::string out;
  const std::string bounded = fmt::format("timeout -k 5 {} {}", script_patience.count(), command);
  if (FILE* pipe = ::popen(bounded.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t read = std::fread(buffer, 1, sizeof(buffer), pipe))
      out.append(buffer, read);
    ::pclose(pipe);
  }
  return out;
}

// Top-level windows titled exactly `title`, as the X server lists them.
std::size_t windows_titled(std::string_view title) {
  const std::string tree = output_of("xwininfo -root -tree");
  const std::string mark = fmt::format("\"{}\": (", title);
  std::size_t count = 0;
  for (std::size_t at = tree.find(mark); at != std::string::npos; at = tree.find(mark, at + 1))
    ++count;
  return count;
}

std::size_t kelvo_windows() { return windows_titled("Kelvo"); }

// Whether the screen area `geometry` ("WxH+X+Y") shows more than a blank
// fill: text and controls bring many colours.
bool painted(std::string_view geometry) {
  const std::string colours =
      output_of(fmt::format("import -window root -crop {} -format %k info:", geometry));
  return std::atoi(colours.c_str()) > 8;
}

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A user's session of its own: home, data, runtime and cache folders.
class UserFolders {
 public:
  UserFolders() {
    for (const char* name : {"data", "run", "cache", "config"})
      fs::create_directories(dir_.path() / name);
    fs::permissions(dir_.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string home = dir_.path().string();
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view variable(*entry);
      if (!variable.starts_with("HOME=") && !variable.starts_with("XDG_"))
        environment_.emplace_back(variable);
    }
    environment_.push_back("HOME=" + home);
    environment_.push_back("XDG_DATA_HOME=" + home + "/data");
    environment_.push_back("XDG_RUNTIME_DIR=" + home + "/run");
    environment_.push_back("XDG_CACHE_HOME=" + home + "/cache");
    environment_.push_back("XDG_CONFIG_HOME=" + home + "/config");
  }

  // Starts the executable with `arguments`, through the program and words
  // of `wrapper` when given; its standard error goes to `err`.
  pid_t start(const std::vector<std::string>& arguments, const fs::path& err,
              const std::vector<std::string>& wrapper = {}) {
    std::vector<char*> argv;
    for (const auto& word : wrapper) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(const_cast<char*>(KELVO_EXECUTABLE));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (auto& variable : environment_) env.push_back(variable.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    posix_spawnp(&child, argv.front(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return child;
  }

  // Runs a shell command line with this user's variables; its output.
  std::string shell(const std::string& command) {
    std::string line = "env";
    for (const auto& variable : environment_) {
      if (variable.starts_with("HOME=") || variable.starts_with("XDG_")) line += " " + variable;
    }
    return output_of(line + " " + command + " 2>&1");
  }

  // Installs kelvo.desktop, run from the build, as the user's handler of
  // kelvo: links.
  void register_link_handler() {
    const fs::path applications = dir_.path() / "data" / "applications";
    fs::create_directories(applications);
    std::string entry = read_all(KELVO_DESKTOP_ENTRY);
    const std::size_t exec = entry.find("Exec=kelvo ");
    entry.replace(exec, std::string_view("Exec=kelvo").size(),
                  std::string("Exec=") + KELVO_EXECUTABLE);
    std::ofstream(applications / "kelvo.desktop") << entry;
    shell("gio mime x-scheme-handler/kelvo kelvo.desktop");
  }

  [[nodiscard]] fs::path path() const { return dir_.path(); }

 private:
  store::testing::TempDir dir_;
  std::vector<std::string> environment_;
};

// Waits until `ready` holds; false when patience ran out.
template <class Ready>
bool settles(Ready ready) {
  const auto give_up = steady_clock::now() + start_patience;
  while (!ready() && steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return ready();
}

// The exit status of `child`, -1 when a signal ended it; one that outlives
// start_patience fails the test and is killed.
int wait_for(pid_t child) { return testing::wait_child(child, start_patience); }

TEST(WindowExecutable, OneWindowForTwoLaunchesAndACleanCloseOnSigterm) {
  UserFolders user;
  const pid_t first = user.start({}, user.path() / "first.err");
  ASSERT_GT(first, 0);
  EXPECT_TRUE(settles([] { return kelvo_windows() != 0; })) << "no window opened";
  ASSERT_EQ(kelvo_windows(), 1u) << read_all(user.path() / "first.err");
  const std::string info = output_of("xwininfo -name Kelvo");
  EXPECT_NE(info.find("Width: 1440"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 900"), std::string::npos) << info;

  // A second launch hands its link over and ends; no second window opens.
  const pid_t second =
      user.start({"kelvo://import?from=tools", "/some/file.fdx"}, user.path() / "second.err");
  EXPECT_EQ(wait_for(second), 0) << read_all(user.path() / "second.err");
  EXPECT_EQ(kelvo_windows(), 1u);

  // The page painted: its dark background, from our style sheet, fills the window.
  const auto paint_deadline = steady_clock::now() + start_patience;
  while (output_of("import -window root -crop 1x1+700+450 -depth 8 txt:-").find("#15171A") ==
             std::string::npos &&
         steady_clock::now() < paint_deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_NE(output_of("import -window root -crop 1x1+700+450 -depth 8 txt:-").find("#15171A"),
            std::string::npos);
  output_of(std::string("import -window root ") + KELVO_SCREENSHOT);
  EXPECT_TRUE(fs::exists(KELVO_SCREENSHOT));

  ::kill(first, SIGTERM);
  EXPECT_EQ(wait_for(first), 0);
  EXPECT_EQ(read_all(user.path() / "first.err"), "");
  const fs::path bundle = user.path() / "data" / "app.kelvo.desktop" / "sample-production.kelvo";
  EXPECT_TRUE(fs::exists(bundle / "project.sqlite"));
  const fs::path wal = bundle / "project.sqlite-wal";
  EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0)
      << "the close left write-ahead content behind";
}

// A web-tool result as a deep link, URL-safe and unpadded.
std::string result_link(std::string_view label, std::string_view value) {
  std::string text =
      text::encode_base64(R"({"version":1,"tool":"power","rows":[[")" + std::string(label) +
                          R"(",")" + std::string(value) + R"("]]})");
  std::ranges::replace(text, '+', '-');
  std::ranges::replace(text, '/', '_');
  text.erase(text.find_last_not_of('=') + 1);
  return "kelvo://import?result=" + text;
}

TEST(WindowExecutable, LinksOpenedThroughTheDesktopReachTheRunningInstance) {
  UserFolders user;
  user.register_link_handler();
  const std::string handler = user.shell("gio mime x-scheme-handler/kelvo");
  EXPECT_NE(
      handler.find("Default application for \u201cx-scheme-handler/kelvo\u201d: kelvo.desktop"),
      std::string::npos)
      << handler;
  const pid_t first = user.start({}, user.path() / "first.err");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(settles([] { return kelvo_windows() == 1; })) << read_all(user.path() / "first.err");

  // A link that fails the checks is handed over and dropped.
  const pid_t dropped =
      user.start({"kelvo://import/elsewhere?starter=budget"}, user.path() / "dropped.err");
  EXPECT_EQ(wait_for(dropped), 0);
  EXPECT_EQ(user.shell("gio open 'kelvo://import?result=e30='"), "");
  EXPECT_EQ(windows_titled("Import to Kelvo"), 0u);

  user.shell("gio open '" + result_link("Load", "4.2 kW") + "'");
  ASSERT_TRUE(settles([] { return windows_titled("Import to Kelvo") == 1; }));
  EXPECT_EQ(kelvo_windows(), 1u);
  const std::string info = output_of("xwininfo -name 'Import to Kelvo'");
  EXPECT_NE(info.find("Width: 540"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 580"), std::string::npos) << info;

  user.shell("gio open 'kelvo://import?starter=budget'");
  ASSERT_TRUE(settles([] { return windows_titled("Open budget starter") == 1; }));
  EXPECT_EQ(windows_titled("Import to Kelvo"), 1u);
  EXPECT_TRUE(settles([] { return painted("1000x700+0+0"); }));
  output_of(std::string("import -window root ") + KELVO_STARTER_SCREENSHOT);

  // The open file panel does not hold up the end.
  ::kill(first, SIGTERM);
  EXPECT_EQ(wait_for(first), 0);
  EXPECT_EQ(read_all(user.path() / "first.err").find("Could not"), std::string::npos)
      << read_all(user.path() / "first.err");
}

TEST(WindowExecutable, ShowsTheWebImportWindowForALinkGivenAtStart) {
  UserFolders user;
  const pid_t first = user.start({"kelvo://import"}, user.path() / "first.err");
  ASSERT_GT(first, 0);
  EXPECT_TRUE(settles([] {
    return kelvo_windows() == 1 && windows_titled("Import to Kelvo") == 1;
  })) << read_all(user.path() / "first.err");
  ::kill(first, SIGTERM);
  EXPECT_EQ(wait_for(first), 0);
}

TEST(WindowExecutable, StopsWithStatus101WhenTheDataFolderCannotBeMade) {
  UserFolders user;
  std::ofstream(user.path() / "data" / "app.kelvo.desktop") << "a file where the folder goes";
  const pid_t launch = user.start({}, user.path() / "launch.err");
  EXPECT_EQ(wait_for(launch), 101);
  EXPECT_EQ(read_all(user.path() / "launch.err"), "Failed to setup app: Not a directory\n");
  EXPECT_EQ(kelvo_windows(), 0u);
}

// The sample's folder in the data folder of `user`, made owner-only as the
// program makes it.
fs::path sample_of(const UserFolders& user) {
  const fs::path data = user.path() / "data" / "app.kelvo.desktop";
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
  return sample_folder(data);
}

// Starts the window on a refused sample: the window opens all the same,
// standard error holds the one line `refusal`, and SIGTERM ends it cleanly.
void expect_started_despite(UserFolders& user, const std::string& refusal,
                            const std::vector<std::string>& wrapper = {}) {
  const fs::path err = user.path() / "launch.err";
  const pid_t launch = user.start({}, err, wrapper);
  ASSERT_GT(launch, 0);
  EXPECT_TRUE(settles([] { return kelvo_windows() == 1; })) << read_all(err);
  EXPECT_TRUE(settles([&] { return read_all(err) == refusal + "\n"; })) << read_all(err);
  ::kill(launch, SIGTERM);
  EXPECT_EQ(wait_for(launch), 0) << read_all(err);
  EXPECT_EQ(read_all(err), refusal + "\n") << "the close added a failure";
  EXPECT_TRUE(settles([] { return kelvo_windows() == 0; }));
}

TEST(WindowExecutable, ARefusedSampleStillOpensTheWindowAndNamesTheFolder) {
  for (const testing::RefusedKind& kind : testing::refused_kinds()) {
    SCOPED_TRACE(kind.name);
    UserFolders user;
    const fs::path sample = sample_of(user);
    kind.make(sample);
    const auto before = testing::folder_contents(sample);
    expect_started_despite(user, "Could not open " + sample.string() + ": " + kind.cause);
    EXPECT_EQ(testing::folder_contents(sample), before) << "the refused sample was changed";
  }
}

TEST(WindowExecutable, ADataFolderWithNoRoomForTheSampleStillOpensTheWindow) {
  if (output_of("unshare -rm true && echo yes") != "yes\n")
    GTEST_SKIP() << "this machine gives no mount namespace to put a small file system in";
  UserFolders user;
  const fs::path sample = sample_of(user);
  // The data folder on a file system too small for the sample, in a mount
  // namespace of the program's own.
  const std::vector<std::string> small_disk = {
      "unshare",
      "-rm",
      "sh",
      "-c",
      R"(mount -t tmpfs -o size=256k tmpfs "$0" && exec "$@")",
      sample.parent_path().string()};
  expect_started_despite(user, "Could not open " + sample.string() + ": database or disk is full",
                         small_disk);
}

// Turns this thread's main loop until `done` holds; false when patience ran out.
template <class Done>
bool loop_until(Done done) {
  return exports::testing::loop_until(done, start_patience);
}

// Turns the main loop until every area of `drawn` shows more than a blank
// fill and the screen area `geometry` stops changing, so a screenshot shows
// what the page shows. Each look waits for two new frames of the page: a
// frame whose content arrived later (a preview's) reaches the screen only
// with a frame of the page's own.
bool screen_settles(WebKitWebView* view, std::string_view geometry,
                    std::initializer_list<std::string_view> drawn) {
  std::string screen;
  return loop_until([&] {
    run_script(view,
               "await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
               "return '';");
    const std::string now =
        output_of(fmt::format("import -window root -crop {} -format %# info:", geometry));
    return std::exchange(screen, now) == now && std::ranges::all_of(drawn, painted);
  });
}

// Makes the page's engine collect its garbage, as it does by itself under
// memory pressure: enough short-lived objects for a full collection.
void collect_garbage(WebKitWebView* view) {
  run_script(view,
             "for (let round = 0; round < 60; ++round) { const heap = [];"
             " for (let at = 0; at < 200000; ++at) heap.push({ at }); }"
             "return '';");
}

// The main window over a test core, its page driven by scripts.
class MainPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    auto opened = MainWindow::open(core_.app(), webview::embedded_assets(), web_data_.path());
    ASSERT_TRUE(opened) << opened.error();
    window_ = std::move(*opened);
    wait_until_loaded();
  }

  void wait_until_loaded() {
    EXPECT_TRUE(loop_until([this] {
      return !webkit_web_view_is_loading(window_->view()) &&
             run("return document.readyState") == "complete";
    })) << "the main page did not finish loading";
  }

  std::string run(const std::string& body) { return run_script(window_->view(), body); }

  std::string call(const std::string& command) {
    return run(
        "const r = await window.webkit.messageHandlers.kelvo.postMessage("
        "{kind: 'invoke', command: '" +
        command +
        "', args: {}});"
        "return String(r.ok) + ' ' + (typeof r.value !== 'object' || r.value === null ? "
        "String(r.value) :"
        " 'undo ' + r.value.undo_depth + ' redo ' + r.value.redo_depth);");
  }

  store::testing::TempDir web_data_;
  testing::TestApp core_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(MainPage, RunsNoInlineScriptAndReachesNoOtherOrigin) {
  EXPECT_EQ(
      run("const s = document.createElement('script'); s.textContent = 'window.inlineRan = true;';"
          "document.head.append(s); return String(window.inlineRan === true);"),
      "false");
  EXPECT_EQ(run("try { await fetch('http://127.0.0.1:9/'); return 'fetched'; } catch { return "
                "'refused'; }"),
            "refused");
  // Inline styles still apply.
  EXPECT_EQ(
      run("const d = document.createElement('div'); d.style.width = '7px'; document.body.append(d);"
          "return getComputedStyle(d).width;"),
      "7px");
}

TEST_F(MainPage, RefusesShellOperationsTheWindowIsNotGranted) {
  EXPECT_EQ(call("shell:window.close"), "false Command shell:window.close not allowed by ACL");
  EXPECT_EQ(call("shell:window.toggle_maximize"),
            "false Command shell:window.toggle_maximize not allowed by ACL");
  EXPECT_EQ(call("shell:event.emit"), "false Command shell:event.emit not allowed by ACL");
  EXPECT_EQ(call("shell:event.listen"), "true null");
  // Interface commands reach the dispatcher, which answers unknown names.
  EXPECT_EQ(call("no_such_command"), "false Command no_such_command not found");
  EXPECT_EQ(call("get_history_status"), "true undo 0 redo 0");
  EXPECT_NE(window_->gtk_window(), nullptr) << "the refused close closed the window";
}

TEST_F(MainPage, CallsStillCarryTheKeyAfterTheEngineCollectedGarbage) {
  EXPECT_EQ(call("get_history_status"), "true undo 0 redo 0");
  collect_garbage(window_->view());
  EXPECT_EQ(call("get_history_status"), "true undo 0 redo 0") << "the call lost its key";
}

TEST_F(MainPage, AppliesTheStoredLightThemeBeforeTheFirstPaint) {
  EXPECT_EQ(run("return document.documentElement.getAttribute('data-theme');"), "dark");
  run("localStorage.setItem('theme', 'light'); return '';");
  webkit_web_view_reload(window_->view());
  wait_until_loaded();
  EXPECT_EQ(run("return document.documentElement.getAttribute('data-theme');"), "light");
  EXPECT_EQ(run("return getComputedStyle(document.body).backgroundColor;"), "rgb(247, 247, 245)");
  run("localStorage.setItem('theme', 'system'); return '';");
  webkit_web_view_reload(window_->view());
  wait_until_loaded();
  EXPECT_EQ(run("return String(document.documentElement.hasAttribute('data-theme'));"), "false");
}

TEST_F(MainPage, ReceivesTheEventsItSubscribedTo) {
  run("window.received = []; for (const name of ['history-changed', 'web-result-ready'])"
      " document.addEventListener(name, (e) => window.received.push(name + ' ' + "
      "JSON.stringify(e.detail)));"
      " return '';");
  // The page subscribes while it starts; until then nothing reaches it.
  EXPECT_TRUE(loop_until([this] {
    window_->deliver("web-result-ready", "null");  // the main page never subscribes to it
    window_->deliver("history-changed", R"({"undo_depth":3,"redo_depth":1})");
    return run("return String(window.received.length);") != "0";
  })) << "no event reached the page";
  EXPECT_EQ(run("return window.received[0];"),
            R"(history-changed {"undo_depth":3,"redo_depth":1})");
  EXPECT_EQ(run("return String(window.received.some((r) => r.startsWith('web-result-ready')));"),
            "false");
}

TEST_F(MainPage, OpensAt1440By900AndKeeps1024By640AtLeast) {
  const auto size = [this] {
    int width = 0;
    int height = 0;
    gtk_window_get_size(window_->gtk_window(), &width, &height);
    return std::pair{width, height};
  };
  EXPECT_EQ(size(), (std::pair{1440, 900}));
  gtk_window_resize(window_->gtk_window(), 600, 400);
  EXPECT_TRUE(loop_until([&] {
    return size() != std::pair{1440, 900};
  })) << "the window kept its size";
  EXPECT_EQ(size(), (std::pair{1024, 640}));
}

TEST_F(MainPage, ReceivesAPreviewAsBytesAndShowsItInThePdfViewer) {
  const Command location{command::SetLocation{.id = "mill", .value = Location{.name = "Mill"}}};
  const Command day{command::SetShootDay{
      .id = "d1",
      .value =
          ShootDay{.day_num = 1, .date = *Date::from_calendar(2026, 3, 2), .location_id = "mill"}}};
  ASSERT_EQ(testing::edit_failure(core_, location), "");
  ASSERT_EQ(testing::edit_failure(core_, day), "");
  // The bridge's reply, then the viewer on the bytes the page's invoke makes of it.
  EXPECT_EQ(run("const r = await window.webkit.messageHandlers.kelvo.postMessage({kind: 'invoke',"
                " command: 'render_pdf_preview', args: {report: {CallSheet: {shoot_day_id: 'd1', "
                "compact: false}}}});"
                "const bytes = Uint8Array.from(atob(r.value), (c) => c.charCodeAt(0));"
                "const head = new TextDecoder().decode(bytes.subarray(0, 5));"
                "const viewer = await globalThis.kelvoModules.loadPdfViewer();"
                "const pdf = await viewer.openPdf(bytes);"  // hands the bytes to its worker
                "return r.encoding + ' ' + head + ' ' + pdf.numPages;"),
            "base64 %PDF- 1");
}

// A preview whose script tries everything a hostile page would: the bridge,
// the window's page, the network. It reports to the window by message.
constexpr std::string_view hostile_preview = R"html(<!doctype html><html><body>
<h1 id="status">Preview</h1><script>
const show = (what) => { document.getElementById('status').textContent += ' | ' + what; };
const say = (what) => { show(what); parent.postMessage(what, '*'); };
say('ran');
try { say(parent.document ? 'read the window' : 'no window'); } catch { say('window blocked'); }
fetch('kelvo-ui://app/index.html').then(() => say('fetched'), () => say('fetch blocked'));
const bridge = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.kelvo;
if (!bridge) { say('ipc: no bridge'); } else {
  const call = bridge.postMessage({kind: 'invoke', command: 'apply_command', args: {
    command: {SetLocation: {id: 'intruder', value: {name: 'Intruder'}}}, source: 'Ui'}});
  // The application's answer never arrives: WebKit settles the dropped call
  // with nothing (undefined), rejects it, or it is still waiting.
  Promise.race([call.then((r) => r === undefined ? 'ipc: no answer' : 'ipc: answered ' + JSON.stringify(r),
                          (e) => { show('rejected: ' + e); return 'ipc: no answer'; }),
                new Promise((done) => setTimeout(() => done('ipc: no answer'), 3000))])
    .then(say);
}
</script></body></html>)html";

TEST_F(MainPage, ShowsPreviewsInASandboxWhoseIpcCallsGetNoAnswer) {
  const Command location{command::SetLocation{.id = "mill",
                                              .value = Location{.name = "Mill",
                                                                .hospital_name = "St Mary",
                                                                .hospital_address = "1 Road",
                                                                .hospital_phone = "555"}}};
  const Command day{command::SetShootDay{
      .id = "d1",
      .value =
          ShootDay{.day_num = 1, .date = *Date::from_calendar(2026, 3, 2), .location_id = "mill"}}};
  ASSERT_EQ(testing::edit_failure(core_, location), "");
  ASSERT_EQ(testing::edit_failure(core_, day), "");
  const std::string frame =
      "(id, left) => { const f = document.createElement('iframe'); f.id = id;"
      " f.style.cssText = `position:fixed;top:60px;left:${left}px;width:680px;height:780px;"
      "border:2px solid #888;background:white`; document.body.append(f); return f; }";
  // The real set pack, its tab script running under the preview's own policy.
  EXPECT_EQ(run("const make = " + frame +
                ";"
                "const r = await window.webkit.messageHandlers.kelvo.postMessage({kind: 'invoke',"
                " command: 'render_set_pack_preview', args: {shootDayId: 'd1', rolePreset: "
                "'producer_upm', recipientId: null}});"
                "if (!r.ok) return 'refused ' + JSON.stringify(r.value);"
                "const f = make('pack', 20);"
                // Listened for before the address is set, so a quick load is
                // not missed; the frame's first blank page does not count.
                "const loaded = new Promise((done) => f.addEventListener('load', () => {"
                "  if (f.src.startsWith('kelvo-ui://app/preview/')) done('loaded'); }));"
                "await globalThis.kelvoModules.showPreview(f, r.value);"
                "const outcome = await Promise.race([loaded, new Promise((done) =>"
                "  setTimeout(() => done('the preview frame never loaded'), 20000))]);"
                "return outcome + ' ' + f.getAttribute('sandbox');"),
            "loaded allow-scripts");
  // The hostile one: it runs, but reaches neither the window, nor the
  // network, nor the application.
  EXPECT_EQ(run("const make = " + frame +
                ";"
                "const heard = []; window.addEventListener('message', (m) => heard.push(m.data));"
                "const f = make('hostile', 720);"
                "await globalThis.kelvoModules.showPreview(f, " +
                json::to_text(std::string(hostile_preview)) +
                ");"
                "const deadline = Date.now() + 15000;"
                "while (!heard.some((h) => h.startsWith('ipc:')) || heard.length < 4) {"
                "  if (Date.now() > deadline) break;"
                "  await new Promise((done) => setTimeout(done, 50)); }"
                "return heard.sort().join(', ');"),
            "fetch blocked, ipc: no answer, ran, window blocked")
      << "the preview reached something";
  // Only the two edits above are in the history: the preview's never ran.
  EXPECT_EQ(call("get_history_status"), "true undo 2 redo 0") << "the preview's edit was applied";
  EXPECT_TRUE(screen_settles(window_->view(), "1440x900+0+0", {"680x780+20+60", "680x780+720+60"}))
      << "a preview was not drawn";
  output_of(std::string("import -window root ") + KELVO_PREVIEW_SCREENSHOT);
  EXPECT_TRUE(fs::exists(KELVO_PREVIEW_SCREENSHOT));
}

TEST_F(MainPage, StaysOnOurOwnOrigin) {
  run("location.href = 'file:///etc/hostname'; return '';");
  wait_until_loaded();
  EXPECT_EQ(std::string(webkit_web_view_get_uri(window_->view())), "kelvo-ui://app/index.html");
  EXPECT_EQ(run("return String(window.open('kelvo-ui://app/web-import.html') === null);"), "true");
}

// The test core's services, but for the window's own window service, event
// sink and, when given, file panels.
Services with_window(const Services& kept, Windows& windows, EventSink& events,
                     FileDialogs* dialogs = nullptr) {
  return Services{.dialogs = dialogs != nullptr ? *dialogs : kept.dialogs,
                  .messages = kept.messages,
                  .windows = windows,
                  .launcher = kept.launcher,
                  .trash = kept.trash,
                  .events = events,
                  .recent = kept.recent,
                  .preferences = kept.preferences,
                  .mcp = kept.mcp};
}

// The real windows over a test core: links reach web import as a second
// launch's do, and the window service opens the web-import window.
class WebImportWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    auto opened = MainWindow::open(app_, webview::embedded_assets(), web_data_.path());
    ASSERT_TRUE(opened) << opened.error();
    window_ = std::move(*opened);
    windows_.attach(window_.get());
  }
  void TearDown() override { windows_.attach(nullptr); }

  [[nodiscard]] Services services() {
    const Services kept = core_.services();
    return with_window(kept, windows_, kept.events);
  }

  // Runs the loop until `done` holds or patience runs out.
  std::string rows_text() {
    return run_script(window_->view("web-import"),
                      "const rows = document.getElementById('web-import-rows');"
                      "return rows === null ? '' : rows.textContent;");
  }

  store::testing::TempDir web_data_;
  testing::TestApp core_;
  GtkWindows windows_;
  App app_{services(), *testing::TestApp::sandbox(), catalogue()};
  std::unique_ptr<MainWindow> window_;
};

TEST_F(WebImportWindow, AResultLinkOpensTheWindowWhosePageShowsTheRowsAsText) {
  web_import::launch_links(app_, std::vector{result_link("<b>Load</b>", "4.2 kW")});
  ASSERT_TRUE(loop_until([&] { return window_->has_window("web-import"); }));
  GtkWindow* shown = window_->gtk_window("web-import");
  EXPECT_STREQ(gtk_window_get_title(shown), "Import to Kelvo");
  int width = 0;
  int height = 0;
  gtk_window_get_size(shown, &width, &height);
  EXPECT_EQ(std::pair(width, height), std::pair(540, 580));
  EXPECT_STREQ(webkit_web_view_get_uri(window_->view("web-import")),
               "kelvo-ui://app/web-import.html");
  ASSERT_TRUE(loop_until([&] { return rows_text() == "<b>Load</b>4.2 kW"; })) << rows_text();
  EXPECT_EQ(run_script(window_->view("web-import"),
                       "return String(document.querySelector('#web-import-rows b') === null);"),
            "true");
  EXPECT_TRUE(screen_settles(window_->view("web-import"), "540x580+0+0", {"540x200+0+0"}));
  output_of(std::string("import -window root ") + KELVO_WEB_IMPORT_SCREENSHOT);
  EXPECT_TRUE(fs::exists(KELVO_WEB_IMPORT_SCREENSHOT));
  // The same origin lock and content policy as the main window.
  EXPECT_EQ(run_script(window_->view("web-import"),
                       "const s = document.createElement('script');"
                       "s.textContent = 'window.inlineRan = true;'; document.head.append(s);"
                       "try { await fetch('http://127.0.0.1:9/'); return 'fetched'; } catch {}"
                       "return String(window.inlineRan === true);"),
            "false");

  // Open already: brought forward and told, and the page shows the new result,
  // also after its engine collected garbage meanwhile.
  collect_garbage(window_->view("web-import"));
  web_import::launch_links(app_, std::vector{result_link("Circuits", "3")});
  ASSERT_TRUE(loop_until([&] { return rows_text() == "Circuits3"; })) << rows_text();

  // The page's own close is granted to this window; the application goes
  // on. Nothing waits for the script's answer, which goes with the page.
  webkit_web_view_call_async_javascript_function(
      window_->view("web-import"),
      "window.webkit.messageHandlers.kelvo.postMessage("
      "{kind: 'invoke', command: 'shell:window.close', args: {}});",
      -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(loop_until([&] { return !window_->has_window("web-import"); }));
  EXPECT_NE(window_->gtk_window(), nullptr);
}

// Input as a user's, through the X server: xdotool's words.
void user_input(const std::string& words) { output_of("xdotool " + words); }

// The file panel on screen titled `title`, null while there is none.
GtkWindow* shown_panel(std::string_view title) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* at = toplevels; at != nullptr; at = at->next) {
    auto* window = GTK_WINDOW(at->data);
    if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
        gtk_window_get_title(window) == title)
      found = window;
  }
  g_list_free(toplevels);
  return found;
}

// The screen position, "X Y", of the centre of `widget`'s area `x, y, width,
// height` (in the widget's own coordinates).
std::string screen_centre(GtkWidget* widget, int x, int y, int width, int height) {
  int left = 0;
  int top = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &left, &top);
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  if (!gtk_widget_get_has_window(widget)) {
    left += area.x;
    top += area.y;
  }
  return fmt::format("{} {}", left + x + width / 2, top + y + height / 2);
}

// The application as it starts on a refused sample, with the real file
// panels, in the real window: the page shows the refusal, and the user
// opens or creates another project from there.
class RefusedStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    fs::create_directories(data_);
    for (const testing::RefusedKind& kind : testing::refused_kinds()) {
      if (kind.name == "a newer schema version") {
        kind.make(sample_);
        refusal_ = "Could not open " + sample_.string() + ": " + kind.cause;
      }
    }
    ::testing::internal::CaptureStderr();
    auto session = start_session(data_, *core_.preferences);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), refusal_ + "\n");
    ASSERT_TRUE(session) << session.error();
    app_ = std::make_unique<App>(with_window(core_.services(), core_.windows, events_, &dialogs_),
                                 std::move(*session), catalogue());
    auto opened = MainWindow::open(*app_, webview::embedded_assets(), web_data_.path());
    ASSERT_TRUE(opened) << opened.error();
    window_ = std::move(*opened);
    events_.attach(window_.get());
    ASSERT_TRUE(loop_until([&] { return notice() == refusal_; })) << notice();
  }

  void TearDown() override {
    // A panel a failed test left open goes, so that it takes no later input.
    for (const char* title : {"Open project", "Save"}) {
      if (GtkWindow* left = shown_panel(title))
        gtk_dialog_response(GTK_DIALOG(left), GTK_RESPONSE_CANCEL);
    }
    events_.attach(nullptr);
    dialogs_.close();
  }

  std::string run(const std::string& body) { return run_script(window_->view(), body); }

  // The notice's text, "hidden" when the page shows none.
  std::string notice() {
    return run(
        "const n = document.getElementById('start-refusal');"
        "return n === null || n.hidden ? 'hidden' :"
        " n.querySelector('.start-refusal-message').textContent;");
  }

  // Whether the notice's buttons take input again.
  bool buttons_ready() {
    return run("return String([...document.querySelectorAll('#start-refusal button')]"
               ".every((b) => !b.disabled));") == "true";
  }

  // Where the notice's button labelled `label` is on the screen.
  std::string button_at(std::string_view label) {
    const std::string box =
        run(fmt::format("const b = [...document.querySelectorAll('#start-refusal button')]"
                        ".find((b) => b.textContent === '{}').getBoundingClientRect();"
                        "return [b.x, b.y, b.width, b.height].map(Math.round).join(' ');",
                        label));
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::istringstream(box) >> x >> y >> width >> height;
    return screen_centre(GTK_WIDGET(window_->view()), x, y, width, height);
  }

  // Waits for the panel titled `title`; null when none came.
  GtkWindow* panel(std::string_view title) {
    EXPECT_TRUE(loop_until([&] { return shown_panel(title) != nullptr; }))
        << "no panel \"" << title << "\" opened";
    return shown_panel(title);
  }

  // Clicks the panel's button for `response` with the mouse.
  void press(GtkWindow* shown, GtkResponseType response) {
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(shown), response);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(loop_until([&] {
      return gtk_widget_get_mapped(button) && gtk_widget_is_sensitive(button);
    })) << "the panel's button never became ready";
    GtkAllocation area{};
    gtk_widget_get_allocation(button, &area);
    user_input("mousemove " + screen_centre(button, 0, 0, area.width, area.height) + " click 1");
  }

  // The title of the project open now.
  std::string project_title() {
    return run(
        "const r = await window.webkit.messageHandlers.kelvo.postMessage({kind: 'invoke',"
        " command: 'get_project_snapshot', args: {}}); return r.value.project.title;");
  }

  store::testing::TempDir dir_;
  fs::path data_ = dir_.path() / "app.kelvo.desktop";
  fs::path sample_ = sample_folder(data_);
  std::string refusal_;
  store::testing::TempDir web_data_;
  testing::TestApp core_;
  shell::GtkFileDialogs dialogs_;
  WindowEvents events_;
  std::unique_ptr<App> app_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(RefusedStart, OpenProjectClickedShowsItsPanelAndTheChosenProjectReplacesTheNotice) {
  const fs::path other = dir_.path() / "other.kelvo";
  testing::make_bundle(other, "p2", "Day Shift");
  // Given up once: the panel goes and the notice stays.
  user_input("mousemove " + button_at("Open Project\u2026") + " click 1");
  GtkWindow* given_up = panel("Open project");
  ASSERT_NE(given_up, nullptr);
  press(given_up, GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(loop_until([&] { return shown_panel("Open project") == nullptr && buttons_ready(); }))
      << "the panel stayed, or the buttons never took input again";
  EXPECT_EQ(notice(), refusal_);

  // Clicked again, after the page's engine collected garbage.
  collect_garbage(window_->view());
  user_input("mousemove " + button_at("Open Project\u2026") + " click 1");
  GtkWindow* shown = panel("Open project");
  ASSERT_NE(shown, nullptr);
  // Below the notice, so the screenshot shows both.
  gtk_window_move(shown, 380, 290);
  gtk_window_resize(shown, 880, 600);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(shown), dir_.path().c_str());
  EXPECT_TRUE(
      screen_settles(window_->view(), "1440x900+0+0", {"600x100+400+130", "600x300+400+400"}))
      << "the notice and its panel were not drawn";
  output_of(std::string("import -window root ") + KELVO_START_REFUSAL_SCREENSHOT);
  EXPECT_TRUE(fs::exists(KELVO_START_REFUSAL_SCREENSHOT));

  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(shown), other.c_str());
  press(shown, GTK_RESPONSE_ACCEPT);
  EXPECT_TRUE(loop_until([&] { return notice() == "hidden"; })) << notice();
  EXPECT_EQ(project_title(), "Day Shift");
}

TEST_F(RefusedStart, NewProjectPressedFromTheKeyboardCreatesTheProjectNamedInItsPanel) {
  collect_garbage(window_->view());
  // Over the window, away from where a panel opens: the keys go to the page.
  user_input("mousemove 1300 850 key Tab Tab space");
  GtkWindow* shown = panel("Save");
  ASSERT_NE(shown, nullptr);
  const shell::OwnedText proposed(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(shown)));
  EXPECT_STREQ(proposed.get(), "Untitled.kelvo");
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(shown), "Night Ferry.kelvo");
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(shown), dir_.path().c_str());
  press(shown, GTK_RESPONSE_ACCEPT);
  EXPECT_TRUE(loop_until([&] { return notice() == "hidden"; })) << notice();
  EXPECT_EQ(project_title(), "Night Ferry");
  EXPECT_TRUE(fs::exists(dir_.path() / "Night Ferry.kelvo" / "project.sqlite"));
}

}  // namespace
}  // namespace kelvo::desktop::window
