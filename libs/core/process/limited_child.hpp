// A child process under limits, for work that must not hold its caller
// without bound: a program run on files from outside, or a library that
// cannot be interrupted once it starts on hostile input.
//
// The child asks to be killed when its parent goes (however the parent
// ends), joins a process group of its own, and runs under limits of CPU
// time, address space and file size, without a core file, its standard
// input and output on /dev/null. What it writes to its output descriptor
// comes back, up to a cap; at the wall-time deadline its whole group is
// killed. The call returns only once the child has been waited for: the
// kernel's parent-death signal follows the forking thread, not the process.
//
// Safe from any thread; each call owns its child and descriptors.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>

namespace kelvo::process {

// Every limit applies as given: a zero CPU time, address space or file
// size is a limit of zero.
struct Limits {
  std::chrono::milliseconds wall_time = {};
  std::uint64_t cpu_seconds = 0;    // summed over the child's threads; SIGXCPU, then SIGKILL
  std::uint64_t address_space = 0;  // bytes, the child's whole mapping
  std::uint64_t file_size = 0;      // bytes, the largest file it may write
  std::size_t output_cap = 0;       // bytes of output kept; the rest is read and dropped
};

struct Outcome {
  bool timed_out = false;   // killed at the wall-time deadline
  bool output_cut = false;  // wrote more than the cap
  int status = 0;           // from waitpid
  std::string output = {};  // what it wrote, up to the cap
};

// Forks a child that, once its limits are set, runs `body` with the
// descriptor of its output pipe; `body` must not return (it ends with
// `_exit` or an exec), and between fork and exec only async-signal-safe
// calls are sound in a program with threads, unless nothing the child
// uses can be held by another thread at the fork. The errno of a pipe or
// fork that fails.
[[nodiscard]] std::expected<Outcome, int> run_limited(const Limits& limits,
                                                      const std::function<void(int)>& body);

// The same for a child that only starts a program: `exec` ends with an
// exec, or with `_exit` when that fails, and writes nothing but its own
// locals and errno. Until then the child runs on the caller's memory, so
// its start costs nothing of the caller's size (a fork copies the page
// tables of every page the caller has written), and the calling thread
// waits for the exec.
[[nodiscard]] std::expected<Outcome, int> run_limited_program(const Limits& limits,
                                                              const std::function<void(int)>& exec);

// The bytes this process maps now: a forked child starts with all of them,
// so its address-space limit is this plus what it may add.
[[nodiscard]] std::uint64_t mapped_bytes();

}  // namespace kelvo::process
