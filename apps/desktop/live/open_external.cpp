/*
 * Decides whether a link may leave the application and, if so, hands it to the desktop's URL
 * opener as a child process. allowed_url parses and vets the text, launch spawns the opener and
 * waits for it, and open_external joins the two by passing launch the serialised form of the
 * accepted URL. No state is shared between calls. Refusals and launch failures come back as
 * variants of one error type.
 */
#include "desktop/live/open_external.hpp"

#include "desktop/product/product.hpp"
#include "desktop/runtime/task_failure.hpp"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <future>
#include <optional>
#include <system_error>

extern char** environ;

namespace kelvo::desktop::live {
namespace {

namespace error = open_external_error;

constexpr std::string_view opener = "xdg-open";

// The service addresses of the build: the release feed the update check reads.
constexpr std::array<std::optional<std::string_view>, 1> service_addresses{product::update_feed};

bool allowed_host(std::string_view host) {
  if (host == service_domain) return true;
  // The length test keeps the index below from wrapping round, and the dot test stops look-alikes:
  // for "notkelvo.app" the byte at 12 - 9 - 1 = 2 is "t", so it is refused.
  if (host.size() > service_domain.size() && host.ends_with(service_domain) &&
      host[host.size() - service_domain.size() - 1] == '.') {
    return true;
  }
  for (const auto& address : service_addresses) {
    if (!address) continue;
    const auto parsed = url::parse(*address);
    if (parsed && parsed->host && !parsed->host->empty() && *parsed->host == host) return true;
  }
  return false;
}

// The system's description of `code` and its number.
std::string os_error(int code) {
  return fmt::format("{} (os error {})", std::system_category().message(code), code);
}

std::string wait_status_text(int status) {
  if (WIFSIGNALED(status)) return fmt::format("signal: {}", WTERMSIG(status));
  return fmt::format("exit status: {}", WEXITSTATUS(status));
}

}  // namespace

std::expected<url::Url, OpenExternalError> allowed_url(std::string_view text) {
  auto parsed = url::parse(text);
  if (!parsed) return std::unexpected(error::InvalidUrl{});
  if (parsed->scheme != "https") return std::unexpected(error::NotHttps{});
  // The host is tested for presence before it is read, so the order of these terms matters.
  if (!parsed->username.empty() || !parsed->password.empty() || parsed->port || !parsed->host ||
      parsed->host->empty() || !allowed_host(*parsed->host)) {
    return std::unexpected(error::HostNotAllowed{});
  }
  return std::move(*parsed);
}

std::expected<void, std::string> launch(const std::string& url) {
  std::string program(opener);
  std::string argument = url;
  // The argument list takes writable pointers, hence the local copies, and must end with a null.
  std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int started =
      ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself rather than setting errno.
  if (started != 0) return std::unexpected(os_error(started));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR only means wait again.
    if (errno != EINTR) return std::unexpected(os_error(errno));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return std::unexpected(fmt::format("{} returned {}.", opener, wait_status_text(status)));
}

std::expected<Null, OpenExternalError> open_external(App& /*app*/, std::string url) {
  auto allowed = allowed_url(url);
  if (!allowed) return std::unexpected(std::move(allowed.error()));
  // The wait for the browser's opener runs on its own task, not the command's.
  auto launched = std::async(std::launch::async, [normalised = url::serialize(*allowed)] {
                    return run_blocking([&] { return launch(normalised); });
                  }).get();
  if (!launched) return std::unexpected(error::LaunchFailed{.text = std::move(launched.error())});
  return Null{};
}

}  // namespace kelvo::desktop::live
