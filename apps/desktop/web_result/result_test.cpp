/*
 * Checks the reading of result text at its limits and against exact error texts, then the commands
 * built on it. `rows_of`, `document` and `repeated_rows` build the JSON, so that a case can vary
 * one part and keep the rest valid. The last test checks that reading a file and the pending
 * result do not mix.
 */
#include "desktop/web_result/result.hpp"

#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::desktop::web_import {
namespace {

using testing::TestApp;

// Both strings go through the JSON writer, so a tab or newline arrives escaped and the text
// parses; the refusal then comes from the character check, not from the JSON reader.
std::string rows_of(std::string_view label, std::string_view value) {
  return fmt::format(R"([[{},{}]])", json::to_text(std::string(label)),
                     json::to_text(std::string(value)));
}

// `version` and `tool` go in as raw JSON, so a tool needs its own quotes, and a version such as
// `-1` or `256` can reach the reader.
std::string document(std::string_view rows, std::string_view version = "1",
                     std::string_view tool = "\"power\"") {
  return fmt::format(R"({{"version":{},"tool":{},"rows":{}}})", version, tool, rows);
}

std::string repeated_rows(std::size_t count) {
  std::string rows = "[";
  // A comma goes before each row but the first: a count of 2 gives `[["Row 0","1"],["Row
  // 1","1"]]`.
  for (std::size_t n = 0; n < count; ++n)
    rows += fmt::format(R"({}["Row {}","1"])", n ? "," : "", n);
  return rows + "]";
}

TEST(WebResult, ReadsTheRowsAsWritten) {
  // White space around the object is skipped, while the space that starts the first label is part
  // of it and stays.
  const auto read = result(" \n" + document(R"([[" Load","4.2 kW"],["Circuits","3"]])") + "\t");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, (WebResult{.version = 1,
                              .tool = Tool::Power,
                              .rows = {{" Load", "4.2 kW"}, {"Circuits", "3"}}}));
  EXPECT_EQ(json::to_text(*read),
            R"({"version":1,"tool":"power","rows":[[" Load","4.2 kW"],["Circuits","3"]]})");
}

TEST(WebResult, RefusesWhatItCannotShow) {
  constexpr std::string_view unsupported = "Unsupported web tool result.";
  const std::string three_byte = "\u20ac";  // three UTF-8 bytes
  std::string label_81;
  for (int n = 0; n < 27; ++n) label_81 += three_byte;
  struct Case {
    std::string text;
    std::string_view error;  // empty: read
  };
  // Limits are tried at the largest size read and the first refused: 80 and 81, 180 and 181, 20
  // and 21. Versions 0 and 2 fit a u8, so they pass the reader and fail the content check. Columns
  // count from 1: `{"version":` is 11 characters, so `256` ends at column 14 and `-1` at 13.
  const Case cases[] = {
      {document(rows_of(std::string(80, 'a'), std::string(180, 'b'))), ""},
      {document(rows_of(std::string(81, 'a'), "b")), unsupported},
      {document(rows_of("a", std::string(181, 'b'))), unsupported},
      {document(rows_of(label_81, "b")), unsupported},  // bytes, not characters
      {document(rows_of("   ", "b")), unsupported},
      {document(rows_of("a", "\u3000")), unsupported},  // Unicode white space is blank
      {document(rows_of("a\tb", "c")), unsupported},
      {document(rows_of("a", "b\nc")), unsupported},
      {document(rows_of("a\u0085", "b")), unsupported},
      {document(rows_of("a\u00a0b", "c")), ""},  // a no-break space is no control character
      {document("[]"), unsupported},
      {document(repeated_rows(1)), ""},
      {document(repeated_rows(20)), ""},
      {document(repeated_rows(21)), unsupported},
      {document(rows_of("a", "b"), "2"), unsupported},
      {document(rows_of("a", "b"), "0"), unsupported},
      {document(rows_of("a", "b"), "256"),
       "invalid value: integer `256`, expected u8 at line 1 column 14"},
      {document(rows_of("a", "b"), "-1"),
       "invalid value: integer `-1`, expected u8 at line 1 column 13"},
      {document(rows_of("a", "b"), "1", "\"Power\""),
       "unknown variant `Power`, expected one of `sag`, `overtime`, `aspect_ratio`, `power`, "
       "`depth_of_field`, `storage` at line 1 column 27"},
      {R"({"version":1,"tool":"sag","rows":[["a","b"]],"note":"x"})",
       "unknown field `note`, expected one of `version`, `tool`, `rows` at line 1 column 51"},
      {R"({"version":1,"version":1,"tool":"sag","rows":[["a","b"]]})",
       "duplicate field `version` at line 1 column 22"},
      {R"({"version":1,"tool":"sag"})", "missing field `rows` at line 1 column 26"},
      {document(R"([["a","b","c"]])"), "trailing characters at line 1 column 46"},
      {document(rows_of("a", "b")) + " x", "trailing characters at line 1 column 49"},
  };
  for (const Case& c : cases) {
    const auto read = result(c.text);
    // A text that is read becomes an empty string here, which matches the empty `error` of its
    // case.
    EXPECT_EQ(read ? std::string() : read.error(), c.error) << c.text;
  }
}

TEST(WebResult, RefusesMoreThan4096BytesBeforeReadingAny) {
  std::string exact = document(rows_of("a", "b"));
  // The document is 47 bytes, so 4049 spaces bring it to exactly 4096.
  exact.append(max_result_bytes - exact.size(), ' ');
  EXPECT_TRUE(result(exact)) << "4096 bytes are read";
  // The added brace makes 4097 bytes and also broken JSON; getting the size error shows that the
  // length is checked first.
  EXPECT_EQ(result(exact + "{"), std::unexpected(std::string("The result file is too large.")));
}

TEST(WebResultCommands, ReadLeavesThePendingResultAndTakeEmptiesIt) {
  TestApp app;
  const WebResult pending{.version = 1, .tool = Tool::Sag, .rows = {{"Sag", "12 cm"}}};
  app.app().pending().put(pending);
  const std::string contents = document(rows_of("Ratio", "2.39:1"), "1", "\"aspect_ratio\"");
  EXPECT_EQ(
      app.invoke("read_web_result", fmt::format(R"({{"contents":{}}})", json::to_text(contents))),
      (Reply{.ok = true,
             .json = R"({"version":1,"tool":"aspect_ratio","rows":[["Ratio","2.39:1"]]})"}));
  // The column refers to the text inside `contents`, not to the command's arguments. This failed
  // read leaves the pending result too, as the next take shows.
  EXPECT_EQ(app.invoke("read_web_result", R"({"contents":"{}"})"),
            (Reply{.ok = false, .json = R"("missing field `version` at line 1 column 2")"}));
  EXPECT_EQ(app.invoke("take_web_result"), (Reply{.ok = true, .json = json::to_text(pending)}));
  EXPECT_EQ(app.invoke("take_web_result"), (Reply{.ok = true, .json = "null"}));
}

}  // namespace
}  // namespace kelvo::desktop::web_import
