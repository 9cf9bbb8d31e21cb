// The rolodex transfer file: every card of the rolodex in one JSON object
// {"version":1,"contacts":[card, ...]} of at most 4 MiB, written to a new
// file and merged back without duplicates. Two cards are one person when
// they share the id, or their normalised names and their normalised e-mail
// or phone digits, or (for cards with neither) normalised name, department
// and role. An import never changes an existing card; it appends the new
// ones as one undoable step of the rolodex. Pure functions and one-shot
// jobs; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/preferences/preferences.hpp"
#include "desktop/preferences/rolodex/store.hpp"
#include "desktop/preferences/rolodex_person.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::preferences::rolodex::transfer {

inline constexpr std::size_t size_limit = 4 * 1024 * 1024;
inline constexpr std::uint32_t format_version = 1;

struct ContactBundle {
  std::uint32_t version = format_version;
  std::vector<RolodexPerson> contacts = {};
  friend bool operator==(const ContactBundle&, const ContactBundle&) = default;
};

// (normalised name, "email" | "phone" | "directory", value, extra).
using MatchKey = std::array<std::string, 4>;

// Runs of Unicode white space become one space, the ends none, then the
// full Unicode lower-case mapping.
[[nodiscard]] std::string normalize(std::string_view text);

// The e-mail key and the phone-digits key when the card has them, else the
// one directory key of name, department and role.
[[nodiscard]] std::vector<MatchKey> match_keys(const RolodexPerson& card);

// Appends each incoming card, in order, that shares neither its id nor a
// match key with an existing entry or an earlier appended card, with empty
// sources. Linear in cards and keys. Returns how many were appended.
[[nodiscard]] std::uint32_t merge(Contacts& existing, std::vector<RolodexPerson> incoming);

// Writes the rolodex's cards to the new file `path`; never replaces one.
[[nodiscard]] std::expected<void, std::string> export_file(const Preferences& preferences,
                                                           const std::filesystem::path& path);
// Reads the regular file `path` (a link is refused, a FIFO never blocks),
// checks every card, and merges them. Returns the number added.
[[nodiscard]] std::expected<std::uint32_t, std::string> import_file(
    const Preferences& preferences, const std::filesystem::path& path);

}  // namespace kelvo::desktop::preferences::rolodex::transfer

namespace kelvo::desktop {

// "Choose an absolute file or project path." for a relative `path`.
[[nodiscard]] Answer<Null> export_rolodex_bundle(App& app, std::string path);
[[nodiscard]] Answer<std::uint32_t> import_rolodex_bundle(App& app, std::string path);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::preferences::rolodex::transfer::ContactBundle> {
  using T = desktop::preferences::rolodex::transfer::ContactBundle;
  static constexpr std::string_view name = "ContactBundle";
  static constexpr std::string_view module = "kelvo_desktop::preferences::rolodex::transfer";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &T::version),
      field("contacts", &T::contacts),
  };
};
