// One compile, step by step:
//   1. take a slot of the concurrency cap (a counting semaphore; blocks);
//   2. make the private folder (a locked TempFolder, 0700, held in memory
//      where there is room for all it may hold, that the next clean-up
//      removes should this process be killed) and write into it,
//      each file created exclusively (0600, never following a link): the
//      template and those it imports, "fonts/" with the embedded fonts and the fallback fonts
//      the document's letters need, cut down to them (fallback_fonts.hpp),
//      the empty font configuration, "input.json" and the extra files;
//   3. run the program as a limited child (core/process/limited_child.hpp),
//      started without a copy of this program's memory: killed when the
//      program goes, in a process group of its own, under
//      limits of memory, CPU, output size and wall time; its standard error
//      is the report, every other descriptor closed, a failed exec
//      reporting its errno through a close-on-exec pipe;
//   4. the child is waited for on every path, killed with its group at the
//      deadline;
//   5. exit status 0: the output file is read back; otherwise the report's
//      error lines become the Render detail;
//   6. the folder is removed on every path (RAII), the slot released.
// Everything the child needs (argv, envp, limits) is built before it
// starts: until its exec only async-signal-safe calls run, and they write
// nothing of this program's memory, which the child shares until then.
#include "pdf/engine/typesetter.hpp"

#include "core/process/limited_child.hpp"
#include "pdf/embedded.hpp"
#include "pdf/engine/compile_cap.hpp"
#include "pdf/engine/diagnostics.hpp"
#include "pdf/fonts/fallback_fonts.hpp"
#include "store/files/temp_file.hpp"

#include <fcntl.h>
#include <fmt/format.h>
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
constexpr std::uint64_t cpu_seconds_limit = 120;
// Address space, not resident memory: generous for picture-heavy boards
// (every picture is capped at 64 MiB decoded before it gets here).
constexpr std::uint64_t address_space_limit = std::uint64_t{2} << 30;
// The largest file the child may write: the PDF.
constexpr std::uint64_t output_size_limit = std::uint64_t{256} << 20;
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

std::expected<void, PdfError> check_file_names(const TypesetJob& job) {
  for (const ExtraFile& file : job.files) {
    if (!is_plain_name(file.name) || is_reserved(file.name)) {
      return std::unexpected(
          data_error(fmt::format("{:?} cannot be used as a document file name", file.name)));
    }
  }
  return {};
}

// What the compile folder holds, before it is written.
struct FolderPlan {
  std::vector<const embedded::File*> templates;
  std::vector<FallbackFont> fallback_fonts;
  // The bytes written into the folder, and the largest PDF the child may
  // write there.
  std::uint64_t room = output_size_limit;
};

FolderPlan folder_plan(const TypesetJob& job) {
  FolderPlan plan;
  // Only the templates the compile reads: each file is a cost twice over,
  // written now and removed after.
  std::vector<embedded::File> others;
  for (const ExtraFile& file : job.files) {
    others.push_back({.name = file.name, .bytes = as_text(file.bytes)});
    plan.room += file.bytes.size();
  }
  plan.templates = embedded::templates_read_by(job.main, others);
  plan.fallback_fonts = fallback_fonts_for(job.main, job.input);
  for (const embedded::File* file : plan.templates) plan.room += file->bytes.size();
  for (const embedded::File& file : embedded::document_fonts()) plan.room += file.bytes.size();
  for (const FallbackFont& font : plan.fallback_fonts) plan.room += font.subset.size();
  plan.room += empty_font_config.size() + job.input.size();
  return plan;
}

