/*
 * Turns a path pattern into concrete segments for the client and tests incoming segments against a
 * pattern for the fake service. Both directions cut the pattern with the same split and recognise
 * slots with is_slot, so they agree on what a slot is. Percent-encoding happens elsewhere: values
 * go in raw and are matched decoded.
 */
#include "desktop/live/transport/service_paths.hpp"

#include <ranges>

namespace kelvo::desktop::live {
namespace {

// The segments are views into `pattern`, which must outlive them.
std::vector<std::string_view> split(std::string_view pattern) {
  std::vector<std::string_view> segments;
  for (const auto segment : std::views::split(pattern, '/')) {
    segments.emplace_back(segment.begin(), segment.end());
  }
  return segments;
}

}  // namespace

// The transport hands this view's data() to libcurl as a C string, so each result has to stay a
// null-terminated literal.
std::string_view method_name(Method method) {
  switch (method) {
    case Method::Get:
      return "GET";
    case Method::Post:
      return "POST";
    case Method::Put:
      return "PUT";
    case Method::Delete:
      return "DELETE";
  }
  return "GET";
}

// Literals in the result view `pattern` and filled slots view the callers' strings, so both must
// outlive it. Too few values fail inside the loop and leftover ones after it; request_path reports
// either as InvalidIdentifier.
std::vector<std::string_view> filled_segments(std::string_view pattern,
                                              std::span<const std::string_view> values) {
  std::vector<std::string_view> segments = split(pattern);
  auto value = values.begin();
  for (std::string_view& segment : segments) {
    if (!is_slot(segment)) continue;
    if (value == values.end()) return {};
    segment = *value++;
  }
  if (value != values.end()) return {};
  return segments;
}

bool matches(const ServicePath& path, std::string_view method,
             std::span<const std::string> segments) {
  if (method != method_name(path.method)) return false;
  const std::vector<std::string_view> pattern = split(path.pattern);
  if (pattern.size() != segments.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A slot accepts any segment, even an empty one; only literals are compared.
    if (!is_slot(pattern[i]) && pattern[i] != segments[i]) return false;
  }
  return true;
}

}  // namespace kelvo::desktop::live
