// Contact lists in CSV form (a header row, then one person per record) read
// into people of the production directory, with the records it rejects.
//
// Headers are matched after trimming, lower-casing A to Z and turning "-"
// and "_" into spaces ("E-Mail" is "e mail"). Every record is either a
// person or a row error naming its physical line; a bad record never stops
// the rows after it, and no partial person is ever returned. The reader
// assigns no ids and chooses no role preset.
// Pure; safe from any thread.
#pragma once

#include "core/production/person.hpp"
#include "parsers/text/csv.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::parsers::contacts {

// A rejected record: its reason and the 1-based line it begins on.
struct ContactError {
  std::string message = {};
  std::uint32_t row = 0;
  friend bool operator==(const ContactError&, const ContactError&) = default;
};

struct Contacts {
  std::vector<Person> people = {};        // accepted records, in file order
  std::vector<ContactError> errors = {};  // rejected records, in file order
};

// The header row names no name column of any kind.
struct MissingNameColumn {
  friend bool operator==(const MissingNameColumn&, const MissingNameColumn&) = default;
};

// The header row cannot be read (not UTF-8, an unclosed quote), or names no
// name column.
using ContactsError = std::variant<csv::CsvError, MissingNameColumn>;

// The CSV reader's own text, or "Expected a Name column or a First Name or
// Last Name column.".
[[nodiscard]] std::string to_string(const ContactsError& error);

// Reads the whole file. Fails only for the header row; an empty file has an
// empty header and so no name column.
[[nodiscard]] std::expected<Contacts, ContactsError> parse(std::string_view bytes);

}  // namespace kelvo::parsers::contacts
