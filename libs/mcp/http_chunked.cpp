/*
 * Decodes a chunked body step by step: `read` resumes at next_, takes every size line, data run
 * and trailer line that has arrived in full, and keeps in expecting_ which of them comes next. An
 * unfinished piece is left unconsumed and parsed again from its start on the next call, which is
 * why the caller must pass the body from its first byte every time.
 */
#include "mcp/http_chunked.hpp"

#include <algorithm>
#include <charconv>
#include <expected>
#include <optional>
#include <system_error>

namespace kelvo::mcp::http {
namespace {

using State = ChunkedBody::State;

struct Line {
  std::string_view text = {};  // without its line break
  std::size_t next = 0;        // where the line after it starts
};

// The line starting at `from`; none while its line feed has not arrived.
std::optional<Line> line_at(std::string_view body, std::size_t from) {
  const std::size_t feed = body.find('\n', from);
  if (feed == std::string_view::npos) return std::nullopt;
  std::string_view text = body.substr(from, feed - from);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return Line{.text = text, .next = feed + 1};
}

// Hexadecimal digits, then nothing or, after optional white space, ";" and
// extensions, which carry nothing for us.
std::expected<std::uint64_t, State> chunk_size(std::string_view line) {
  std::uint64_t size = 0;
  const char* const end = line.data() + line.size();
  // Unsigned from_chars takes neither a sign nor a prefix: "-5" yields no digits at all, and "0x5"
  // stops at the x, which the check of the rest refuses.
  const auto [digits_end, failure] = std::from_chars(line.data(), end, size, 16);
  if (digits_end == line.data()) return std::unexpected(State::Malformed);
  if (failure == std::errc::result_out_of_range) return std::unexpected(State::TooLarge);
  std::string_view rest(digits_end, static_cast<std::size_t>(end - digits_end));
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (!rest.empty() && !rest.starts_with(';')) return std::unexpected(State::Malformed);
  return size;
}

bool token_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

bool field_line(std::string_view line) {
  const std::size_t colon = line.find(':');
  return colon != 0 && colon != std::string_view::npos &&
         std::ranges::all_of(line.substr(0, colon), token_char);
}

State ChunkedBody::read(std::string_view body, std::size_t max_data) {
  while (state_ == State::Partial) {
    if (expecting_ == Expecting::Data) {
      // One byte past the data must be in as well, since the line break is judged next.
      if (body.size() <= next_ + chunk_) break;
      const std::string_view after = body.substr(next_ + chunk_);
      const std::size_t closing = after.starts_with("\r\n") ? 2 : after.starts_with('\n') ? 1 : 0;
      if (closing == 0) {
        // A lone CR may still get its LF, so it waits; any other bytes here mean the data does not
        // end where its size said.
        if (after != "\r") state_ = State::Malformed;
        break;
      }
      data_.append(body.substr(next_, chunk_));
      next_ += chunk_ + closing;
      expecting_ = Expecting::SizeLine;
      continue;
    }
    const auto line = line_at(body, next_);
    if (!line) break;
    if (expecting_ == Expecting::TrailerLine) {
      if (line->text.empty()) {
        state_ = State::Whole;
      } else if (!field_line(line->text)) {
        state_ = State::Malformed;
        break;
      }
      // Also reached on Whole, so that length() counts the blank line.
      next_ = line->next;
      continue;
    }
    const auto size = chunk_size(line->text);
    if (!size) {
      state_ = size.error();
    } else if (*size > max_data - data_.size()) {
      // data_ never outgrows max_data, so the subtraction cannot wrap: with 5 of 100 bytes held, a
      // size line of "60" (96) is over the 95 left.
      state_ = State::TooLarge;
    } else {
      chunk_ = static_cast<std::size_t>(*size);
      next_ = line->next;
      expecting_ = chunk_ == 0 ? Expecting::TrailerLine : Expecting::Data;
    }
  }
  // Chunks of a byte or two cost more framing than data; past this they
  // are not waited for.
  if (state_ == State::Partial && body.size() > 2 * max_data) state_ = State::TooLarge;
  return state_;
}

}  // namespace kelvo::mcp::http
