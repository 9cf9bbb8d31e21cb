#include "core/process/limited_child.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

namespace kelvo::process {
namespace {

using namespace std::chrono_literals;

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
  ASSERT_TRUE(WIFEXITED(outcome->status));
  EXPECT_EQ(WEXITSTATUS(outcome->status), 3);
}

TEST(LimitedChild, KeepsOutputUpToItsCap) {
  const auto outcome = run_limited(roomy, [](int out) {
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

}  // namespace
}  // namespace kelvo::process
