/*
 * Checks the origin rules as two tables, without any network use. The first feeds raw text to
 * checked_origin and compares either the normalised origin or the error sentence; the second
 * passes origins that already hold up there to trusted_origin, with the build's origin given as an
 * argument so that the result does not depend on how the test itself was built.
 */
#include "desktop/live/transport/origin.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live {
namespace {

// Folds both outcomes into one string, so a table row can expect either a serialised origin or an
// error sentence.
std::string checked(std::string_view text) {
  const auto origin = checked_origin(text);
  return origin ? url::serialize(*origin) : std::string(to_string(origin.error()));
}

TEST(LiveOrigin, AcceptsHttpsAndLocalTestHostsOnly) {
  constexpr std::string_view refused = "Live requires an HTTPS origin or a local test origin.";
  struct Case {
    std::string_view text;
    std::string_view result;
  };
  // The refused rows each break one rule of a parsed URL: scheme, host, path, query, fragment or
  // credentials. The last three rows do not parse at all, for want of a scheme, for a port above
  // 65535 and for empty text, and so get the other sentence.
  constexpr Case cases[] = {
      {"https://live.example", "https://live.example/"},  // gains the slash
      {"HTTPS://Live.Example:8443/", "https://live.example:8443/"},
      {"https://live.example:443", "https://live.example/"},
      {"http://localhost", "http://localhost/"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/"},
      {"http://127.1:8080", "http://127.0.0.1:8080/"},  // normalised before the host test
      {"http://[::1]:9/", "http://[::1]:9/"},
      {"http://[0:0::1]", "http://[::1]/"},
      {"http://live.example/", refused},
      {"http://127.0.0.2/", refused},
      {"ftp://live.example/", refused},
      {"https://live.example/v1", refused},
      {"https://live.example/?", refused},
      {"https://live.example/#", refused},
      {"https://user@live.example/", refused},
      {"https://:pw@live.example/", refused},
      {"kelvo://live.example/", refused},
      {"live.example", "Enter a valid Live service origin."},
      {"https://live.example:99999/", "Enter a valid Live service origin."},
      {"", "Enter a valid Live service origin."},
  };
  for (const Case& c : cases) EXPECT_EQ(checked(c.text), c.result) << c.text;
}

TEST(LiveOrigin, TrustsOnlyTheBuildsOriginAndLocalHostsWhereAllowed) {
  struct Case {
    std::string_view origin;
    std::optional<std::string_view> build;
    bool trusted;
  };
  // Ports matter against a configured remote origin, where 444 differs from the default 443, but
  // not between two local hosts. The last row has a build origin that does not parse, which must
  // refuse instead of falling back to the rule for builds without one.
  const Case cases[] = {
      {"https://live.example/", std::nullopt, false},  // no configured service: local only
      {"http://127.0.0.1:5000/", std::nullopt, true},
      {"https://localhost:5000/", std::nullopt, true},
      {"https://[::1]/", std::nullopt, true},
      {"https://live.example/", "HTTPS://LIVE.example:443", true},  // compared normalised
      {"https://live.example:444/", "https://live.example", false},
      {"https://other.example/", "https://live.example", false},  // a bundle naming another server
      {"http://127.0.0.1:5000/", "https://live.example", false},  // no loopback in a release build
      {"http://localhost:7/", "http://127.0.0.1:5000", true},     // a development build
      {"https://other.example/", "http://127.0.0.1:5000", false},
      {"https://live.example/", "not an origin", false},
  };
  for (const Case& c : cases) {
    const auto origin = checked_origin(c.origin);
    // trusted_origin expects a checked origin, and dereferencing a failed result would be
    // undefined, so a bad row stops the test here.
    ASSERT_TRUE(origin) << c.origin;
    EXPECT_EQ(trusted_origin(*origin, c.build), c.trusted)
        << c.origin << " in a build for " << c.build.value_or("(none)");
  }
}

}  // namespace
}  // namespace kelvo::desktop::live
