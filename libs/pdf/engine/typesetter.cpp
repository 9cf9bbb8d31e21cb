// One compile, step by step:
//   1. take a slot of the concurrency cap (a counting semaphore; blocks);
//   2. make the private folder (a locked TempFolder, 0700, that the next
//      clean-up removes should this process be killed) and write into it,
//      each file created exclusively (0600, never following a link): the
//      templates, "fonts/" with the embedded fonts and links to the
//      installed fallback fonts, the empty font configuration, "input.json"
//      and the extra files;
//   3. fork; the child asks to be killed when its parent goes, joins a
//      process group of its own, sets its limits, points its standard
//      streams at /dev/null and the report pipe, closes every other
//      descriptor, changes into the folder and executes the program with
//      the fixed environment (a failed exec reports its errno through a
//      close-on-exec pipe);
//   4. the parent reads the report until the child ends, polling the pipe
//      and a pidfd against the wall-time deadline; at the deadline it kills
//      the whole group. Whatever happens, the forking thread waits for the
//      child before it returns: the kernel's parent-death signal follows
//      that thread, not the process;
//   5. exit status 0: the output file is read back; otherwise the report's
//      error lines become the Render detail;
//   6. the folder is removed on every path (RAII), the slot released.
// Everything the child needs (argv, envp, limits) is built before fork:
// between fork and exec only async-signal-safe calls run.
#include "pdf/engine/typesetter.hpp"

#include "pdf/embedded.hpp"
#include "pdf/engine/compile_cap.hpp"
#include "pdf/engine/diagnostics.hpp"
#include "pdf/engine/fallback_font_files.hpp"
#include "store/files/temp_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <semaphore>
#include <thread>
#include <utility>

