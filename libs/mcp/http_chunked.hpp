// The end of a chunked request body, found while its bytes arrive: each
// chunk's size line is read and its data skipped, and the body ends with
// the line after the last, empty, chunk. Plain value; one per body.
#pragma once

#include <cstddef>
#include <string_view>

namespace kelvo::mcp::http {

class ChunkedBody {
 public:
  // Whether the body at the start of `body` (all that has arrived of it)
  // needs nothing more: it is whole, or what has arrived already decides
  // its refusal (a size line that is no hexadecimal number, chunks that
  // declare more than `max_data` bytes, or framing past twice that).
  [[nodiscard]] bool arrived(std::string_view body, std::size_t max_data);

 private:
  std::size_t next_line_ = 0;  // where the next size line starts
  std::size_t data_ = 0;       // the data the chunks so far declare
  bool last_ = false;          // the empty chunk has been read
};

}  // namespace kelvo::mcp::http