std::expected<void, PdfError> fill_folder(const std::filesystem::path& folder,
                                          const TypesetJob& job, const FolderPlan& plan) {
  const auto fonts = folder / fonts_folder;
  bool written = ::mkdir(fonts.c_str(), 0700) == 0;
  for (const embedded::File* file : plan.templates)
    written = written && write_new(folder / file->name, file->bytes);
  for (const embedded::File& file : embedded::document_fonts()) {
    written = written && write_new(fonts / file.name, file.bytes);
  }
  // The engine reads a font directory's files by content, so a cut face
  // keeps its installed file's name; a font used whole is linked, not
  // copied (the CJK collections are 40 MB).
  for (const FallbackFont& font : plan.fallback_fonts) {
    const std::filesystem::path installed(font.installed);
    const auto file = fonts / installed.filename();
    written = written && (font.subset.empty() ? ::symlink(installed.c_str(), file.c_str()) == 0
                                              : write_new(file, font.subset));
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
  // Read straight into a buffer of the file's size (one more byte, so the
  // end is seen without growing it), not through a chunk copied and grown.
  struct stat written {};
  Bytes out(::fstat(fd.get(), &written) == 0 ? static_cast<std::size_t>(written.st_size) + 1
                                             : std::size_t{65536});
  std::size_t size = 0;
  for (;;) {
    if (size == out.size()) out.resize(out.size() * 2);
    const ssize_t got = ::read(fd.get(), out.data() + size, out.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return std::unexpected(
          render_error(fmt::format("could not read the PDF: {}", errno_text(errno))));
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  out.resize(size);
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

struct ChildOutcome {
  process::Outcome run;
  int exec_error = 0;  // errno of a failed exec, else 0
};

std::expected<ChildOutcome, PdfError> run(const ChildPlan& plan) {
  const auto cannot_start = [](int error) {
    return std::unexpected(
        render_error(fmt::format("could not start the typesetting engine: {}", errno_text(error))));
  };
  std::array<int, 2> exec_error{-1, -1};
  if (::pipe2(exec_error.data(), O_CLOEXEC) != 0) return cannot_start(errno);
  Descriptor exec_read(exec_error[0]);
  Descriptor exec_write(exec_error[1]);
  // The report is the engine's standard error; a failed exec reports its
  // errno on descriptor 3, which closes on a successful one.
  const auto exec_engine = [&](int report) {
    ::dup2(report, STDERR_FILENO);
    ::dup2(exec_write.get(), 3);
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    ::syscall(SYS_close_range, 4U, ~0U, 0U);
    if (::chdir(plan.folder.c_str()) == 0) {
      ::execve(plan.program.c_str(), plan.argv.data(), plan.envp.data());
    }
    const int error = errno;
    [[maybe_unused]] const ssize_t wrote = ::write(3, &error, sizeof error);
    ::_exit(127);
  };
  std::expected<process::Outcome, int> outcome =
      process::run_limited_program({.wall_time = wall_time_limit,
                                    .cpu_seconds = cpu_seconds_limit,
                                    .address_space = address_space_limit,
                                    .file_size = output_size_limit,
                                    .output_cap = report_limit},
                                   exec_engine);
  exec_write.reset();
  if (!outcome) return cannot_start(outcome.error());
  ChildOutcome result{.run = std::move(*outcome), .exec_error = 0};
  int error = 0;
  if (::read(exec_read.get(), &error, sizeof error) == static_cast<ssize_t>(sizeof error))
    result.exec_error = error;
  return result;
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
  if (auto named = check_file_names(job); !named) return std::unexpected(named.error());
  const FolderPlan contents = folder_plan(job);
  const auto folder = store::files::TempFolder::create_private_scratch(contents.room);
  if (!folder) {
    return std::unexpected(render_error(
        fmt::format("could not make the compile folder: {}", store::to_string(folder.error()))));
  }
  if (auto filled = fill_folder(folder->path(), job, contents); !filled)
    return std::unexpected(filled.error());
  const ChildPlan plan = child_plan(typst_program(), folder->path(), job.main);
  auto outcome = run(plan);
  if (!outcome) return std::unexpected(outcome.error());
  if (outcome->run.timed_out) {
    return std::unexpected(
        render_error(fmt::format("the typesetting engine took longer than {} seconds",
                                 std::chrono::seconds(wall_time_limit).count())));
  }
  if (outcome->exec_error != 0) {
    return std::unexpected(
        render_error(fmt::format("could not start the typesetting engine {}: {}", plan.program,
                                 errno_text(outcome->exec_error))));
  }
  const int status = outcome->run.status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    return read_output(folder->path() / output_name);
  std::string text = diagnostics_text(outcome->run.output, folder->path().string());
  if (text.empty()) {
    text = WIFSIGNALED(status)
               ? fmt::format("the typesetting engine was stopped by signal {}", WTERMSIG(status))
               : fmt::format("the typesetting engine failed with status {}", WEXITSTATUS(status));
  }
  return std::unexpected(render_error(std::move(text)));
}

}  // namespace kelvo::pdf
