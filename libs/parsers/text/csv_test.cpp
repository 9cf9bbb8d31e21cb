/*
 * Feeds short byte strings to the CSV reader and compares the fields, positions and error texts
 * that come back. The table test drains a reader through one helper. The other tests call next
 * themselves, because they need the error value, a field limit or the filled record. check_utf8
 * and trim_fields work on a record that next has already filled.
 */
#include "parsers/text/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::csv {
namespace {

struct ReadRecord {
  std::vector<std::string> fields;
  std::uint64_t line;
  friend bool operator==(const ReadRecord&, const ReadRecord&) = default;
};

// next has three outcomes: an error, false at the end of the input, or true with the record
// filled. The same Record is passed to each call, so its fields are copied out before the next
// one.
std::vector<ReadRecord> read_all(std::string_view bytes) {
  Reader reader(bytes);
  Record record;
  std::vector<ReadRecord> out;
  while (true) {
    const auto read = reader.next(record);
    if (!read) {
      // This failure does not stop the test, so the caller still compares the records read before
      // the error.
      ADD_FAILURE() << to_string(read.error());
      break;
    }
    if (!*read) break;
    out.push_back({record.fields, record.position.line});
  }
  return out;
}

TEST(CsvReader, SplitsRecordsAndNumbersTheirLines) {
  struct Case {
    std::string_view input;
    std::vector<ReadRecord> records;
  };
  const Case cases[] = {
      {"a,b\nc,d\n", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
      {"a,b\r\nc,d", {{{"a", "b"}, 1}, {{"c", "d"}, 2}}},
      // A lone CR ends a line as LF does.
      {"a\rb\rc", {{{"a"}, 1}, {{"b"}, 2}, {{"c"}, 3}}},
      // Empty lines give no record but still count.
      {"\n\na\n\r\n\rb", {{{"a"}, 3}, {{"b"}, 6}}},
      {"\"x, \"\"y\"\"\",z", {{{"x, \"y\"", "z"}, 1}}},
      // A quoted line break is data and moves the next record down.
      {"\"one\ntwo\",3\r\nnext", {{{"one\ntwo", "3"}, 1}, {{"next"}, 3}}},
      {"\"a\rb\"\nc", {{{"a\rb"}, 1}, {{"c"}, 3}}},
      {"a,,\n", {{{"a", "", ""}, 1}}},
      {"\"ab\"c,d", {{{"abc", "d"}, 1}}},
      {"mid\"quote,x", {{{"mid\"quote", "x"}, 1}}},
      {"\"\"", {{{""}, 1}}},
      // A byte-order mark at the very start is not data.
      {"\xEF\xBB\xBFName\n", {{{"Name"}, 1}}},
      {"", {}},
      {"  a , b ", {{{"  a ", " b "}, 1}}},  // fields are not trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_all(c.input), c.records) << "input: " << c.input;
  }
}

TEST(CsvReader, UnclosedQuoteIsAnErrorNotTheRestOfTheFile) {
  Reader reader("a,b\n\"open,\nrest\nof file\n");
  Record record;
  ASSERT_TRUE(reader.next(record).value());
  const auto read = reader.next(record);
  ASSERT_FALSE(read);
  // Records and bytes count from 0 and lines from 1. The position is that of the opening quote:
  // "a,b" and its line break take bytes 0 to 3.
  EXPECT_EQ(read.error(), CsvError(UnclosedQuote{.position = {.record = 1, .line = 2, .byte = 4}}));
  EXPECT_EQ(to_string(read.error()),
            "CSV parse error: record 1 (line 2, byte: 4): a quoted field is not closed before the "
            "end of the file");
  EXPECT_FALSE(reader.next(record).value()) << "the reader is at the end after the error";
}

TEST(CsvReader, StoresAtMostTheFieldLimitButCountsEveryField) {
  // 100,000 commas separate 100,001 empty fields, of which three are stored.
  const std::string line = std::string(100000, ',') + "\nx";
  Reader reader(line, 3);
  Record record;
  ASSERT_TRUE(reader.next(record).value());
  EXPECT_EQ(record.field_count, 100001u);
  EXPECT_EQ(record.fields.size(), 3u);
  ASSERT_TRUE(reader.next(record).value());
  EXPECT_EQ(record.fields, std::vector<std::string>{"x"});
  EXPECT_EQ(record.position.line, 2u);
}

TEST(CsvReader, Utf8CheckNamesFieldAndValidPrefix) {
  Reader reader("ok,b\xC3\xA9\xFFz\n");
  Record record;
  ASSERT_TRUE(reader.next(record).value());
  const auto checked = check_utf8(record);
  ASSERT_FALSE(checked);
  // The valid prefix is "b" (one byte) and an e with acute (two bytes), so the bad byte is at
  // index 3 of the field.
  EXPECT_EQ(to_string(checked.error()),
            "CSV parse error: record 0 (line 1, field: 1, byte: 0): invalid utf-8: invalid UTF-8 "
            "in field 1 near byte index 3");
}

TEST(CsvReader, TrimsUnicodeWhiteSpaceAroundFields) {
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // escape before it.
  Reader reader(
      " a ,\xC2\xA0"
      "b\xE3\x80\x80,\t\n");
  Record record;
  ASSERT_TRUE(reader.next(record).value());
  trim_fields(record);
  EXPECT_EQ(record.fields, (std::vector<std::string>{"a", "b", ""}));
}

}  // namespace
}  // namespace kelvo::parsers::csv
