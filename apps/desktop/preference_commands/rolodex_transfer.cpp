/*
 * Writes the rolodex's cards to a JSON file and merges such a file back into the list. An import
 * checks the file type, the size, the JSON, the version and then each card before it calls
 * edit_contacts, so one bad card leaves the list as it was. What counts as new is decided in merge
 * with two hash sets, ids and match keys, filled from the existing list and from each card it
 * appends. The two commands at the end make the path absolute and pass on the result or the error.
 */
#include "desktop/preference_commands/rolodex_transfer.hpp"

#include "core/json/json.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"
#include "core/validation/identifier.hpp"
#include "desktop/app/app.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/output/export_file.hpp"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace kelvo::desktop::preferences::rolodex::transfer {
namespace {

// Each part is mixed in after a multiplication, so the same texts in another order generally hash
// differently. The arithmetic is unsigned, so overflow simply wraps.
struct KeyHash {
  std::size_t operator()(const MatchKey& key) const noexcept {
    std::size_t hash = 0;
    for (const std::string& part : key) hash = hash * 1'000'003 ^ std::hash<std::string>{}(part);
    return hash;
  }
};

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }
bool holds_nul_if_present(const std::optional<std::string>& text) {
  return text && holds_nul(*text);
}

// The id is checked first, so a card with a bad id and a bad name reports the id. An absent phone
// or e-mail passes.
std::expected<void, std::string> check(const RolodexPerson& card) {
  if (auto id = validation::identifier(card.id); !id)
    return std::unexpected(std::string(to_string(id.error())));
  if (text::is_blank(card.name) || holds_nul(card.name) || holds_nul(card.dept) ||
      holds_nul(card.role) || holds_nul_if_present(card.phone) ||
      holds_nul_if_present(card.email)) {
    return refuse(Refusal::RolodexContactInvalid);
  }
  return {};
}

}  // namespace

