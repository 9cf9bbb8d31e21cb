/*
 * Checks the parser and the writer together through tables of input text and expected result, then
 * takes one URL apart field by field. The two acceptance tables compare only the text written
 * back, so a fault in either half shows up as a wrong href. The refusal table compares error codes
 * instead, and the last test also parses its own output again. Rows share no state, so their order
 * carries no meaning.
 */
#include "url/url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::url {
namespace {

// Folds both outcomes into one string so that a row needs a single comparison: a refused input
// yields "error: " and the reason, which matches no href in the tables and shows up in the failure
// message.
std::string written(std::string_view text) {
  const auto url = parse(text);
  return url ? serialize(*url) : "error: " + std::string(to_string(url.error()));
}

TEST(UrlParse, WritesSpecialUrlsInTheirNormalForm) {
  struct Case {
    std::string_view text;
    std::string_view href;
  };
  // In a short IPv4 host the last number fills all remaining bytes: 127.1 is 127 followed by 1
  // over three bytes, and 2130706433 is 0x7F000001. The literals holding \xBC and \x9C are split
  // because a hex escape swallows every hex digit after it, and the next letter is a "c" or "C".
  constexpr Case cases[] = {
      {"HTTPS://Example.COM", "https://example.com/"},      // scheme and host lowered, "/" added
      {"http://example.com:80/a", "http://example.com/a"},  // default port dropped
      {"https://example.com:443", "https://example.com/"},
      {"https://example.com:08443/", "https://example.com:8443/"},
      {"http://example.com:/", "http://example.com/"},  // empty port is no port
      {"http://0x7f.1/", "http://127.0.0.1/"},          // hex part, shorthand
      {"http://127.1", "http://127.0.0.1/"},
      {"http://2130706433/", "http://127.0.0.1/"},  // one number fills all four bytes
      {"http://0177.0.0.1/", "http://127.0.0.1/"},  // octal part
      {"http://127.0.0.1./", "http://127.0.0.1/"},  // trailing dot of an address dropped
      {"http://[0:0:0:0:0:0:0:1]/", "http://[::1]/"},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},  // the first of equal runs
      {"http://[2001:DB8::1]:8080", "http://[2001:db8::1]:8080/"},
      {"http://b\xC3\xBC"
       "cher.example/",
       "http://xn--bcher-kva.example/"},
      {"http://B\xC3\x9C"
       "CHER.example/",
       "http://xn--bcher-kva.example/"},  // mapped to lower case
      {"http://EXAMPLE.com./", "http://example.com./"},
      {"http://ex%41mple.com/", "http://example.com/"},  // host percent-decoded
      {"https://user:pa ss@h/", "https://user:pa%20ss@h/"},
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/a/%2E%2e/c", "http://h/c"},
      {"http://h/a/..", "http://h/"},
      {"http://h\\a\\b", "http://h/a/b"},
      {"http:h", "http://h/"},
      {"http://h/a b?c d'#e f", "http://h/a%20b?c%20d%27#e%20f"},
      {"http://h/%zz%41", "http://h/%zz%41"},  // the path keeps "%" as written
      {"  http://h/\t\n ", "http://h/"},
      {"http://h/?", "http://h/?"},
      {"wss://h:443/", "wss://h/"},
      {"file:///tmp/a", "file:///tmp/a"},
      {"file://localhost/tmp", "file:///tmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.text), c.href) << c.text;
}

TEST(UrlParse, KeepsOtherSchemesOpaque) {
  struct Case {
    std::string_view text;
    std::string_view href;
  };
  constexpr Case cases[] = {
      {"kelvo://import?data=abc", "kelvo://import?data=abc"},
      {"Kelvo://Import/Run", "kelvo://Import/Run"},  // host as written, no case folding
      {"kelvo://import?a'b", "kelvo://import?a'b"},  // ' stays in a non-special query
      {"kelvo:import?x#y", "kelvo:import?x#y"},      // opaque path
      {"mailto:a b@c", "mailto:a b@c"},
      {"sc:/a/../b", "sc:/b"},
      {"sc:///x", "sc:///x"},
      {"sc://h", "sc://h"},      // no "/" added where the scheme is not special
      {"sc:/.//p", "sc:/.//p"},  // "/." keeps the empty first segment from reading as a host
      {"sc://h/\xC3\xA9", "sc://h/%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.text), c.href) << c.text;
}

TEST(UrlParse, RefusesWhatIsNoAbsoluteUrl) {
  struct Case {
    std::string_view text;
    UrlError error;
  };
  // Numeric limits are tested one past the end: port 65536, address 0x100000000. The scheme picks
  // the error, so "a b" is InvalidDomain under http and InvalidHost under sc. A leading zero is
  // refused in the IPv4 tail of an IPv6 address, though a plain IPv4 host reads it as octal.
  constexpr Case cases[] = {
      {"example.com", UrlError::MissingScheme},
      {"//example.com/", UrlError::MissingScheme},
      {"1http://h/", UrlError::MissingScheme},
      {"", UrlError::MissingScheme},
      {"http://", UrlError::MissingHost},
      {"http://:80/", UrlError::MissingHost},
      {"http://user@/", UrlError::MissingHost},
      {"sc://:1/", UrlError::MissingHost},
      {"http://h:65536/", UrlError::InvalidPort},
      {"http://h:8a/", UrlError::InvalidPort},
      {"http://1.2.3.256/", UrlError::InvalidIpv4},
      {"http://1.2.3.4.5/", UrlError::InvalidIpv4},
      {"http://0x100000000/", UrlError::InvalidIpv4},
      {"http://1.2.3.09/", UrlError::InvalidIpv4},  // 09 is no octal number
      {"http://256.1/", UrlError::InvalidIpv4},
      {"http://1..2/", UrlError::InvalidIpv4},
      {"http://[::1/", UrlError::InvalidIpv6},
      {"http://[1:2:3:4:5:6:7:8:9]/", UrlError::InvalidIpv6},
      {"http://[::1::2]/", UrlError::InvalidIpv6},
      {"http://[::1.2.3.04]/", UrlError::InvalidIpv6},
      {"http://[g::1]/", UrlError::InvalidIpv6},
      {"http://a<b/", UrlError::InvalidDomain},
      {"http://a%25b/", UrlError::InvalidDomain},  // "%" once decoded
      {"http://a%00b/", UrlError::InvalidDomain},
      {"http://a b/", UrlError::InvalidDomain},
      {"sc://a b/", UrlError::InvalidHost},
      {"sc://a^b/", UrlError::InvalidHost},
      {"sc://h\\a", UrlError::InvalidHost},  // "\" is no separator here, and no host byte
  };
  for (const Case& c : cases) {
    const auto url = parse(c.text);
    // Must be an assertion that stops the test, since error() below is undefined when a value is
    // held. The message dereferences url only on failure, when there is a value.
    ASSERT_FALSE(url) << c.text << " parsed as " << serialize(*url);
    EXPECT_EQ(url.error(), c.error) << c.text << ": " << to_string(url.error());
  }
}

TEST(UrlParse, GivesEachPartItsOwnField) {
  const auto url = parse("https://us%65r:pw@[::1]:8443/v1/a%2Fb?x=1#top");
  ASSERT_TRUE(url) << to_string(url.error());
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->username, "us%65r");
  EXPECT_EQ(url->password, "pw");
  // Comparing an optional with a plain value is false when it is empty, so a missing part fails
  // here without being dereferenced.
  EXPECT_EQ(url->host, "[::1]");
  EXPECT_EQ(url->port, 8443);
  // "%2F" stays encoded; decoded, it would be indistinguishable from a separator and "a%2Fb" would
  // become two segments.
  EXPECT_EQ(url->path, (std::vector<std::string>{"v1", "a%2Fb"}));
  EXPECT_EQ(url->query, "x=1");
  EXPECT_EQ(url->fragment, "top");
  EXPECT_FALSE(url->opaque_path);
  const auto again = parse(serialize(*url));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *url);
}

}  // namespace
}  // namespace kelvo::url
