#include "mcp/http_chunked.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace kelvo::mcp::http {
namespace {

using State = ChunkedBody::State;

// Fed byte by byte, as a body may arrive, each framing is decided exactly
// once its first `needed` bytes are in, and a whole one gives its data.
TEST(ChunkedBody, IsDecidedOnceWholeOrOnceWhatArrivedDecidesItsRefusal) {
  const std::string ones = "1\r\nx\r\n1\r\nx\r\n1\r\nx\r\n1\r\nx\r\n";
  struct Case {
    std::string body;
    std::size_t max_data;
    std::size_t needed;
    State state;
    std::string data;
  };
  const Case cases[] = {
      {"5\r\nhello\r\n0\r\n\r\n", 100, 15, State::Whole, "hello"},
      {"5;note=x\r\nhello\r\n0\r\n\r\n", 100, 22, State::Whole, "hello"},
      {"5 ; a=\"b\"\r\nhello\r\n0;end\r\n\r\n", 100, 27, State::Whole, "hello"},
      {"A\r\n0123456789\r\nb\r\n0123456789a\r\n0\r\n\r\n", 21, 36, State::Whole,
       "01234567890123456789a"},
      {"0\r\n\r\nPOST /mcp", 100, 5, State::Whole, ""},  // a next request is not waited for
      {"2\r\nhi\r\n0\r\nX-Trailer: 1\r\nX-Other:\r\n\r\n", 100, 36, State::Whole, "hi"},
      {"5\nhello\r\n0\n\n", 100, 12, State::Whole, "hello"},  // bare line feeds end lines too
      {"3\r\n\r\n\n\r\n0\r\n\r\n", 100, 13, State::Whole, "\r\n\n"},  // data is not lines
      {"zz\r\n", 100, 4, State::Malformed, ""},
      {"\r\n", 100, 2, State::Malformed, ""},
      {"-5\r\n", 100, 4, State::Malformed, ""},
      {"0x5\r\n", 100, 5, State::Malformed, ""},
      {"5zz\r\nhello\r\n", 100, 5, State::Malformed, ""},
      {"5\r\nhelloX\r\n", 100, 9, State::Malformed, ""},  // data longer than declared
      {"5\r\nhello\rX", 100, 10, State::Malformed, ""},
      {"0\r\nno colon\r\n\r\n", 100, 13, State::Malformed, ""},
      {"0\r\n folded: x\r\n\r\n", 100, 15, State::Malformed, ""},
      {"ffffffffffffffffffff\r\n", 100, 22, State::TooLarge, ""},
      {"65\r\n", 100, 4, State::TooLarge, ""},                 // 101 declared past 100
      {"5\r\nhello\r\n60\r\n", 100, 14, State::TooLarge, ""},  // 5 + 96 declared past 100
      {ones, 10, 21, State::TooLarge, ""},                     // framing past twice 10
  };
  for (const Case& c : cases) {
    ChunkedBody chunked;
    std::size_t needed = 0;
    State state = State::Partial;
    for (std::size_t size = 0; size <= c.body.size() && needed == 0; ++size) {
      state = chunked.read(std::string_view(c.body).substr(0, size), c.max_data);
      if (state != State::Partial) needed = size;
    }
    EXPECT_EQ(needed, c.needed) << c.body;
    EXPECT_EQ(state, c.state) << c.body;
    if (state == State::Whole) {
      EXPECT_EQ(chunked.data(), c.data) << c.body;
      EXPECT_EQ(chunked.length(), c.needed) << c.body;
    }
  }
}

}  // namespace
}  // namespace kelvo::mcp::http
