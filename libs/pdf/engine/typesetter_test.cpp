#include "pdf/engine/typesetter.hpp"

#include "store/files/leftovers.hpp"
#include "store/files/temp_file.hpp"
#include "store/testing/system_temp.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace kelvo::pdf {
namespace {

// Runs `typeset` with a shell script standing in for the typesetter.
class StandIn {
 public:
  explicit StandIn(const std::string& body) : script_(dir_.path() / "typst") {
    // The temporary stream closes at the end of this statement, which flushes the script and
    // leaves no writer on it: Linux refuses to execute a file still open for writing.
    std::ofstream(script_) << "#!/bin/sh\n" << body << "\n";
    ::chmod(script_.c_str(), 0700);
    ::setenv("KELVO_TYPST", script_.c_str(), 1);
  }
  // A copy's destructor would unset KELVO_TYPST while the first object still needs it.
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() { ::unsetenv("KELVO_TYPST"); }

 private:
  store::testing::TempDir dir_;
  std::filesystem::path script_;
};

std::expected<Bytes, PdfError> run_job() {
  return typeset({.main = "dood.typ", .input = "{}", .files = {}});
}

TEST(Typeset, ReportsHowTheChildEnded) {
  struct Case {
    std::string_view script;
    std::string_view error;
  };
  // $$ is the shell's own pid, so the first script kills itself. In the last case the column and
  // "error: " are dropped and a slash is put in front.
  constexpr Case cases[] = {
      {"kill -9 $$", "the typesetting engine was stopped by signal 9"},
      {"exit 3", "the typesetting engine failed with status 3"},
      {"exit 0", "the typesetting engine wrote no PDF"},
      {"echo 'dood.typ:4:2: error: bad' >&2; exit 1", "/dood.typ:4: bad"},
  };
  for (const Case& c : cases) {
    const StandIn stand_in{std::string(c.script)};
    EXPECT_EQ(run_job(), std::unexpected(render_error(std::string(c.error)))) << c.script;
  }
}

TEST(Typeset, TheChildRunsInAPrivateFolderWithAFixedEnvironment) {
  ::setenv("KELVO_PROBE_INHERITED", "leaked", 1);
  // The tools go by their full paths since the child gets no PATH; sort fixes the order of the
  // variables.
  const StandIn stand_in{
      "echo \"error: $(/usr/bin/stat -c %a .) $(/usr/bin/env | /usr/bin/sort | /usr/bin/tr '\\n' ' "
      "')\" >&2; exit 1"};
  const auto result = run_job();
  ::unsetenv("KELVO_PROBE_INHERITED");
  // Checked once the probe variable is gone: a failing ASSERT returns at once and would leave it
  // set for later tests.
  ASSERT_FALSE(result);
  // Mode 0700; nothing inherited; the folder's path removed from the text.
  EXPECT_EQ(
      result.error().detail,
      "700 FONTCONFIG_FILE=/fonts.conf HOME=/ LC_ALL=C PWD=/ XDG_CACHE_HOME=/ XDG_DATA_HOME=/");
}

TEST(Typeset, ThePdfIsReadBackFromTheFolder) {
  // The ninth argument is the path the PDF is read back from; %% prints one percent sign.
  const StandIn stand_in{"printf '%%PDF-1.7 stand-in' > \"${9}\""};
  EXPECT_EQ(run_job(), (Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '7', ' ', 's', 't', 'a', 'n', 'd',
                              '-', 'i', 'n'}));
}

// The embedded fonts always; a fallback font only when the document's
// letters need it: a CJK face as a cut file of its own, another linked
// whole (shown with "@").
TEST(Typeset, TheFontsFolderHoldsOnlyTheFallbackFontsTheLettersNeed) {
  const StandIn stand_in{
      "echo \"error: $(/usr/bin/ls -F fonts | /usr/bin/tr '\\n' ' ')\" >&2; exit 1"};
  constexpr std::string_view embedded =
      "CourierPrime-Regular.ttf HankenGrotesk-Medium.ttf HankenGrotesk-Regular.ttf "
      "HankenGrotesk-SemiBold.ttf";
  struct Case {
    std::string_view input;
    std::string fonts;
  };
  const Case cases[] = {
      {R"({"name":"Zoë Núñez"})", std::string(embedded)},
      {R"({"name":"山田さくら"})",
       std::string(embedded) + " NotoSansCJK-Bold.ttc NotoSansCJK-Regular.ttc"},
      {R"({"name":"محمد الأحمد"})",
       std::string(embedded) + " NotoSansArabic-Bold.ttf@ NotoSansArabic-Regular.ttf@"},
  };
  for (const Case& c : cases) {
    const auto result = typeset({.main = "call_sheet.typ", .input = c.input, .files = {}});
    ASSERT_FALSE(result) << c.input;
    EXPECT_EQ(result.error().detail, c.fonts) << c.input;
  }
}

