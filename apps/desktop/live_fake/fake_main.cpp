// kelvo-live-fake: the fake Live service for trying the window by hand.
// Arguments: "--port N" first to listen on port N of 127.0.0.1 (a free port
// without it, a new one each start), then the identity tokens it accepts.
// Prints its origin, then serves until standard input ends. On a failure:
// one line on standard error and exit status 1.
#include "desktop/live_fake/fake_live.hpp"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

using kelvo::desktop::live_fake::any_port;
using kelvo::desktop::live_fake::FakeLive;

// The port number `text` spells in decimal digits, from 1 to 65535.
std::optional<std::uint16_t> port_number(std::string_view text) {
  std::uint16_t port = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, port);
  if (error != std::errc{} || stop != end || port == any_port) return std::nullopt;
  return port;
}

}  // namespace

int main(int argc, char** argv) {
  std::span<char*> arguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  if (!arguments.empty()) arguments = arguments.subspan(1);
  std::uint16_t port = any_port;
  if (!arguments.empty() && std::string_view(arguments.front()) == "--port") {
    const auto given = arguments.size() > 1 ? port_number(arguments[1]) : std::nullopt;
    if (!given) {
      std::cerr << "kelvo-live-fake: --port takes a port number from 1 to 65535.\n";
      return 1;
    }
    port = *given;
    arguments = arguments.subspan(2);
  }
  FakeLive fake(std::nullopt, port);
  if (fake.port() <= 0) {
    std::cerr << "kelvo-live-fake: could not listen on 127.0.0.1"
              << (port == any_port ? std::string() : ":" + std::to_string(port))
              << "; another server may hold the port.\n";
    return 1;
  }
  for (const char* identity : arguments) fake.add_identity(identity);
  std::cout << fake.origin() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
