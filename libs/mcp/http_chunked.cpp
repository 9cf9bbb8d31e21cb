#include "mcp/http_chunked.hpp"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace kelvo::mcp::http {

bool ChunkedBody::arrived(std::string_view body, std::size_t max_data) {
  // Chunks of a byte or two cost more framing than data; past this they
  // are not waited for.
  if (body.size() > 2 * max_data) return true;
  for (;;) {
    const std::size_t line_end = body.find('\n', next_line_);
    if (line_end == std::string_view::npos) return false;
    if (last_) return true;  // the line after the last chunk ends the body
    const char* const start = body.data() + next_line_;
    std::uint64_t size = 0;
    const auto [end, failure] = std::from_chars(start, body.data() + line_end, size, 16);
    if (end == start || failure != std::errc{} || size > max_data - data_) return true;
    data_ += static_cast<std::size_t>(size);
    last_ = size == 0;
    // The data, then the line break that closes the chunk.
    next_line_ = line_end + 1 + (last_ ? 0 : static_cast<std::size_t>(size) + 2);
  }
}

}  // namespace kelvo::mcp::http
