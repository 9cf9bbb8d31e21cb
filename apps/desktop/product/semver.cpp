/*
 * Turns version text into a Version and ranks two of them. parse_version moves one view, `rest`,
 * from left to right; component and identifiers take it by reference and cut off what they have
 * read, so the order of the steps is the grammar. The first failure ends the parse and travels up
 * as message text. precedence works on the parsed fields alone and relies on the parser having
 * refused leading zeros in numeric pre-release identifiers.
 */
#include "desktop/product/semver.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace kelvo::desktop::product {
namespace {

// Indexed in step with `parts` in parse_version; the names end up in the messages.
constexpr std::array component_names{"major", "minor", "patch"};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The debug format adds the quotes and escapes control characters, so v is shown as 'v'.
std::string shown(char c) { return fmt::format("{:?}", c); }

// Reads one numeric component at the start of `rest`.
std::expected<std::uint64_t, std::string> component(std::string_view& rest, const char* name) {
  if (rest.empty())
    return std::unexpected(
        fmt::format("unexpected end of input while parsing {} version number", name));
  if (!is_digit(rest.front())) {
    return std::unexpected(fmt::format("unexpected character {} while parsing {} version number",
                                       shown(rest.front()), name));
  }
  std::size_t length = 0;
  while (length < rest.size() && is_digit(rest[length])) ++length;
  // A lone "0" is valid; "01" is not.
  if (length > 1 && rest.front() == '0')
    return std::unexpected(fmt::format("invalid leading zero in {} version number", name));
  std::uint64_t value = 0;
  for (const char digit : rest.substr(0, length)) {
    const auto d = static_cast<std::uint64_t>(digit - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. For
    // 18446744073709551616 the last step has value 1844674407370955161 and d = 6; the limit is
    // then 1844674407370955160, so it is refused. With a final 5 it would just fit.
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / 10) {
      return std::unexpected(fmt::format("value of {} version number exceeds u64::MAX", name));
    }
    value = value * 10 + d;
  }
  // Reached on success only; after an error `rest` still starts at the component.
  rest.remove_prefix(length);
  return value;
}

// Dot-separated identifiers up to the end or `stop`.
std::expected<std::vector<std::string>, std::string> identifiers(std::string_view& rest,
                                                                 const char* what,
                                                                 bool numeric_rules, char stop) {
  std::vector<std::string> out;
  while (true) {
    std::size_t length = 0;
    while (length < rest.size() && is_identifier_char(rest[length])) ++length;
    // Nothing read means either a missing identifier, as between the dots of "a..b", or a
    // character outside the alphabet; the two get different messages.
    if (length == 0) {
      if (rest.empty() || rest.front() == '.' || rest.front() == stop) {
        return std::unexpected(fmt::format("empty identifier segment in {}", what));
      }
      return std::unexpected(
          fmt::format("unexpected character {} in {}", shown(rest.front()), what));
    }
    const std::string_view word = rest.substr(0, length);
    // "0" and "0a" pass, "01" does not. Build metadata turns the rule off and may hold "07".
    if (numeric_rules && length > 1 && word.front() == '0' && std::ranges::all_of(word, is_digit)) {
      return std::unexpected(fmt::format("invalid leading zero in {}", what));
    }
    out.emplace_back(word);
    rest.remove_prefix(length);
    // The stop character stays in `rest` for the caller to act on.
    if (rest.empty() || rest.front() == stop) return out;
    if (rest.front() != '.')
      return std::unexpected(
          fmt::format("unexpected character {} in {}", shown(rest.front()), what));
    // With the dot gone the loop demands another identifier, so "a." fails as an empty segment.
    rest.remove_prefix(1);
  }
}

std::optional<std::uint64_t> number(std::string_view identifier) {
  if (!std::ranges::all_of(identifier, is_digit)) return std::nullopt;
  std::uint64_t value = 0;
  for (const char digit : identifier) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  return value;
}

// Two numeric identifiers rank by digit count, then as text. That equals numeric order only
// without leading zeros: "2" is below "11" because one digit is fewer than two.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const auto na = number(a);
  const auto nb = number(b);
  if (na && nb) {
    // Numbers longer than 19 digits compare by length first.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a <=> b;
  }
  if (na) return std::strong_ordering::less;
  if (nb) return std::strong_ordering::greater;
  return a <=> b;
}

}  // namespace

std::expected<Version, std::string> parse_version(std::string_view text) {
  if (text.empty()) return std::unexpected("empty string, expected a semver version");
  std::string_view rest = text;
  Version version;
  std::array<std::uint64_t*, 3> parts{&version.major, &version.minor, &version.patch};
  for (std::size_t index = 0; index < parts.size(); ++index) {
    auto value = component(rest, component_names[index]);
    if (!value) return std::unexpected(std::move(value.error()));
    *parts[index] = *value;
    // No dot is expected after patch; what follows it is handled below.
    if (index + 1 == parts.size()) break;
    // The parser is still in the component just read when the dot is missing.
    if (rest.empty()) {
      return std::unexpected(fmt::format("unexpected end of input while parsing {} version number",
                                         component_names[index]));
    }
    if (rest.front() != '.') {
      return std::unexpected(fmt::format("unexpected character {} after {} version number",
                                         shown(rest.front()), component_names[index]));
    }
    rest.remove_prefix(1);
  }
  // Pre-release comes before build metadata. In "1.2.3+a-b" the hyphen is not at the front here,
  // so it stays part of the build text.
  if (!rest.empty() && rest.front() == '-') {
    rest.remove_prefix(1);
    auto pre = identifiers(rest, "pre-release identifier", true, '+');
    if (!pre) return std::unexpected(std::move(pre.error()));
    version.pre = std::move(*pre);
  }
  if (!rest.empty() && rest.front() == '+') {
    rest.remove_prefix(1);
    // Taken before identifiers() consumes the view: that call only validates, and the text is kept
    // whole with its dots.
    const std::string_view all = rest;
    auto build = identifiers(rest, "build metadata", false, '\0');
    if (!build) return std::unexpected(std::move(build.error()));
    version.build = std::string(all);
  }
  if (!rest.empty()) {
    return std::unexpected(
        fmt::format("unexpected character {} after patch version number", shown(rest.front())));
  }
  return version;
}

std::strong_ordering precedence(const Version& a, const Version& b) {
  if (const auto order =
          std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      order != 0) {
    return order;
  }
  // false orders before true, so the side with an empty list, the release, ranks higher; two
  // releases are equal.
  if (a.pre.empty() || b.pre.empty()) return a.pre.empty() <=> b.pre.empty();
  const std::size_t common = std::min(a.pre.size(), b.pre.size());
  for (std::size_t index = 0; index < common; ++index) {
    if (const auto order = compare_identifier(a.pre[index], b.pre[index]); order != 0) return order;
  }
  // All shared fields are equal here, so "alpha" ranks below "alpha.1".
  return a.pre.size() <=> b.pre.size();
}

}  // namespace kelvo::desktop::product
