// A chunked request body, read while its bytes arrive: each chunk's size
// line (extensions allowed), its data and the line break after it, then the
// last, empty, chunk, the trailer fields and the blank line that ends the
// body. The data is kept as it is read; trailer fields are checked and
// dropped. A line may end in CR LF or a bare LF. Plain value; one per body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::mcp::http {

// Whether `line`, without its line break, is a header or trailer field: a
// field name (a token), then ":" and the value. White space before the
// colon, a line starting with it (a folded continuation of the field
// before) and a line without a colon are not.
[[nodiscard]] bool field_line(std::string_view line);

class ChunkedBody {
 public:
  enum class State : std::uint8_t {
    Partial,    // more must arrive
    Whole,      // the blank line after the trailer fields is in
    Malformed,  // a size line that is no hexadecimal number, data not closed by a line break,
                // or a trailer line that is no header field
    TooLarge,   // the chunks declare more than the cap, or their framing runs past twice it
  };

  // Reads on through `body`, all that has arrived of it from its start (each
  // call sees at least what the last one saw), with chunks declaring at most
  // `max_data` bytes of data in all. Once not Partial, the answer stays.
  [[nodiscard]] State read(std::string_view body, std::size_t max_data);

  // The data of the chunks read so far.
  [[nodiscard]] const std::string& data() const { return data_; }

  // Once Whole: the length of the framing, trailer fields and blank line
  // included; what follows it in the arrived bytes is not part of the body.
  [[nodiscard]] std::size_t length() const { return next_; }

 private:
  enum class Expecting : std::uint8_t { SizeLine, Data, TrailerLine };

  State state_ = State::Partial;
  Expecting expecting_ = Expecting::SizeLine;
  std::size_t next_ = 0;   // where the next unread byte of the framing starts
  std::size_t chunk_ = 0;  // the size of the chunk whose data comes next
  std::string data_;
};

}  // namespace kelvo::mcp::http
