/*
 * Checks parse_host_and_port on special hosts through one table of inputs and expected results.
 */
#include "url/host.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::url {
namespace {

// Flattens value and error into one string so both fit the same column of the table. The port is
// written only when present, which tells "example.com:" from "example.com:80".
std::string split(std::string_view input) {
  const auto parsed = parse_host_and_port(input, HostKind::Special);
  if (!parsed) return "error: " + std::string(to_string(parsed.error()));
  return parsed->host + (parsed->port ? " port " + std::to_string(*parsed->port) : "");
}

TEST(HostAndPort, SplitsAtTheColonOutsideBracketsAndKeepsThePortAsGiven) {
  struct Case {
    std::string_view input;
    std::string_view split;
  };
  // The first colon outside brackets splits the text, so "example.com:80:80" has "80:80" as its
  // port and fails at the second colon.
  constexpr Case cases[] = {
      {"127.0.0.1:47529", "127.0.0.1 port 47529"},
      {"Example.COM", "example.com"},
      {"example.com:80", "example.com port 80"},  // no scheme, so no default to drop
      {"example.com:", "example.com"},
      {"example.com:0080", "example.com port 80"},
      {"[::1]:8080", "[::1] port 8080"},
      {"[0:0::1]", "[::1]"},
      {":80", "error: missing host"},
      {"", "error: missing host"},
      {"example.com:8o", "error: invalid port"},
      {"example.com:65536", "error: invalid port"},
      {"example.com:80:80", "error: invalid port"},
      {"example.com 80", "error: invalid domain"},
      {"[::1]x:80", "error: invalid IPv6 address"},
      {"[::1:80", "error: invalid IPv6 address"},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.input), c.split) << c.input;
}

}  // namespace
}  // namespace kelvo::url
