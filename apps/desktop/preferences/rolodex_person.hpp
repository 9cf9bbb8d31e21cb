// A card of the global rolodex and the stored entry that carries it. Cards
// keep their text exactly as entered; comparisons between cards use the
// transfer file's match keys, never the stored text. Plain values.
#pragma once

#include "core/json/record.hpp"
#include "core/production/person.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop::preferences::rolodex {

struct RolodexPerson {
  std::string id = {};  // the rolodex's own id, not a project's
  std::string name = {};
  std::string dept = {};
  std::string role = {};
  std::optional<std::string> phone = {};
  std::optional<std::string> email = {};
  friend bool operator==(const RolodexPerson&, const RolodexPerson&) = default;
};

// One rolodex entry with the production person it was saved from; both
// sources are empty for a card taken in from a transfer file.
struct SavedContact {
  std::string source_project = {};
  std::string source_person = {};
  RolodexPerson contact = {};
  friend bool operator==(const SavedContact&, const SavedContact&) = default;
};

// A new directory person with the card's name, department, role, phone and
// e-mail and nothing else; the caller chooses its id.
[[nodiscard]] Person project_contact(const RolodexPerson& card);

}  // namespace kelvo::desktop::preferences::rolodex

template <>
struct kelvo::json::Describe<kelvo::desktop::preferences::rolodex::RolodexPerson> {
  using T = desktop::preferences::rolodex::RolodexPerson;
  static constexpr std::string_view name = "RolodexPerson";
  static constexpr std::string_view module = "kelvo_desktop::preferences::rolodex";
  static constexpr auto fields = std::tuple{
      field("id", &T::id),     field("name", &T::name),   field("dept", &T::dept),
      field("role", &T::role), field("phone", &T::phone), field("email", &T::email),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::preferences::rolodex::SavedContact> {
  using T = desktop::preferences::rolodex::SavedContact;
  static constexpr std::string_view name = "SavedContact";
  static constexpr std::string_view module = "kelvo_desktop::preferences::rolodex";
  static constexpr auto fields = std::tuple{
      field("source_project", &T::source_project),
      field("source_person", &T::source_person),
      field("contact", &T::contact),
  };
};
