/*
 * Turns CSV bytes into people and row errors in two stages. The header record is read, checked,
 * trimmed and mapped once to a column index per purpose; later records then pass through one
 * reused buffer and end as a person or an error. The helpers look cells up through that map, so a
 * missing column and a blank cell look the same to them. A header failure ends the parse, while a
 * record failure becomes text with a line number and the loop goes on.
 */
#include "parsers/contacts/contacts.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>

namespace kelvo::parsers::contacts {

namespace {

constexpr std::string_view missing_name_text =
    "Expected a Name column or a First Name or Last Name column.";
constexpr std::string_view invalid_name_text = "Name is required and must contain valid text.";

// The most people made room for before reading (about 34 MiB): a file of
// many short or rejected lines reserves no more.
constexpr std::size_t reserved_people = 65'536;

// The purposes a column can serve, each with its header names in order of
// preference.
enum class Purpose : std::uint8_t {
  FullName,
  FirstName,
  LastName,
  Dept,
  Role,
  Phone,
  Email,
  DealStatus,
  Dietary,
  EmergencyContact,
};
// Must equal the number of enumerators: Columns is indexed by the enumerator's value, so a Purpose
// added without raising this would index past the array.
constexpr std::size_t purpose_count = 10;

struct PurposeNames {
  Purpose purpose;
  std::array<std::string_view, 5> names;  // empty entries unused
};

// Names here are compared with the output of normalised_header, so an entry with a capital, "-" or
// "_" could not match.
constexpr std::array<PurposeNames, purpose_count> purpose_names = {{
    {Purpose::FullName, {"name", "full name"}},
    {Purpose::FirstName, {"first name", "given name"}},
    {Purpose::LastName, {"last name", "surname", "family name"}},
    {Purpose::Dept, {"department", "dept"}},
    {Purpose::Role, {"role", "title", "job title", "position"}},
    {Purpose::Phone, {"phone", "phone number", "mobile", "cell", "mobile phone"}},
    {Purpose::Email, {"email", "e mail", "email address", "work email"}},
    {Purpose::DealStatus, {"deal status"}},
    {Purpose::Dietary, {"dietary", "dietary restrictions"}},
    {Purpose::EmergencyContact, {"emergency contact"}},
}};

std::string normalised_header(std::string_view header) {
  std::string out(header);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The swap is one for one: "E--Mail" becomes "e", two spaces and "mail", which matches no
    // name.
    if (c == '-' || c == '_') c = ' ';
  }
  return out;
}

using Columns = std::array<std::optional<std::size_t>, purpose_count>;

Columns locate_columns(const std::vector<std::string>& headers) {
  std::vector<std::string> normalised;
  normalised.reserve(headers.size());
  for (const std::string& header : headers) normalised.push_back(normalised_header(header));
  Columns columns{};
  for (const PurposeNames& entry : purpose_names) {
    // The order of names decides, not the order of columns: under "Title,Role" the search for
    // "role" comes first and picks column 1. Of equal headers, std::find takes the leftmost.
    for (const std::string_view name : entry.names) {
      if (name.empty()) break;
      const auto found = std::find(normalised.begin(), normalised.end(), name);
      if (found != normalised.end()) {
        columns[static_cast<std::size_t>(entry.purpose)] =
            static_cast<std::size_t>(found - normalised.begin());
        break;
      }
    }
  }
  return columns;
}

// The cell of `purpose`, empty when the column is missing or the cell blank.
std::string_view cell(const csv::Record& record, const Columns& columns, Purpose purpose) {
  const auto column = columns[static_cast<std::size_t>(purpose)];
  // The index comes from the header, so it is tested against this record's own size. The result is
  // a view into `record`, which parse overwrites on its next read; callers must copy what they
  // keep.
  if (!column || *column >= record.fields.size()) return {};
  return record.fields[*column];
}

std::optional<std::string> optional_cell(const csv::Record& record, const Columns& columns,
                                         Purpose purpose) {
  const std::string_view value = cell(record, columns, purpose);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

std::string person_name(const csv::Record& record, const Columns& columns) {
  if (const std::string_view full = cell(record, columns, Purpose::FullName); !full.empty()) {
    return std::string(full);
  }
  const std::string_view first = cell(record, columns, Purpose::FirstName);
  const std::string_view last = cell(record, columns, Purpose::LastName);
  std::string name(first);
  // The space goes in only between two non-empty parts, so a lone "Hopper" stays bare. With both
  // parts empty the name is empty, and parse rejects the row.
  if (!first.empty() && !last.empty()) name += ' ';
  name += last;
  return name;
}

// Fills `person`, made in place in the list, rather than moved into it.
void fill_person(Person& person, const csv::Record& record, const Columns& columns,
                 std::string name) {
  person.name = std::move(name);
  person.dept = cell(record, columns, Purpose::Dept);
  person.role = cell(record, columns, Purpose::Role);
  person.phone = optional_cell(record, columns, Purpose::Phone);
  person.email = optional_cell(record, columns, Purpose::Email);
  person.deal_status = optional_cell(record, columns, Purpose::DealStatus);
  person.dietary = optional_cell(record, columns, Purpose::Dietary);
  person.emergency_contact = optional_cell(record, columns, Purpose::EmergencyContact);
}

std::uint32_t row_number(std::uint64_t line) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(line, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::string to_string(const ContactsError& error) {
  if (const auto* csv_error = std::get_if<csv::CsvError>(&error)) {
    return csv::to_string(*csv_error);
  }
  return std::string(missing_name_text);
}

std::expected<Contacts, ContactsError> parse(std::string_view bytes) {
  csv::Reader reader(bytes);
  csv::Record header;
  const auto read_header = reader.next(header);
  // Only a read error stops here. The end of an empty file is not an error, so it goes on with no
  // columns and fails the name test below.
  if (!read_header) return std::unexpected(read_header.error());
  if (const auto valid = csv::check_utf8(header); !valid) return std::unexpected(valid.error());
  csv::trim_fields(header);
  const Columns columns = locate_columns(header.fields);
  const auto has = [&](Purpose p) { return columns[static_cast<std::size_t>(p)].has_value(); };
  if (!has(Purpose::FullName) && !has(Purpose::FirstName) && !has(Purpose::LastName)) {
    return std::unexpected(MissingNameColumn{});
  }

  // One field past the header's count is enough to know a record is too
  // long; the rest are counted, not kept.
  const std::size_t expected_fields = header.field_count;
  reader.set_field_limit(expected_fields + 1);
  Contacts contacts;
  // Room for a record a line up front, within a bound, spares moving every
  // person each time the list grows.
  contacts.people.reserve(std::min<std::size_t>(
      static_cast<std::size_t>(std::ranges::count(bytes, '\n')), reserved_people));
  csv::Record record;
  while (true) {
    const auto read = reader.next(record);
    // False marks the end of input. An error is not the end, so it must pass this test and be
    // recorded below.
    if (read && !*read) break;
    const auto reject = [&](std::string message) {
      contacts.errors.push_back(
          {.message = std::move(message), .row = row_number(record.position.line)});
    };
    if (!read) {
      reject(csv::to_string(read.error()));
      // The loop ends only when the reader reports the end, so it relies on the reader getting
      // past a record that failed.
      continue;
    }
    // Compares the count, not the stored fields: under a 3-column header a 10-field record keeps
    // at most 4 fields but still reports 10.
    if (record.field_count != expected_fields) {
      reject(csv::to_string(csv::UnequalLengths{
          .position = record.position, .found = record.field_count, .expected = expected_fields}));
      continue;
    }
    if (const auto valid = csv::check_utf8(record); !valid) {
      reject(csv::to_string(valid.error()));
      continue;
    }
    // Must come before the name is built, so that a cell of spaces counts as empty.
    csv::trim_fields(record);
    std::string name = person_name(record, columns);
    if (name.empty() || name.find('\0') != std::string::npos) {
      reject(std::string(invalid_name_text));
      continue;
    }
    // The element is added only after the last check, so a rejected record leaves nothing in the
    // list.
    fill_person(contacts.people.emplace_back(), record, columns, std::move(name));
  }
  return contacts;
}

}  // namespace kelvo::parsers::contacts