// The folder holds the templates the compile reads and no other: its main
// and what that imports, through a file of the job's own too.
TEST(Typeset, TheFolderHoldsTheTemplatesTheMainImports) {
  const StandIn stand_in{"echo \"error: $(/usr/bin/ls | /usr/bin/tr '\\n' ' ')\" >&2; exit 1"};
  constexpr std::string_view probe = "#import \"paperwork.typ\": *\n";
  const std::span<const std::uint8_t> probe_bytes(
      reinterpret_cast<const std::uint8_t*>(probe.data()), probe.size());
  struct Case {
    std::string_view main;
    std::vector<ExtraFile> files;
    std::string_view listed;
  };
  // The probe imports paperwork.typ alone, yet print.typ is listed too: imports are followed
  // through imported templates.
  const Case cases[] = {
      {"dood.typ", {}, "dood.typ fonts fonts.conf input.json print.typ"},
      {"deal_memo.typ", {}, "deal_memo.typ fonts fonts.conf input.json paperwork.typ print.typ"},
      {"probe.typ",
       {{.name = "probe.typ", .bytes = probe_bytes}},
       "fonts fonts.conf input.json paperwork.typ print.typ probe.typ"},
  };
  for (const Case& c : cases) {
    const auto result = typeset({.main = c.main, .input = "{}", .files = c.files});
    ASSERT_FALSE(result) << c.main;
    EXPECT_EQ(result.error().detail, c.listed) << c.main;
  }
}

// Whether `fd` becomes readable within `timeout_ms`.
bool readable_within(int fd, int timeout_ms) {
  pollfd watch{.fd = fd, .events = POLLIN, .revents = 0};
  // poll gives 0 at the timeout and -1 on an error; both count as not readable.
  return ::poll(&watch, 1, timeout_ms) == 1;
}

std::vector<std::filesystem::path> temp_folders_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (store::files::is_temp_name(entry.path().filename().string(),
                                   store::files::TempKind::Folder))
      found.push_back(entry.path());
  }
  return found;
}

TEST(Typeset, TheEngineOfAKilledProgramEndsWithItAndItsFolderGoesAtTheNextCleanUp) {
  const store::testing::SystemTemp temp;
  const store::testing::TempDir dir;
  // The stand-in tells its pid through a FIFO, then runs far longer than
  // the test waits for it to end.
  const std::filesystem::path started = dir.path() / "started";
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  // Without O_NONBLOCK this open would wait for a writer, which starts only later. O_CLOEXEC keeps
  // the descriptor out of the engine.
  const int report = ::open(started.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(report, 0);
  // exec lets sleep take over the shell's pid, so the pid reported is that of the process that
  // goes on running.
  const StandIn stand_in{fmt::format("echo $$ > '{}'; exec /bin/sleep 30", started.string())};

  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  // _exit skips the destructors of the copied test objects, which would remove the folders the
  // parent still uses.
  if (program == 0) {
    (void)run_job();
    ::_exit(0);
  }
  ASSERT_TRUE(readable_within(report, 30'000)) << "the engine did not start";
  std::array<char, 32> text{};
  // One byte is left unread so that the text stays NUL-terminated for atoi.
  ASSERT_GT(::read(report, text.data(), text.size() - 1), 0);
  ::close(report);
  const pid_t engine = std::atoi(text.data());
  // Opened while the engine still runs, the pidfd stays bound to that process even if its number
  // is reused. It turns readable when the process ends, and works for a process that is not this
  // one's child, where waitpid does not.
  const int engine_end = static_cast<int>(::syscall(SYS_pidfd_open, engine, 0));
  ASSERT_GE(engine_end, 0);

  ::kill(program, SIGKILL);
  int status = 0;
  ::waitpid(program, &status, 0);
  // Five seconds is far below the script's 30, so an end seen here is not the sleep running out.
  const bool ended = readable_within(engine_end, 5'000);
  if (!ended) ::kill(engine, SIGKILL);
  ::close(engine_end);
  EXPECT_TRUE(ended) << "the engine outlived the program";

  const auto left = temp_folders_in(temp.path());
  ASSERT_EQ(left.size(), 1U) << "the killed compile's folder";
  const auto live = store::files::TempFolder::create_private_in_system_temp();
  ASSERT_TRUE(live);
  store::files::remove_system_temp_leftovers();
  EXPECT_FALSE(std::filesystem::exists(left.front()));
  EXPECT_TRUE(std::filesystem::exists(live->path())) << "a live compile's folder stays";
}

}  // namespace
}  // namespace kelvo::pdf
