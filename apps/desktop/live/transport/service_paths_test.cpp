/*
 * Covers both uses of the path table, filling a pattern and matching a request against one, and
 * then the URL that LiveHttp builds from an entry. Nothing is sent, so no server has to be
 * running.
 */
#include "desktop/live/transport/service_paths.hpp"

#include "desktop/live/transport/transport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::live {
namespace {

// Uses a pattern whose slots are neither adjacent to the front nor last, so a value put in the
// wrong place or a lost trailing literal shows up.
TEST(LiveServicePaths, FillsSlotsInOrderAndRefusesAnyOtherCount) {
  const std::string_view pattern = endpoints::resend_sms.pattern;
  const std::vector<std::string_view> three{"p1", "d1", "r1"};
  EXPECT_EQ(filled_segments(pattern, three),
            (std::vector<std::string_view>{"v1", "projects", "p1", "confirmations", "d1", "r1",
                                           "sms-resend"}));
  const std::vector<std::string_view> two{"p1", "d1"};
  const std::vector<std::string_view> four{"p1", "d1", "r1", "x"};
  EXPECT_TRUE(filled_segments(pattern, two).empty());
  EXPECT_TRUE(filled_segments(pattern, four).empty());
  // No slots and no values is a match in count, so the literals come back instead of the empty
  // result that signals an error.
  EXPECT_EQ(filled_segments(endpoints::create_project.pattern, {}),
            (std::vector<std::string_view>{"v1", "projects"}));
}

// Each false row differs from the true one in a single respect. The project value "a/b" holds a
// slash yet counts as one segment, because matching works on segments that are already split and
// decoded.
TEST(LiveServicePaths, MatchesMethodLiteralsAndSlotCount) {
  struct Case {
    std::string_view method;
    std::vector<std::string> segments;
    bool matched;
  };
  const Case cases[] = {
      {"POST", {"v1", "projects", "a/b", "publish", "d1", "undo"}, true},
      {"GET", {"v1", "projects", "a/b", "publish", "d1", "undo"}, false},        // method
      {"POST", {"v1", "projects", "a/b", "publish", "d1", "redo"}, false},       // literal
      {"POST", {"v1", "projects", "a/b", "publish", "d1"}, false},               // too short
      {"POST", {"v1", "projects", "a/b", "publish", "d1", "undo", "x"}, false},  // too long
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(endpoints::undo_publication, c.method, c.segments), c.matched)
        << c.method << " " << c.segments.size();
  }
}

TEST(LiveServicePaths, RequestsAreBuiltFromTheirEntry) {
  auto http = LiveHttp::create("http://127.0.0.1:9/");
  ASSERT_TRUE(http);
  const auto request = http->request(endpoints::download_asset, {"a/b", "c d"}, "token");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->method, Method::Get);
  // The slash inside the first value becomes %2F, so it cannot add a path segment, and the space
  // becomes %20.
  EXPECT_EQ(request->url, "http://127.0.0.1:9/v1/projects/a%2Fb/assets/c%20d");
  // request_path takes a span of any length, so a wrong count gets past the compiler and has to be
  // caught at run time.
  const std::vector<std::string_view> one{"a"};
  EXPECT_EQ(http->request_path(endpoints::download_asset, one, "token", {}).error(),
            TransportError::InvalidIdentifier);
}

}  // namespace
}  // namespace kelvo::desktop::live