namespace kelvo::pdf {
namespace {

using namespace std::chrono_literals;

// A 120-page script compiles in a few seconds; a minute means a runaway.
constexpr auto wall_time_limit = 60s;
// CPU seconds summed over the engine's threads.
constexpr rlim_t cpu_seconds_limit = 120;
// Address space, not resident memory: generous for picture-heavy boards
// (every picture is capped at 64 MiB decoded before it gets here).
constexpr rlim_t address_space_limit = rlim_t{2} << 30;
// The largest file the child may write: the PDF.
constexpr rlim_t output_size_limit = rlim_t{256} << 20;
// The report is a few lines; anything past this is dropped.
constexpr std::size_t report_limit = 64 * 1024;

constexpr std::string_view input_name = "input.json";
constexpr std::string_view output_name = "out.pdf";
constexpr std::string_view fonts_folder = "fonts";
constexpr std::string_view font_config_name = "fonts.conf";
constexpr std::string_view empty_font_config =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
    "\"fonts.dtd\">\n<fontconfig></fontconfig>\n";

std::counting_semaphore<>& compile_slots() {
  static std::counting_semaphore<> slots(static_cast<std::ptrdiff_t>(compile_cap()));
  return slots;
}

class SlotGuard {
 public:
  SlotGuard() { compile_slots().acquire(); }
  SlotGuard(const SlotGuard&) = delete;
  SlotGuard& operator=(const SlotGuard&) = delete;
  ~SlotGuard() { compile_slots().release(); }
};

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Descriptor() { reset(); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

std::string errno_text(int error) { return std::strerror(error); }

// Writes a new file; never follows a link, never replaces.
bool write_new(const std::filesystem::path& file, std::string_view bytes) {
  Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return false;
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd.get(), bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool is_plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool is_reserved(std::string_view name) {
  if (name == input_name || name == output_name || name == fonts_folder ||
      name == font_config_name) {
    return true;
  }
  return std::ranges::any_of(embedded::document_templates(),
                             [&](const embedded::File& file) { return file.name == name; });
}

std::expected<void, PdfError> fill_folder(const std::filesystem::path& folder,
                                          const TypesetJob& job) {
  for (const ExtraFile& file : job.files) {
    if (!is_plain_name(file.name) || is_reserved(file.name)) {
      return std::unexpected(
          data_error(fmt::format("{:?} cannot be used as a document file name", file.name)));
    }
  }
  const auto fonts = folder / fonts_folder;
  bool written = ::mkdir(fonts.c_str(), 0700) == 0;
  for (const embedded::File& file : embedded::document_templates()) {
    written = written && write_new(folder / file.name, file.bytes);
  }
  for (const embedded::File& file : embedded::document_fonts()) {
    written = written && write_new(fonts / file.name, file.bytes);
  }
  // Linked, not copied: the CJK collections are 40 MB.
  for (const std::string_view file : fallback_font_files) {
    const std::filesystem::path target(file);
    written = written && ::symlink(target.c_str(), (fonts / target.filename()).c_str()) == 0;
  }
  written = written && write_new(folder / font_config_name, empty_font_config);
  written = written && write_new(folder / input_name, job.input);
  for (const ExtraFile& file : job.files)
    written = written && write_new(folder / file.name, as_text(file.bytes));
  if (!written) {
    return std::unexpected(
        render_error(fmt::format("could not prepare the compile folder: {}", errno_text(errno))));
  }
  return {};
}

// The engine derives the PDF's document identifier from the absolute path of
// the main file, which holds our random folder name; the instance
// identifier is a hash of the content. Writing the instance identifier in
// the document identifier's place (same length, so every offset holds)
// makes the same input give the same bytes wherever it was compiled.
void stabilise_document_id(Bytes& pdf) {
  const std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());
  constexpr std::string_view marker = "/ID [(";
  const std::size_t at = text.rfind(marker);
  if (at == std::string_view::npos) return;
  const std::size_t first_start = at + marker.size();
  const std::size_t first_end = text.find(')', first_start);
  if (first_end == std::string_view::npos || text.substr(first_end, 3) != ") (") return;
  const std::size_t second_start = first_end + 3;
  const std::size_t second_end = text.find(')', second_start);
  if (second_end == std::string_view::npos) return;
  const std::string document(text.substr(first_start, first_end - first_start));
  const std::string instance(text.substr(second_start, second_end - second_start));
  if (document.size() != instance.size() || document.empty()) return;
  for (std::size_t found = text.find(document); found != std::string_view::npos;
       found = text.find(document, found + document.size())) {
    std::ranges::copy(instance, pdf.begin() + static_cast<std::ptrdiff_t>(found));
  }
}

std::expected<Bytes, PdfError> read_output(const std::filesystem::path& file) {
  Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(render_error("the typesetting engine wrote no PDF"));
  Bytes out;
  std::array<std::uint8_t, 65536> chunk{};
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return std::unexpected(
          render_error(fmt::format("could not read the PDF: {}", errno_text(errno))));
    if (got == 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + got);
  }
  stabilise_document_id(out);
  return out;
}

// What the child runs, prepared before fork.
struct ChildPlan {
  std::string program;
  std::string folder;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

ChildPlan child_plan(const std::filesystem::path& program, const std::filesystem::path& folder,
                     std::string_view main) {
  ChildPlan plan{.program = program.string(),
                 .folder = folder.string(),
                 .args = {},
                 .env = {},
                 .argv = {},
                 .envp = {}};
  plan.args = {plan.program,
               "compile",
               "--root",
               ".",
               "--font-path",
               std::string(fonts_folder),
               "--diagnostic-format",
               "short",
               std::string(main),
               std::string(output_name)};
  plan.env = {"FONTCONFIG_FILE=" + (folder / font_config_name).string(), "HOME=" + plan.folder,
              "XDG_CACHE_HOME=" + plan.folder, "XDG_DATA_HOME=" + plan.folder, "LC_ALL=C"};
  for (std::string& arg : plan.args) plan.argv.push_back(arg.data());
  plan.argv.push_back(nullptr);
  for (std::string& entry : plan.env) plan.envp.push_back(entry.data());
  plan.envp.push_back(nullptr);
  return plan;
}

[[noreturn]] void run_child(const ChildPlan& plan, pid_t parent, int report_fd, int exec_error_fd) {
  // The engine must not outlive the program however it ends, SIGKILL
  // included; a parent gone before the request took effect is caught by
  // the check, since the child then belongs to another process.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  ::setpgid(0, 0);
  const rlimit cpu{cpu_seconds_limit, cpu_seconds_limit};
  const rlimit address_space{address_space_limit, address_space_limit};
  const rlimit output{output_size_limit, output_size_limit};
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setrlimit(RLIMIT_AS, &address_space);
  ::setrlimit(RLIMIT_FSIZE, &output);
  ::setrlimit(RLIMIT_CORE, &no_core);
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(null_fd, STDOUT_FILENO);
  }
  ::dup2(report_fd, STDERR_FILENO);
  ::dup2(exec_error_fd, 3);
  ::fcntl(3, F_SETFD, FD_CLOEXEC);
  ::syscall(SYS_close_range, 4U, ~0U, 0U);
  int error = 0;
  if (::chdir(plan.folder.c_str()) == 0) {
    ::execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
  }
  error = errno;
  [[maybe_unused]] const ssize_t wrote = ::write(3, &error, sizeof error);
  ::_exit(127);
}

struct ChildOutcome {
  bool timed_out = false;
  int status = 0;      // from waitpid
  int exec_error = 0;  // errno of a failed exec, else 0
  std::string report;  // standard error
};

std::expected<ChildOutcome, PdfError> run(const ChildPlan& plan) {
  std::array<int, 2> report{-1, -1};
  std::array<int, 2> exec_error{-1, -1};
  if (::pipe2(report.data(), O_CLOEXEC) != 0) {
    return std::unexpected(
        render_error(fmt::format("could not start the typesetting engine: {}", errno_text(errno))));
  }
  Descriptor report_read(report[0]);
  Descriptor report_write(report[1]);
  if (::pipe2(exec_error.data(), O_CLOEXEC) != 0) {
    return std::unexpected(
        render_error(fmt::format("could not start the typesetting engine: {}", errno_text(errno))));
  }
  Descriptor exec_read(exec_error[0]);
  Descriptor exec_write(exec_error[1]);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    return std::unexpected(
        render_error(fmt::format("could not start the typesetting engine: {}", errno_text(errno))));
  }
  if (pid == 0) run_child(plan, parent, report_write.get(), exec_write.get());
  report_write.reset();
  exec_write.reset();
  Descriptor child(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));

  ChildOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + wall_time_limit;
  bool report_open = true;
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
        pollfd{.fd = report_open ? report_read.get() : -1, .events = POLLIN, .revents = 0},
        pollfd{.fd = child.get(), .events = POLLIN, .revents = 0}};
    const int ready =
        ::poll(watch.data(), watch.size(), static_cast<int>(std::min<long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (report_open && (watch[0].revents & (POLLIN | POLLHUP)) != 0) {
      std::array<char, 4096> chunk{};
      const ssize_t got = ::read(report_read.get(), chunk.data(), chunk.size());
      if (got > 0) {
        const std::size_t room = report_limit - std::min(report_limit, outcome.report.size());
        outcome.report.append(chunk.data(),
                              std::min<std::size_t>(room, static_cast<std::size_t>(got)));
      } else if (got == 0 || errno != EINTR) {
        report_open = false;
      }
    }
    // Without a pidfd (old kernels) the closed report pipe marks the end.
    exited = child.get() >= 0 ? (watch[1].revents & POLLIN) != 0 : !report_open;
  }
  while (::waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
  }
  if (!outcome.timed_out) {
    // Whatever the child wrote before it ended is still in the pipe.
    std::array<char, 4096> chunk{};
    ssize_t got = 0;
    while (report_open && (got = ::read(report_read.get(), chunk.data(), chunk.size())) > 0) {
      const std::size_t room = report_limit - std::min(report_limit, outcome.report.size());
      outcome.report.append(chunk.data(),
                            std::min<std::size_t>(room, static_cast<std::size_t>(got)));
    }
  }
  int error = 0;
  if (::read(exec_read.get(), &error, sizeof error) == static_cast<ssize_t>(sizeof error))
    outcome.exec_error = error;
  return outcome;
}

}  // namespace

std::size_t compile_cap() {
  return std::max<std::size_t>(1, std::thread::hardware_concurrency() / 2);
}

std::filesystem::path typst_program() {
  if (const char* chosen = std::getenv("KELVO_TYPST"); chosen != nullptr && *chosen != '\0')
    return chosen;
  return KELVO_TYPST_DEFAULT;
}

std::expected<Bytes, PdfError> typeset(const TypesetJob& job) {
  const SlotGuard slot;
  const auto folder = store::files::TempFolder::create_private_in_system_temp();
  if (!folder) {
    return std::unexpected(render_error(
        fmt::format("could not make the compile folder: {}", store::to_string(folder.error()))));
  }
  if (auto filled = fill_folder(folder->path(), job); !filled)
    return std::unexpected(filled.error());
  const ChildPlan plan = child_plan(typst_program(), folder->path(), job.main);
  auto outcome = run(plan);
  if (!outcome) return std::unexpected(outcome.error());
  if (outcome->timed_out) {
    return std::unexpected(
        render_error(fmt::format("the typesetting engine took longer than {} seconds",
                                 std::chrono::seconds(wall_time_limit).count())));
  }
  if (outcome->exec_error != 0) {
    return std::unexpected(
        render_error(fmt::format("could not start the typesetting engine {}: {}", plan.program,
                                 errno_text(outcome->exec_error))));
  }
  const int status = outcome->status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return read_output(folder->path() / output_name);
  std::string text = diagnostics_text(outcome->report, folder->path().string());
  if (text.empty()) {
    text = WIFSIGNALED(status)
               ? fmt::format("the typesetting engine was stopped by signal {}", WTERMSIG(status))
               : fmt::format("the typesetting engine failed with status {}", WEXITSTATUS(status));
  }
  return std::unexpected(render_error(std::move(text)));
}

}  // namespace kelvo::pdf
