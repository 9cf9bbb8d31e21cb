/*
 * Looks up commands by name, finds repeated names, and builds the argument keys and failure
 * replies that the templates in the header rely on. Both failure paths end in dispatch_failure
 * unless the form asks for a message object.
 */
#include "desktop/ipc/command.hpp"

#include <cctype>

namespace kelvo::desktop {

const CommandDef* find_command(std::span<const CommandDef> commands, std::string_view name) {
  for (const CommandDef& command : commands) {
    if (command.name.size() == name.size() && command.name == name) return &command;
  }
  return nullptr;
}

std::optional<std::string> duplicate_registration(std::span<const CommandDef> commands) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // Starting at i + 1 compares each pair once and never a name with itself.
    for (std::size_t j = i + 1; j < commands.size(); ++j) {
      if (commands[i].name == commands[j].name) {
        return fmt::format(
            "Command '{}' is registered multiple times. Remove the duplicate registration.",
            commands[i].name);
      }
    }
  }
  return std::nullopt;
}

std::string camel_case(std::string_view snake) {
  std::string out;
  bool upper = false;
  for (const char c : snake) {
    if (c == '_') {
      // The flag outlives repeated underscores, so "a__b" gives "aB", and a leading one gives "_a"
      // as "A".
      upper = true;
      continue;
    }
    // std::toupper is undefined for negative values, which a plain char may hold.
    out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return out;
}

Reply failure_reply(ErrorForm form, std::string sentence) {
  // Forms other than Message fall through to a bare JSON string.
  if (form == ErrorForm::Message) {
    return Reply{.ok = false, .json = json::to_text(MessageObject{.message = std::move(sentence)})};
  }
  return dispatch_failure(std::move(sentence));
}

Reply dispatch_failure(std::string text) { return Reply{.ok = false, .json = json::to_text(text)}; }

std::string missing_argument(std::string_view key, std::string_view command) {
  return fmt::format("invalid args `{}` for command `{}`: command {} missing required key {}", key,
                     command, command, key);
}

std::string invalid_argument(std::string_view key, std::string_view command,
                             const json::Error& error) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command,
                     json::to_string(error));
}

}  // namespace kelvo::desktop
