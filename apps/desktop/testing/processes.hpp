// Test support: waiting for a child process with a deadline, so a child
// that hangs fails the test instead of hanging it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace kelvo::desktop::testing {

// The exit status of `child`, -1 when a signal ended it. One that outlives
// `patience` fails the test and is killed.
inline int wait_child(pid_t child, std::chrono::seconds patience) {
  int status = 0;
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= give_up) {
      ADD_FAILURE() << "process " << child << " did not end within " << patience.count() << " s";
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kelvo::desktop::testing
