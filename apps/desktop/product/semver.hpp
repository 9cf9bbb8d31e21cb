// Semantic Versioning 2.0.0 versions: the strict grammar (three numeric
// components without leading zeros, then an optional pre-release after "-"
// and optional build metadata after "+"; no prefix, no spaces) and the
// precedence order, which ignores build metadata. Pure; safe from any thread.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::product {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre = {};  // the pre-release identifiers; empty for a release
  std::string build = {};             // kept, never compared
};

// The version `text` names, or the parser's message ("unexpected end of
// input while parsing minor version number" for "1.2").
[[nodiscard]] std::expected<Version, std::string> parse_version(std::string_view text);

// Precedence: major, minor, patch numerically; a pre-release below its
// release; pre-release identifiers field by field (numbers numerically and
// below words, words in ASCII order, a longer list above its prefix).
[[nodiscard]] std::strong_ordering precedence(const Version& a, const Version& b);

}  // namespace kelvo::desktop::product