std::string normalize(std::string_view text) {
  // Most names and addresses are ASCII, whose full lower-case mapping is the
  // ASCII one (the final-sigma rule needs a sigma).
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string joined;
    bool gap = false;
    for (const char c : text) {
      if (c == ' ' || (c >= '\t' && c <= '\r')) {
        // A gap is noted only after some text and written only before the next character, so both
        // ends are trimmed: "  Ana \t  RUIZ\n" gives "ana ruiz".
        gap = !joined.empty();
        continue;
      }
      if (gap) joined += ' ';
      gap = false;
      joined += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return joined;
  }
  std::string joined;
  bool gap = false;
  for (std::size_t at = 0; at < text.size();) {
    const text::Decoded decoded = text::decode_at(text, at);
    if (text::is_white_space(decoded.character)) {
      gap = !joined.empty();
    } else {
      if (gap) joined += ' ';
      gap = false;
      joined.append(text.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  // Lower-casing waits for the whole text because a sigma's form depends on its neighbours: "ΟΔΟΣ"
  // must end in "ς", which mapping one character at a time would miss.
  return text::lower_key(joined);
}

std::vector<MatchKey> match_keys(const RolodexPerson& card) {
  const std::string name = normalize(card.name);
  std::vector<MatchKey> keys;
  // An e-mail of white space alone normalises to empty and counts as absent.
  if (std::string email = normalize(card.email.value_or("")); !email.empty()) {
    keys.push_back({name, "email", std::move(email), ""});
  }
  // Only ASCII digits are kept, so "555-0102" and "(555) 0102" both give 5550102. A country code
  // stays in and makes a different key.
  std::string digits;
  for (const char c : card.phone.value_or("")) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (!digits.empty()) keys.push_back({name, "phone", std::move(digits), ""});
  // This key exists only for cards with neither detail, so "Ana" with an e-mail never matches
  // "Ana" without one by key.
  if (keys.empty()) keys.push_back({name, "directory", normalize(card.dept), normalize(card.role)});
  return keys;
}

std::uint32_t merge(Contacts& existing, std::vector<RolodexPerson> incoming) {
  std::unordered_set<std::string> ids;
  std::unordered_set<MatchKey, KeyHash> keys;
  ids.reserve(existing.size() + incoming.size());
  // A card yields at most two keys, e-mail and phone, hence the factor of two.
  keys.reserve(2 * (existing.size() + incoming.size()));
  for (const SavedContact& saved : existing) {
    ids.insert(saved.contact.id);
    for (MatchKey& key : match_keys(saved.contact)) keys.insert(std::move(key));
  }
  std::uint32_t added = 0;
  for (RolodexPerson& card : incoming) {
    if (ids.contains(card.id)) continue;
    std::vector<MatchKey> card_keys = match_keys(card);
    // One shared key is enough: the same name and phone match even when the e-mails differ. A
    // skipped card adds neither its id nor its keys to the sets.
    if (std::ranges::any_of(card_keys, [&](const MatchKey& key) { return keys.contains(key); }))
      continue;
    // The id must be copied into the set before the card is moved into the list below.
    ids.insert(card.id);
    for (MatchKey& key : card_keys) keys.insert(std::move(key));
    existing.push_back(SavedContact{.contact = std::move(card)});
    ++added;
  }
  return added;
}

std::expected<void, std::string> export_file(const Preferences& preferences,
                                             const std::filesystem::path& path) {
  auto list = contacts(preferences);
  if (!list) return std::unexpected(std::move(list.error()));
  ContactBundle bundle;
  bundle.contacts.reserve(list->size());
  // Only the card itself is exported; the source project and person stay behind.
  for (SavedContact& saved : *list) bundle.contacts.push_back(std::move(saved.contact));
  const std::string text = json::to_text(bundle);
  // The size is checked before anything is written, so a refused export leaves no file. The import
  // uses the same limit.
  if (text.size() > size_limit) return refuse(Refusal::RolodexBundleTooLarge);
  return output::save_new(path, text);
}

std::expected<std::uint32_t, std::string> import_file(const Preferences& preferences,
                                                      const std::filesystem::path& path) {
  // The lookup's own failure (a missing file) keeps the system's text.
  std::error_code error;
  // symlink_status does not follow a link, so a link to a regular file is refused as not regular.
  const auto status = std::filesystem::symlink_status(path, error);
  if (error) return std::unexpected(system_text(error));
  if (!std::filesystem::is_regular_file(status)) return refuse(Refusal::RolodexBundleNotRegular);
  // The path may change after the lookup, so the read refuses links and other non-regular files
  // again, with the same sentence.
  auto bytes = intake::read_regular_file(path, intake::Links::Refuse, size_limit);
  if (!bytes) {
    if (bytes.error().kind == intake::ReadFailure::Kind::NotRegular)
      return refuse(Refusal::RolodexBundleNotRegular);
    return std::unexpected(std::move(bytes.error().text));
  }
  if (bytes->size() > size_limit) return refuse(Refusal::RolodexBundleTooLarge);
  auto bundle = json::from_text<ContactBundle>(*bytes);
  if (!bundle) return std::unexpected(json::to_string(bundle.error()));
  // The parse comes first, so a version 2 file with a malformed card reports the card's error and
  // not its version.
  if (bundle->version != format_version) return refuse(Refusal::RolodexBundleVersion);
  for (const RolodexPerson& card : bundle->contacts) {
    if (auto checked = check(card); !checked) return std::unexpected(std::move(checked.error()));
  }
  std::uint32_t added = 0;
  auto edited = edit_contacts(preferences, [&](Contacts& list) {
    // The cards are moved out of the bundle here, so this callback can merge them only once.
    added = merge(list, std::move(bundle->contacts));
    // False reports an unchanged list when every card was a duplicate; the import still succeeds
    // and returns 0.
    return added != 0;
  });
  if (!edited) return std::unexpected(std::move(edited.error()));
  return added;
}

}  // namespace kelvo::desktop::preferences::rolodex::transfer

namespace kelvo::desktop {

Answer<Null> export_rolodex_bundle(App& app, std::string path) {
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  if (auto exported =
          preferences::rolodex::transfer::export_file(app.services().preferences, *absolute);
      !exported) {
    return std::unexpected(std::move(exported.error()));
  }
  return Null{};
}

Answer<std::uint32_t> import_rolodex_bundle(App& app, std::string path) {
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  return preferences::rolodex::transfer::import_file(app.services().preferences, *absolute);
}

}  // namespace kelvo::desktop
