// Test support: runs some work in a child process and kills it with SIGKILL
// the moment the work has created the temporary it is about to write, the
// way a crash or a power cut would leave it.
#pragma once

#include "store/files/temp_file.hpp"
#include "store/testing/peer_wait.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kelvo::store::testing {

namespace killed_at_temporary_detail {
inline int report = -1;                                             // the child's pipe end
inline std::function<bool(const std::filesystem::path&)> stops_at;  // which temporary

inline void stop_here(const std::filesystem::path& temporary) {
  if (!stops_at(temporary)) return;
  const std::string line = temporary.string();
  if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(90);
  for (;;) ::pause();
}
}  // namespace killed_at_temporary_detail

// Forks; the child runs `work` and stops at the first temporary for which
// `stops_at` holds, where the parent kills it. Returns that temporary's path,
// or nothing when the child ended without reaching one or did not reach it
// within the peer patience.
inline std::optional<std::filesystem::path> killed_at_temporary(
    const std::function<void()>& work, std::function<bool(const std::filesystem::path&)> stops_at =
                                           [](const std::filesystem::path&) { return true; }) {
  namespace detail = killed_at_temporary_detail;
  std::array<int, 2> ends{};
  if (::pipe(ends.data()) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ends[0]);
    detail::report = ends[1];
    detail::stops_at = std::move(stops_at);
    files::set_temp_created_hook_for_tests(&detail::stop_here);
    work();
    _exit(0);
  }
  ::close(ends[1]);
  std::array<char, 4096> line{};
  const ssize_t got = child > 0 ? read_by(ends[0], line, patience_deadline()) : -1;
  ::close(ends[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  if (got <= 0) return std::nullopt;
  return std::filesystem::path(std::string(line.data(), static_cast<std::size_t>(got)));
}

}  // namespace kelvo::store::testing
