/*
 * Runs soffice as a child process to convert one CSV file and reports how it ended. The arguments
 * are prepared in the parent, the child only replaces itself with soffice, and `run_limited`
 * enforces the wall time, the one limit that is really set.
 */
#include "parsers/testing/libreoffice.hpp"

#include "core/process/limited_child.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kelvo::parsers::testing {

// A first start, which builds the private profile, takes a few seconds.
constexpr std::chrono::seconds soffice_patience{120};

int libreoffice_to_xlsx(const std::filesystem::path& csv, const std::filesystem::path& out_dir) {
  std::vector<std::string> argv{
      "soffice",      "-env:UserInstallation=file://" + (out_dir / "profile").string(),
      "--headless",   "--infilter=CSV:44,34,76,1,,1033,false,true",
      "--convert-to", "xlsx",
      "--outdir",     out_dir.string(),
      csv.string()};
  // These pointers refer to the strings in `argv`, which must not change from here on. `execvp`
  // needs the null pointer as the end of the list.
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  constexpr auto unlimited = std::numeric_limits<std::uint64_t>::max();
  const process::Limits limits{.wall_time = soffice_patience,
                               .cpu_seconds = unlimited,
                               .address_space = unlimited,
                               .file_size = unlimited,
                               .output_cap = 0};
  // `execvp` returns only when it fails, so 127 means that soffice did not start.
  const auto ran = process::run_limited(limits, [&](int) {
    ::execvp(args[0], args.data());
    ::_exit(127);
  });
  // A child ended by a signal has no exit status, so it counts as -1 too.
  if (!ran || ran->timed_out || !WIFEXITED(ran->status)) return -1;
  return WEXITSTATUS(ran->status);
}

}  // namespace kelvo::parsers::testing
