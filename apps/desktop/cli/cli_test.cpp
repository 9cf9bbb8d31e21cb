// The kelvo executable, run as a user or an AI client runs it.
#include "desktop/bindings/bindings.hpp"
#include "desktop/catalogue/catalogue.hpp"
#include "desktop/testing/processes.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of `environ` to the program; run_kelvo filters it for the child.
extern char** environ;

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

struct Ran {
  // Stays -1 when the child could not be started, which matches none of the statuses the tests
  // expect.
  int status = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, so the text alone does not tell a silent
// run from one that never started; the status does.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the real executable and returns its status with everything it wrote. Output goes to files,
// not pipes, so a child that writes a lot cannot block on a full pipe while the test waits for it
// to end.
Ran run_kelvo(const std::vector<std::string>& arguments) {
  const store::testing::TempDir dir;
  // The pointers borrow from `arguments`, which outlives the spawn. posix_spawn wants `char*` but
  // does not write through them, hence the casts.
  std::vector<char*> argv{const_cast<char*>(KELVO_EXECUTABLE)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = (dir.path() / "out").string();
  const std::string err = (dir.path() / "err").string();
  // With /dev/null as standard input, a server that did start would meet the end of its stream at
  // once instead of waiting for a client.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Without a display the window mode stops at once, so the mode choice
  // shows without a window.
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The "=" belongs to the prefix, so only these two variables are dropped and a longer name
    // that begins with DISPLAY is kept.
    const std::string_view variable(*entry);
    if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY="))
      environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  pid_t child = 0;
  Ran ran;
  // posix_spawn returns an error number and does not set errno, so zero is the success case.
  if (posix_spawn(&child, KELVO_EXECUTABLE, &actions, nullptr, argv.data(), environment.data()) ==
      0) {
    ran.status = testing::wait_child(child, std::chrono::seconds(60));
  }
  posix_spawn_file_actions_destroy(&actions);
  ran.out = read_all(out);
  ran.err = read_all(err);
  return ran;
}

constexpr std::string_view no_path = "Expected an absolute bundle path after --mcp-stdio.\n";
constexpr std::string_view no_scope = "Expected read-only or edit scope.\n";
constexpr std::string_view extra = "Unexpected argument after the MCP scope.\n";
// The window mode's failure, paired with status 101 below; the command-line modes fail with 1, so
// the status also shows which mode was chosen.
constexpr std::string_view no_display = "Failed to setup app: The display cannot be opened.\n";

// Compares the whole of standard error, so a second line or a missing line end fails the test as
// surely as a wrong sentence.
TEST(Executable, ChecksTheMcpArgumentsInOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view err;
    int status = 1;
  };
  // Rows with two faults pin the order of the checks: "./film.kelvo" followed by "edit" and "more"
  // is wrong in its path and its length, and the path is reported. In the row with the odd folder
  // name, the argument holds a real line break, a backslash before an n, and a tab; they are
  // expected back as \n, \\n and \t, so the backslash is doubled and the two cases stay distinct.
  const Case cases[] = {
      {{"--mcp-stdio"}, no_path},
      {{"--mcp-stdio", "film.kelvo", "edit"}, no_path},
      {{"--mcp-stdio", "./film.kelvo", "edit", "more"}, no_path},
      {{"--mcp-stdio", "/films/film.kelvo"}, no_scope},
      {{"--mcp-stdio", "/films/film.kelvo", "Edit"}, no_scope},
      {{"--mcp-stdio", "/films/film.kelvo", "readonly"}, no_scope},
      {{"--mcp-stdio", "/films/film.kelvo", "READ-ONLY"}, no_scope},
      {{"--mcp-stdio", "/films/film.kelvo", "\xff"}, no_scope},
      {{"--mcp-stdio", "/films/film.kelvo", "edit", "--verbose"}, extra},
      // Checked arguments reach the server, whatever bytes the path holds.
      {{"--mcp-stdio", "/films/\xfe/film.kelvo", "edit"},
       "Could not open /films/\xfe/film.kelvo: No such file or directory\n"},
      {{"--mcp-stdio", "/nowhere/film.kelvo", "read-only"},
       "Could not open /nowhere/film.kelvo: No such file or directory\n"},
      // A failure stays one line whatever the folder's name holds.
      {{"--mcp-stdio", "/films/night\nshoot\\n\t.kelvo", "read-only"},
       "Could not open /films/night\\nshoot\\\\n\\t.kelvo: No such file or directory\n"},
      // Only the first argument picks the mode.
      {{"/films/film.kelvo", "--mcp-stdio", "/films/film.kelvo", "edit"}, no_display, 101},
      {{"--MCP-STDIO", "/films/film.kelvo", "edit"}, no_display, 101},
      {{}, no_display, 101},
  };
  for (const Case& c : cases) {
    const Ran ran = run_kelvo(c.arguments);
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    EXPECT_EQ(ran.status, c.status) << shown;
    EXPECT_EQ(ran.err, c.err) << shown;
    EXPECT_EQ(ran.out, "") << shown << ": standard output carries the protocol only";
  }
}

// The words after the switch must not redirect the output. The file at KELVO_BINDINGS_PATH is
// really rewritten by this run, then compared with what this process renders from its own
// catalogue. The last check needs /tmp/elsewhere.ts to be absent before the test.
TEST(Executable, WritesTheBindingsAndIgnoresFurtherWords) {
  const Ran ran = run_kelvo({"--generate-bindings", "--out", "/tmp/elsewhere.ts"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(read_all(KELVO_BINDINGS_PATH), render_bindings(catalogue()).value());
  EXPECT_FALSE(fs::exists("/tmp/elsewhere.ts"));
}

}  // namespace
}  // namespace kelvo::desktop
