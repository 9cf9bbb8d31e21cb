/*
 * Turns launch arguments into a message of links and back again. Both directions filter through
 * `is_kelvo_link`, so the receiver does not depend on what the sender left out. That filter
 * refuses control characters, so an accepted link cannot contain the newline that separates links.
 */
#include "desktop/webview/instance_message.hpp"

#include <algorithm>
#include <cctype>
#include <ranges>

namespace kelvo::desktop::webview {

std::string_view to_string(InstanceMessageError error) {
  switch (error) {
    case InstanceMessageError::TooLong:
      return "The message from the second launch is too long.";
    case InstanceMessageError::Unterminated:
      return "The message from the second launch ended in the middle of a line.";
  }
  return "The message from the second launch is not valid.";
}

bool is_kelvo_link(std::string_view text) {
  constexpr std::string_view scheme = "kelvo:";
  // Refuses the bare scheme too: "kelvo:" has six characters, and a link needs at least seven.
  if (text.size() <= scheme.size()) return false;
  const bool scheme_matches = std::ranges::equal(
      text.substr(0, scheme.size()), scheme,
      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return scheme_matches && std::ranges::none_of(text, [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return byte < 0x20 || byte == 0x7F;
         });
}

std::string encode_instance_message(std::span<const std::string> arguments) {
  std::string message;
  for (const auto& argument : arguments) {
    if (!is_kelvo_link(argument)) continue;
    // The 1 is for the newline. Skipping instead of stopping lets a later, shorter link still fit.
    if (message.size() + argument.size() + 1 > max_instance_message) continue;
    message.append(argument).push_back('\n');
  }
  return message;
}

std::expected<std::vector<std::string>, InstanceMessageError> decode_instance_message(
    std::string_view message) {
  if (message.size() > max_instance_message) {
    return std::unexpected(InstanceMessageError::TooLong);
  }
  if (!message.empty() && !message.ends_with('\n')) {
    return std::unexpected(InstanceMessageError::Unterminated);
  }
  std::vector<std::string> links;
  // Without the final newline the split yields no empty last piece. An empty view has nothing to
  // remove, and `remove_suffix(1)` on it would be undefined.
  message.remove_suffix(message.empty() ? 0 : 1);
  if (message.empty()) return links;
  for (auto line : std::views::split(message, '\n')) {
    const std::string_view text(line.begin(), line.end());
    if (is_kelvo_link(text)) links.emplace_back(text);
  }
  return links;
}

}  // namespace kelvo::desktop::webview
