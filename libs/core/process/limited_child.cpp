// One child, step by step:
//   1. the output pipe is made close-on-exec, so other children started
//      meanwhile do not keep it open;
//   2. fork, or for a program, a clone that shares the caller's memory and
//      holds the calling thread until the exec (as posix_spawn does), with
//      every signal blocked so no handler of the caller runs on its memory
//      in the child; the child takes the default action for every signal
//      the caller catches, gets the caller's mask back, asks to be killed
//      when its parent goes (a parent gone before the request took effect
//      is caught by the check, since the child then belongs to another
//      process), joins a process group of its own, sets its limits, points
//      standard input and output at /dev/null and runs the body;
//   3. the parent reads the output until the child ends, polling the pipe
//      and a pidfd against the deadline; at the deadline it kills the
//      whole group;
//   4. the parent waits for the child, then reads what is still in the
//      pipe.
#include "core/process/limited_child.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <utility>

namespace kelvo::process {
namespace {

using namespace std::chrono_literals;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

rlim_t limit(std::uint64_t value) {
  return value >= RLIM_INFINITY ? RLIM_INFINITY : static_cast<rlim_t>(value);
}

[[noreturn]] void run_child(const Limits& limits, pid_t parent, int output,
                            const std::function<void(int)>& body) {
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  ::setpgid(0, 0);
  const rlimit cpu{limit(limits.cpu_seconds), limit(limits.cpu_seconds)};
  const rlimit address_space{limit(limits.address_space), limit(limits.address_space)};
  const rlimit file_size{limit(limits.file_size), limit(limits.file_size)};
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setrlimit(RLIMIT_AS, &address_space);
  ::setrlimit(RLIMIT_FSIZE, &file_size);
  ::setrlimit(RLIMIT_CORE, &no_core);
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
  }
  body(output);
  ::_exit(127);
}

// What a child that shares the caller's memory is handed.
struct SharedStart {
  const Limits* limits;
  pid_t parent;
  int output;
  const std::function<void(int)>* body;
  sigset_t mask;  // the caller's
};

int run_sharing_child(void* argument) {
  const SharedStart& start = *static_cast<const SharedStart*>(argument);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) != 0 || action.sa_handler == SIG_IGN ||
        action.sa_handler == SIG_DFL)
      continue;
    action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
  }
  ::pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
  run_child(*start.limits, start.parent, start.output, *start.body);
}

// The child's pid, or the errno of a start that failed. The calling thread
// waits until the child has run its program or ended: only then is the
// caller's memory its own again.
std::expected<pid_t, int> start_sharing(const Limits& limits, pid_t parent, int output,
                                        const std::function<void(int)>& body) {
  // The body's frames and the exec's arguments; the kernel maps the pages
  // it touches.
  constexpr std::size_t stack_size = std::size_t{256} << 10;
  void* stack = ::mmap(nullptr, stack_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return std::unexpected(errno);
  SharedStart start{
      .limits = &limits, .parent = parent, .output = output, .body = &body, .mask = {}};
  sigset_t all;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &start.mask);
  const pid_t pid = ::clone(run_sharing_child, static_cast<char*>(stack) + stack_size,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
  const int error = errno;
  ::pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
  ::munmap(stack, stack_size);
  if (pid < 0) return std::unexpected(error);
  return pid;
}

// Appends what the pipe holds now to the output, up to the cap. False at
// its end or on an error other than an interruption.
bool take(int fd, const Limits& limits, Outcome& outcome) {
  std::array<char, 65536> chunk{};
  const ssize_t got = ::read(fd, chunk.data(), chunk.size());
  if (got < 0) return errno == EINTR;
  if (got == 0) return false;
  const std::size_t room = limits.output_cap - std::min(limits.output_cap, outcome.output.size());
  const auto size = static_cast<std::size_t>(got);
  outcome.output_cut = outcome.output_cut || size > room;
  outcome.output.append(chunk.data(), std::min(room, size));
  return true;
}

enum class Start { Copy, Shared };

std::expected<Outcome, int> run(const Limits& limits, const std::function<void(int)>& body,
                                Start how) {
  std::array<int, 2> pipe{-1, -1};
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0) return std::unexpected(errno);
  Descriptor output_read(pipe[0]);
  Descriptor output_write(pipe[1]);

  const pid_t parent = ::getpid();
  pid_t pid = -1;
  if (how == Start::Shared) {
    const std::expected<pid_t, int> started =
        start_sharing(limits, parent, output_write.get(), body);
    if (!started) return std::unexpected(started.error());
    pid = *started;
  } else {
    pid = ::fork();
    if (pid < 0) return std::unexpected(errno);
    if (pid == 0) run_child(limits, parent, output_write.get(), body);
  }
  output_write.reset();
  Descriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + limits.wall_time;
  bool output_open = true;
  bool exited = false;
  while (!exited) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) {
      outcome.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      break;
    }
    std::array<pollfd, 2> watch{
        pollfd{.fd = output_open ? output_read.get() : -1, .events = POLLIN, .revents = 0},
        pollfd{.fd = child.get(), .events = POLLIN, .revents = 0}};
    const int ready =
        ::poll(watch.data(), watch.size(), static_cast<int>(std::min<long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (output_open && (watch[0].revents & (POLLIN | POLLHUP)) != 0)
      output_open = take(output_read.get(), limits, outcome);
    // Without a pidfd (old kernels) the closed pipe marks the end.
    exited = child.get() >= 0 ? (watch[1].revents & POLLIN) != 0 : !output_open;
  }
  while (::waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
  }
  // Whatever the child wrote before it ended is still in the pipe.
  while (!outcome.timed_out && output_open) output_open = take(output_read.get(), limits, outcome);
  return outcome;
}

}  // namespace

std::expected<Outcome, int> run_limited(const Limits& limits,
                                        const std::function<void(int)>& body) {
  return run(limits, body, Start::Copy);
}

std::expected<Outcome, int> run_limited_program(const Limits& limits,
                                                const std::function<void(int)>& exec) {
  return run(limits, exec, Start::Shared);
}

std::uint64_t mapped_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace kelvo::process
