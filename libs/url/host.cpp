/*
 * Turns the host text of a URL or a Host header into its serialised form, or into the UrlError
 * that says why it has none. parse_host_and_port finds the colon that ends the host, hands the
 * part before it to parse_host and reads the rest as the port. parse_host takes bracketed text
 * through the IPv6 reader and writer, and other text down the special or the opaque path. A
 * special host is decoded, mapped to ASCII, checked for forbidden bytes and only then tested for
 * IPv4, since each step can bring out characters the next must see.
 */
#include "url/host.hpp"

#include "core/text/hex.hpp"
#include "url/percent.hpp"

#include <fmt/format.h>
#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kelvo::url {
namespace {

// The length is spelled out because the set starts with a NUL, where a string_view made from the
// bare literal would end.
constexpr std::string_view forbidden_host = std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17);

// Runs on the decoded name, so "a%2Fb" is caught by its slash. A '%' still present here belongs to
// a broken escape such as "a%zz" or was itself escaped, and is refused too.
bool forbidden_in_domain(unsigned char byte) {
  return byte < 0x20 || byte == '%' || byte == 0x7F ||
         forbidden_host.find(static_cast<char>(byte)) != std::string_view::npos;
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    // For the last part `dot` is npos, and substr clamps the huge count to what is left. Empty
    // text gives one empty part, so callers can rely on back().
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// The value of digit `c` in base 8, 10 or 16, or -1.
int digit_value(char c, int radix) {
  const auto value = text::hex_digit_value(c);
  return value && static_cast<int>(*value) < radix ? static_cast<int>(*value) : -1;
}

// One part of an IPv4 address; values past 2^32 are held as 2^32, which
// every caller refuses anyway.
std::optional<std::uint64_t> ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  // "0x" alone leaves no digits and counts as 0. A plain "0" is too short for either prefix and
  // stays decimal.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  constexpr std::uint64_t past_range = std::uint64_t{1} << 32;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    // Clamping at each digit keeps a long part from wrapping: the largest value computed is 2^32 *
    // 16 + 15, well inside 64 bits.
    value = std::min(value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit),
                     past_range);
  }
  return value;
}

