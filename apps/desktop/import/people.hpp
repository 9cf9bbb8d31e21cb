// Contacts from a CSV file added to the project's directory: all of them as
// one undoable batch, or none when any record is rejected (the rejected
// records are reported with their lines). Every record adds a new person;
// nothing is matched against the people already there.
// Thread safety: import_people runs with the bundle held by the caller.
#pragma once

#include "core/json/json.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::imports {

inline constexpr std::size_t max_contacts_bytes = 16'777'216;

struct ContactRowError {
  std::uint32_t row = 0;  // the line the record starts on; the header is line 1
  std::string message = {};
  friend bool operator==(const ContactRowError&, const ContactRowError&) = default;
};

struct PeopleImport {
  std::uint32_t imported = 0;  // 0 whenever errors is not empty
  std::vector<ContactRowError> errors = {};
  friend bool operator==(const PeopleImport&, const PeopleImport&) = default;
};

// Parses `bytes` and adds the people to `bundle` as one "ui" edit; the
// events are empty when nothing was applied.
[[nodiscard]] Answer<std::pair<PeopleImport, Events>> import_people(Bundle& bundle,
                                                                    std::string_view bytes);

// The file read before the project is locked, then import_people.
[[nodiscard]] Answer<PeopleImport> import_people_csv(App& app, std::string path);

}  // namespace kelvo::desktop::imports

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::ContactRowError> {
  using E = kelvo::desktop::imports::ContactRowError;
  static constexpr std::string_view name = "ContactRowError";
  static constexpr std::string_view module = "kelvo_desktop::script_ipc";
  static constexpr auto fields = std::tuple{
      field("row", &E::row),
      field("message", &E::message),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::PeopleImport> {
  using P = kelvo::desktop::imports::PeopleImport;
  static constexpr std::string_view name = "PeopleImport";
  static constexpr std::string_view module = "kelvo_desktop::script_ipc";
  static constexpr auto fields = std::tuple{
      field("imported", &P::imported),
      field("errors", &P::errors),
  };
};
