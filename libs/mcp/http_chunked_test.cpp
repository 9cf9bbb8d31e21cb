#include "mcp/http_chunked.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kelvo::mcp::http {
namespace {

// Fed byte by byte, as a body may arrive, each framing needs nothing more
// exactly once its first `needed` bytes are in.
TEST(ChunkedBody, NeedsNothingMoreOnceWholeOrOnceWhatArrivedDecidesItsRefusal) {
  const std::string ones = "1\r\nx\r\n1\r\nx\r\n1\r\nx\r\n1\r\nx\r\n";
  struct Case {
    std::string body;
    std::size_t max_data;
    std::size_t needed;
  };
  const Case cases[] = {
      {"5\r\nhello\r\n0\r\n\r\n", 100, 15},
      {"5;note=x\r\nhello\r\n0\r\n\r\n", 100, 22},
      {"A\r\n0123456789\r\nb\r\n0123456789a\r\n0\r\n\r\n", 21, 36},
      {"0\r\n\r\nPOST /mcp", 100, 5},  // a next request is not waited for
      {"0\r\nX-Trailer: 1\r\n", 100, 17},
      {"5\nhello\r\n0\n\n", 100, 12},  // bare line feeds end lines too
      {"zz\r\n", 100, 4},
      {"\r\n", 100, 2},
      {"ffffffffffffffffffff\r\n", 100, 22},
      {"65\r\n", 100, 4},                 // 101 declared past 100
      {"5\r\nhello\r\n60\r\n", 100, 14},  // 5 + 96 declared past 100
      {ones, 10, 21},                     // framing past twice 10
  };
  for (const Case& c : cases) {
    ChunkedBody chunked;
    std::size_t needed = 0;
    for (std::size_t size = 0; size <= c.body.size() && needed == 0; ++size) {
      if (chunked.arrived(std::string_view(c.body).substr(0, size), c.max_data)) needed = size;
    }
    EXPECT_EQ(needed, c.needed) << c.body;
  }
}

}  // namespace
}  // namespace kelvo::mcp::http