// One trailing dot is ignored, so "1.2.3.4." counts. A last label of digits counts even if it is
// no valid number: "a.08" goes on to ipv4 and is refused there instead of passing as a name.
bool ends_in_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && std::ranges::all_of(last, [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  return ipv4_number(last).has_value();
}

std::expected<std::string, UrlError> ipv4(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::unexpected(UrlError::InvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const auto number = ipv4_number(part);
    if (!number) return std::unexpected(UrlError::InvalidIpv4);
    numbers.push_back(*number);
  }
  const std::uint64_t last = numbers.back();
  numbers.pop_back();
  if (std::ranges::any_of(numbers, [](std::uint64_t n) { return n > 255; }) ||
      last >= (std::uint64_t{1} << (8 * (4 - numbers.size())))) {
    return std::unexpected(UrlError::InvalidIpv4);
  }
  std::uint64_t address = last;
  for (std::size_t i = 0; i < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 0xFF) + '.' + std::to_string((address >> 16) & 0xFF) +
         '.' + std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

using Pieces = std::array<std::uint16_t, 8>;

// The URL Standard's IPv6 parser, pointer for pointer.
std::optional<Pieces> ipv6_pieces(std::string_view input) {
  Pieces address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t at = 0;
  // Gives '\0' past the end, so the tests below need no bounds check of their own.
  const auto c = [&](std::size_t i = 0) { return at + i < input.size() ? input[at + i] : '\0'; };
  const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
  if (c() == ':') {
    if (c(1) != ':') return std::nullopt;
    at += 2;
    // "::" stands for at least one zero piece, so `piece` steps over one, and `compress` marks
    // where the pieces after the gap begin.
    compress = ++piece;
  }
  while (at < input.size()) {
    if (piece == 8) return std::nullopt;
    if (c() == ':') {
      if (compress) return std::nullopt;
      ++at;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && digit_value(c(), 16) >= 0) {
      value = value * 16 + static_cast<unsigned>(digit_value(c(), 16));
      ++at;
      ++length;
    }
    // A dot shows that the digits just read were the first decimal part of an embedded IPv4
    // address, so go back and read them in base 10. The address fills two pieces, hence the limit
    // of 6.
    if (c() == '.') {
      if (length == 0 || piece > 6) return std::nullopt;
      at -= length;
      int seen = 0;
      while (at < input.size()) {
        if (seen > 0) {
          if (c() != '.' || seen >= 4) return std::nullopt;
          ++at;
        }
        if (!digit(c())) return std::nullopt;
        int part = -1;
        while (digit(c())) {
          const int number = c() - '0';
          if (part == 0) return std::nullopt;
          part = part < 0 ? number : part * 10 + number;
          if (part > 255) return std::nullopt;
          ++at;
        }
        // Two parts share a piece: 192 then 168 gives 192 * 256 + 168 = 0xC0A8. `piece` moves on
        // after the second and the fourth part.
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + part);
        ++seen;
        if (seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return std::nullopt;
      break;
    }
    if (c() == ':') {
      ++at;
      if (at == input.size()) return std::nullopt;
    } else if (at < input.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    // Moves the pieces after the gap to the end, leaving zeros behind. "1::2" arrives with piece =
    // 3 and compress = 2, so a single swap takes the 2 from index 2 to index 7.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

// "[" pieces in lower-case hex, the first longest run of two or more zero
// pieces written as "::", "]".
std::string ipv6_text(const Pieces& address) {
  std::optional<std::size_t> compress;
  // Starting at 1 keeps a lone zero piece written out, and the strict comparison below keeps the
  // first of two equal runs.
  std::size_t longest = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t run = 0;
    while (i + run < 8 && address[i + run] == 0) ++run;
    if (run > longest) {
      longest = run;
      compress = i;
    }
    i += std::max<std::size_t>(run, 1);
  }
  std::string out = "[";
  bool skipping = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (skipping && address[i] == 0) continue;
    skipping = false;
    if (compress == i) {
      // The piece before the run has already written its colon, so one more completes the "::"; at
      // index 0 both are needed.
      out += i == 0 ? "::" : ":";
      skipping = true;
      continue;
    }
    out += fmt::format("{:x}", address[i]);
    if (i != 7) out += ':';
  }
  return out + ']';
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A label starting with "xn--" is ASCII but holds an encoded name, so domain_to_ascii sends it
// through libidn2 instead of only lowering it.
bool has_ace_label(std::string_view domain) {
  return std::ranges::any_of(split_dots(domain), [](std::string_view label) {
    return label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') &&
           (label[1] == 'n' || label[1] == 'N') && label[2] == '-' && label[3] == '-';
  });
}

struct FreeIdn {
  void operator()(char* text) const noexcept { idn2_free(text); }
};

std::expected<std::string, UrlError> domain_to_ascii(const std::string& domain) {
  if (is_ascii(domain) && !has_ace_label(domain)) {
    std::string lowered = domain;
    std::ranges::transform(lowered, lowered.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered;
  }
  char* raw = nullptr;
  const int result = idn2_to_ascii_8z(domain.c_str(), &raw, IDN2_NONTRANSITIONAL);
  // Owned before the result is looked at, so each return below frees it. An empty conversion
  // counts as a failure too.
  const std::unique_ptr<char, FreeIdn> converted(raw);
  if (result != IDN2_OK || converted == nullptr || *converted == '\0') {
    return std::unexpected(UrlError::InvalidDomain);
  }
  return std::string(converted.get());
}

std::expected<std::string, UrlError> special_host(std::string_view input) {
  const std::string decoded = percent_decode(input);
  auto ascii = domain_to_ascii(decoded);
  if (!ascii) return ascii;
  if (std::ranges::any_of(
          *ascii, [](char c) { return forbidden_in_domain(static_cast<unsigned char>(c)); })) {
    return std::unexpected(UrlError::InvalidDomain);
  }
  if (ends_in_number(*ascii)) return ipv4(*ascii);
  return ascii;
}

// Nothing is decoded or lowered: "%41" stays "%41", because '%' is neither refused here nor part
// of the C0Control set.
std::expected<std::string, UrlError> opaque_host(std::string_view input) {
  if (std::ranges::any_of(input, [](char c) {
        return c != '%' && forbidden_host.find(c) != std::string_view::npos;
      })) {
    return std::unexpected(UrlError::InvalidHost);
  }
  std::string out;
  percent_encode(input, EncodeSet::C0Control, out);
  return out;
}

}  // namespace

std::expected<std::string, UrlError> parse_host(std::string_view input, HostKind kind) {
  // Brackets decide before `kind` does. A lone "[" fails the ends_with test, so size() - 2 cannot
  // go below zero.
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return std::unexpected(UrlError::InvalidIpv6);
    const auto pieces = ipv6_pieces(input.substr(1, input.size() - 2));
    if (!pieces) return std::unexpected(UrlError::InvalidIpv6);
    return ipv6_text(*pieces);
  }
  return kind == HostKind::Special ? special_host(input) : opaque_host(input);
}

std::expected<HostAndPort, UrlError> parse_host_and_port(std::string_view input, HostKind kind) {
  std::size_t colon = std::string_view::npos;
  bool bracket = false;
  // Stops at the first colon outside brackets. "[::1:80" never closes its bracket, so no colon
  // counts and parse_host refuses the whole text.
  for (std::size_t i = 0; i < input.size() && colon == std::string_view::npos; ++i) {
    if (input[i] == '[') bracket = true;
    if (input[i] == ']') bracket = false;
    if (input[i] == ':' && !bracket) colon = i;
  }
  const std::string_view host = input.substr(0, colon);
  if (host.empty()) return std::unexpected(UrlError::MissingHost);
  auto parsed = parse_host(host, kind);
  if (!parsed) return std::unexpected(parsed.error());
  HostAndPort result{.host = std::move(*parsed)};
  if (colon == std::string_view::npos || colon + 1 == input.size()) return result;
  unsigned long value = 0;
  for (const char c : input.substr(colon + 1)) {
    if (c < '0' || c > '9') return std::unexpected(UrlError::InvalidPort);
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checked after each digit, so a long port cannot overflow `value`, while leading zeros do no
    // harm: "0080" is 80.
    if (value > 65535) return std::unexpected(UrlError::InvalidPort);
  }
  result.port = static_cast<std::uint16_t>(value);
  return result;
}

}  // namespace kelvo::url
