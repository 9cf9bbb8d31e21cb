// Percent-encoding as URLs use it: the encode sets the URL parser applies
// to each part, the encoder of one path segment, and the
// application/x-www-form-urlencoded writer. Pure functions, safe from any
// thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::url {

// Which bytes are written as %XX besides the C0 controls and every byte
// past 0x7E, which all sets encode.
enum class EncodeSet : std::uint8_t {
  C0Control,     // opaque paths and opaque hosts
  Fragment,      // also space " < > `
  Query,         // also space " # < >
  SpecialQuery,  // the query set and ', for http, https and the other special schemes
  Path,          // the query set and ? ^ ` { }
  Userinfo,      // the path set and / : ; = @ [ \ ] |
  Segment,       // the path set and / % \: one segment that nothing splits or decodes
  Component,     // every byte but letters, digits and - . _ ~ (the unreserved characters)
};

// Appends `text` to `out`, each byte of `set` as %XX with upper-case hex.
void percent_encode(std::string_view text, EncodeSet set, std::string& out);

// One path segment: every "/" and "%" encoded, so the segment stays one
// component whatever it holds. "." and ".." come out unchanged; callers that
// must not address another resource refuse them first.
[[nodiscard]] std::string encode_segment(std::string_view segment);

// name=value pairs joined by "&": letters, digits and * - . _ kept, space as
// "+", every other byte as %XX.
[[nodiscard]] std::string form_urlencoded(
    std::span<const std::pair<std::string, std::string>> pairs);

// %XX sequences (either case) replaced by their byte; a "%" not followed by
// two hex digits stays as it is.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace kelvo::url
