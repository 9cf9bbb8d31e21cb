/*
 * Pins which identifiers and links the Live controls accept, running each table row through the
 * checker and comparing the outcome. A refusal must carry its exact sentence.
 */
#include "desktop/live/controls/client.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::desktop::live::controls {
namespace {

TEST(CheckedId, AcceptsOnlyPathSafeIdentifiers) {
  struct Case {
    // An owning string rather than a view, so that rows can be built at run time and one can hold
    // a NUL byte.
    std::string id;
    bool accepted;
  };
  // The rows 128 and 129 characters long mark the length limit. Only "." and ".." are refused
  // among the dotted names, since those two mean a directory step in a path. The row with an
  // encoded slash fails on its percent sign, and the NUL row passes an explicit length because a
  // plain literal would end at "a".
  const Case cases[] = {
      {"a", true},
      {std::string(128, 'x'), true},
      {"...", true},
      {".a", true},
      {"a..b", true},
      {"m.e-m_b@e9", true},
      {std::string(129, 'x'), false},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a b", false},
      {"a%2Fb", false},
      {"a+b", false},
      {"caf\xC3\xA9", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    const auto checked = checked_id(c.id);
    if (c.accepted) {
      // Stops the test on a refusal, because the next line dereferences the result.
      ASSERT_TRUE(checked) << c.id;
      EXPECT_EQ(*checked, c.id);
    } else {
      EXPECT_EQ(checked, std::unexpected(
                             std::string("Invalid Live project, member, or shoot day identifier.")))
          << c.id;
    }
  }
}

TEST(ExternalUrl, AcceptsSecureLinksAndLocalHttpOnlyForLocalOrigins) {
  struct Case {
    std::string_view link;
    bool allow_local_http;
    bool accepted;
  };
  // Plain http needs both the flag and a loopback host: the same localhost link is accepted with
  // true and refused with false, while a LAN address is refused even with true. User information
  // is refused on an otherwise good https link, also when the user name is empty.
  const Case cases[] = {
      {"https://portal.example.com:8443/p/a?b=c#d", false, true},
      {"HTTPS://Portal.Example.com", false, true},
      {"http://localhost:8080/link", true, true},
      {"http://127.0.0.1/link", true, true},
      {"http://[::1]/link", true, true},
      {"http://localhost:8080/link", false, false},
      {"http://192.168.1.4/link", true, false},
      {"https://user@portal.example.com/", false, false},
      {"https://:secret@portal.example.com/", false, false},
      {"mailto:office@example.com", false, false},
      {"ftp://example.com/file", false, false},
      {"/relative/link", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    const auto tested = external_url(c.link, c.allow_local_http);
    if (c.accepted) {
      EXPECT_TRUE(tested) << c.link;
    } else {
      EXPECT_EQ(tested, std::unexpected(std::string("Live returned an invalid external link.")))
          << c.link;
    }
  }
}

}  // namespace
}  // namespace kelvo::desktop::live::controls
