// A CSV reader over bytes held in memory: comma-separated, double-quoted
// fields with "" standing for one quote, records ended by LF, CR or CR LF,
// empty lines yielding no record, a UTF-8 byte-order mark at the very start
// skipped. Fields come back as raw bytes; checking them as UTF-8, trimming
// and field-count rules are the caller's, through the helpers below, so one
// state machine serves every CSV format we read.
//
// The input is hostile: a quote that is never closed is an error (not the
// rest of the file taken as one field), and a record stores at most
// `field_limit` fields while still counting the rest, so a line of commas
// cannot make memory grow past the limit.
//
// Lines are numbered from 1 and every LF, lone CR and CR LF ends one, inside
// quoted fields too; a record's line is where its first character stands.
// A Reader reads on one thread; the functions are pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::parsers::csv {

// Where a record starts: its 0-based index among the records read, the line
// of its first character and the byte offset of that character.
struct Position {
  std::uint64_t record = 0;
  std::uint64_t line = 1;
  std::uint64_t byte = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Record {
  std::vector<std::string> fields = {};  // the first `field_limit` fields
  std::size_t field_count = 0;           // every field, stored or not
  Position position = {};
};

// A record whose field count differs from the first record's.
struct UnequalLengths {
  Position position = {};
  std::size_t found = 0;
  std::size_t expected = 0;
  friend bool operator==(const UnequalLengths&, const UnequalLengths&) = default;
};
// A field that is not UTF-8, with the count of valid bytes before the fault.
struct InvalidUtf8 {
  Position position = {};
  std::size_t field = 0;
  std::size_t valid_up_to = 0;
  friend bool operator==(const InvalidUtf8&, const InvalidUtf8&) = default;
};
// A quoted field still open at the end of the input.
struct UnclosedQuote {
  Position position = {};
  friend bool operator==(const UnclosedQuote&, const UnclosedQuote&) = default;
};

using CsvError = std::variant<UnequalLengths, InvalidUtf8, UnclosedQuote>;

// The reader's description of the fault, naming the record, line and byte.
[[nodiscard]] std::string to_string(const CsvError& error);

class Reader {
 public:
  explicit Reader(std::string_view bytes,
                  std::size_t field_limit = std::numeric_limits<std::size_t>::max());

  // Reads the next record into `record` (its buffers are reused). False at
  // the end of the input; UnclosedQuote when the last record's quote never
  // closes, after which the reader is at the end.
  [[nodiscard]] std::expected<bool, CsvError> next(Record& record);

  void set_field_limit(std::size_t limit) { field_limit_ = limit; }

 private:
  [[nodiscard]] bool at_end() const { return at_ >= bytes_.size(); }
  void skip_line_ends();
  void take_line_end();  // at a CR or LF: consumes CR LF as one end
  [[nodiscard]] std::string* start_field(Record& record);

  std::string_view bytes_;
  std::size_t field_limit_;
  std::size_t at_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t records_ = 0;
};

// The first field of `record` that is not UTF-8, as an InvalidUtf8 error;
// none when every stored field is.
[[nodiscard]] std::expected<void, CsvError> check_utf8(const Record& record);

// Removes Unicode white space around every stored field.
void trim_fields(Record& record);

}  // namespace kelvo::parsers::csv
