/*
 * Runs real child processes and checks what comes back: output, exit status, the cap, the deadline
 * and the limits. The forked children run small lambdas that end in _exit or never return, so a
 * child does not go on into the test code it was copied with.
 */
#include "core/process/limited_child.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string_view>

namespace kelvo::process {
namespace {

using namespace std::chrono_literals;

// Generous enough that a test meets only the limit it tightens itself. The zero file size does not
// hinder the children's output, since that limit governs regular files and not pipes.
constexpr Limits roomy{.wall_time = 30s,
                       .cpu_seconds = 30,
                       .address_space = std::uint64_t{1} << 40,
                       .file_size = 0,
                       .output_cap = 64};

void say(int fd, std::string_view text) {
  [[maybe_unused]] const ssize_t wrote = ::write(fd, text.data(), text.size());
}

TEST(LimitedChild, ReturnsWhatTheChildWroteAndHowItEnded) {
  const auto outcome = run_limited(roomy, [](int out) {
    say(out, "pieces");
    ::_exit(3);
  });
  ASSERT_TRUE(outcome);
  EXPECT_FALSE(outcome->timed_out);
  EXPECT_FALSE(outcome->output_cut);
  EXPECT_EQ(outcome->output, "pieces");
  // The exit code is meaningful only for a child that exited by itself, so this is asserted first.
  ASSERT_TRUE(WIFEXITED(outcome->status));
  EXPECT_EQ(WEXITSTATUS(outcome->status), 3);
}

TEST(LimitedChild, KeepsOutputUpToItsCap) {
  const auto outcome = run_limited(roomy, [](int out) {
    // The child writes 10000 bytes against a cap of 64. The surplus is discarded and flagged, and
    // the child still ends normally.
    for (int i = 0; i < 1000; ++i) say(out, "0123456789");
    ::_exit(0);
  });
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->output_cut);
  EXPECT_EQ(outcome->output.size(), roomy.output_cap);
}

TEST(LimitedChild, KillsAChildThatOutlivesItsWallTime) {
  Limits brief = roomy;
  brief.wall_time = 100ms;
  const auto outcome = run_limited(brief, [](int out) {
    say(out, "started");
    while (true) ::pause();
  });
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(outcome->timed_out);
  ASSERT_TRUE(WIFSIGNALED(outcome->status));
  EXPECT_EQ(WTERMSIG(outcome->status), SIGKILL);
}

// The limit counts what the child maps beyond what it starts with.
TEST(LimitedChild, AnAllocationPastTheAddressSpaceFails) {
  Limits tight = roomy;
  // Leaves 64 MiB above what the child inherits, so the 1 GiB mapping below cannot fit. A bare 64
  // MiB could already be less than the fork starts with.
  tight.address_space = mapped_bytes() + (std::uint64_t{64} << 20);
  const auto outcome = run_limited(tight, [](int out) {
    void* block = ::mmap(nullptr, std::size_t{1} << 30, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    say(out, block == MAP_FAILED ? "refused" : "granted");
    ::_exit(0);
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->output, "refused");
}

// A program started on the caller's memory: what it wrote and how it
// ended, under the limits, with the caller's signal mask (not the one that
// holds every signal off while it starts).
TEST(LimitedProgram, RunsUnderTheLimitsWithTheCallersSignalMask) {
  struct Case {
    std::array<const char*, 4> argv;
    std::string_view output;
    int status;
  };
  // The shell reports its address space in KiB, so 64 MiB reads 65536. SIGUSR2 is signal 12 on
  // common Linux platforms and so bit 11 of the blocked mask, hex 800; any other bit would mean
  // the mask used during the start had leaked into the program. The missing program ends with the
  // 127 of the lambda's own _exit.
  constexpr Case cases[] = {
      {{"/bin/sh", "-c", "printf pieces; exit 3", nullptr}, "pieces", 3},
      {{"/bin/sh", "-c", "ulimit -v", nullptr}, "65536\n", 0},
      {{"/bin/sh", "-c", "ulimit -t", nullptr}, "30\n", 0},
      {{"/bin/grep", "SigBlk", "/proc/self/status", nullptr}, "SigBlk:\t0000000000000800\n", 0},
      {{"/nonexistent/program", nullptr, nullptr, nullptr}, "", 127},
  };
  Limits limits = roomy;
  limits.address_space = std::uint64_t{64} << 20;
  sigset_t caller;
  sigemptyset(&caller);
  sigaddset(&caller, SIGUSR2);
  sigset_t before;
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &caller, &before), 0);
  for (const Case& c : cases) {
    std::array<char*, 1> envp{nullptr};
    // Standard output is on /dev/null by now and the pipe closes on exec, so the lambda copies the
    // pipe onto standard output; the copy made by dup2 stays open across the exec.
    const auto outcome = run_limited_program(limits, [&](int out) {
      ::dup2(out, STDOUT_FILENO);
      ::execve(c.argv[0], const_cast<char* const*>(c.argv.data()), envp.data());
      ::_exit(127);
    });
    ASSERT_TRUE(outcome) << c.argv[0];
    EXPECT_EQ(outcome->output, c.output) << c.argv[0];
    ASSERT_TRUE(WIFEXITED(outcome->status)) << c.argv[0];
    EXPECT_EQ(WEXITSTATUS(outcome->status), c.status) << c.argv[0];
  }
  sigset_t after;
  // Puts the test's earlier mask back and, in the same call, fetches the one in force after the
  // runs, which must still block SIGUSR2 and nothing of the start's full block.
  ASSERT_EQ(::pthread_sigmask(SIG_SETMASK, &before, &after), 0);
  EXPECT_EQ(sigismember(&after, SIGUSR2), 1) << "the caller's mask is its own again";
  EXPECT_EQ(sigismember(&after, SIGUSR1), 0) << "the caller's mask is its own again";
}

}  // namespace
}  // namespace kelvo::process
