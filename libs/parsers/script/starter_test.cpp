/*
 * Checks that starter documents decode to the right format and bytes, and that each kind of
 * refusal gives its exact message. The Base64 decoder is tested here as well, because decode()
 * passes its error text on to the user.
 */
#include "parsers/script/starter.hpp"

#include "core/text/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::parsers::starter {
namespace {

// Flattens success and failure into one string so that a table row can state either. The names are
// indexed by the enum's value, so their order must follow ScriptFormat.
std::string outcome(std::string_view document) {
  const auto decoded = decode(document);
  if (!decoded) return to_string(decoded.error());
  constexpr std::string_view formats[] = {"Fdx", "Fountain", "Pdf"};
  return std::string(formats[static_cast<int>(decoded->format)]) + ":" + decoded->bytes;
}

TEST(ScriptStarter, DecodesTheCarriedScreenplay) {
  struct Case {
    std::string_view document, outcome;
  };
  // The documents are raw strings, so "\n" in them is a JSON escape that becomes a real newline on
  // parsing. Inside the Base64 source that newline is refused: symbol 10 at offset 4, counted from
  // zero.
  const Case cases[] = {
      {R"({"version":1,"format":"Fountain","source":"INT. A - DAY\n\nHi."})",
       "Fountain:INT. A - DAY\n\nHi."},
      {R"( [1, "Fdx", "<FinalDraft/>"] )", "Fdx:<FinalDraft/>"},
      {R"({"format":"Pdf","source":"JVBERi0=","version":1})", "Pdf:%PDF-"},
      {R"({"version":1,"format":"Pdf","source":""})", "Pdf:"},
      {R"({"version":1,"format":"Fountain","source":""})", "Fountain:"},
      {R"({"version":2,"format":"Fountain","source":""})", "Unsupported script starter version 2."},
      {R"({"version":1,"format":"Pdf","source":"JVBE\nRi0="})",
       "Could not decode the PDF in the script starter: Invalid symbol 10, offset 4."},
      {R"({"version":1,"format":"Pdf","source":"JVBERi0"})",
       "Could not decode the PDF in the script starter: Invalid padding"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.document), c.outcome) << c.document;
}

// Versions 256 and -1 don't fit the 8-bit field, so they count as malformed JSON documents, not as
// unsupported versions. A missing, repeated or unknown key is refused too, as is text after the
// closing brace.
TEST(ScriptStarter, RefusesWhatIsNotAStarterDocument) {
  struct Case {
    std::string_view document;
  };
  const Case cases[] = {
      {R"({"version":256,"format":"Fountain","source":""})"},
      {R"({"version":-1,"format":"Fountain","source":""})"},
      {R"({"version":1,"format":"Fountain","source":"","title":"x"})"},
      {R"({"version":1,"format":"Word","source":""})"},
      {R"({"version":1,"format":"Fountain"})"},
      {R"({"version":1,"version":1,"format":"Fountain","source":""})"},
      {R"({"version":1,"format":"Fountain","source":""} x)"},
      {"not json"},
  };
  constexpr std::string_view prefix = "Could not read the script starter: ";
  for (const Case& c : cases) {
    const auto decoded = decode(c.document);
    ASSERT_FALSE(decoded) << c.document;
    EXPECT_EQ(decoded.error().kind, StarterErrorKind::Json) << c.document;
    EXPECT_TRUE(to_string(decoded.error()).starts_with(prefix)) << to_string(decoded.error());
  }
  // Column 52 is the closing quote of the unknown key, counting from 1.
  EXPECT_EQ(
      to_string(decode(R"({"version":1,"format":"Fountain","source":"","title":"x"})").error()),
      "Could not read the script starter: unknown field `title`, expected one of `version`, "
      "`format`, `source` at line 1 column 52");
}

TEST(ScriptStarter, SizeIsCheckedFirst) {
  const std::string head = R"({"version":1,"format":"Fountain","source":")";
  const std::string tail = "\"}";
  std::string document =
      head + std::string(max_starter_bytes - head.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(document.size(), max_starter_bytes);
  EXPECT_TRUE(decode(document));
  // The extra character goes inside the source string, so the document stays valid JSON and only
  // its size can cause the refusal.
  document.insert(head.size(), "x");
  EXPECT_EQ(to_string(decode(document).error()), "Script starter files must be 16 MiB or smaller.");
}

TEST(StrictBase64, RefusesEveryNonCanonicalForm) {
  struct Case {
    std::string_view text, outcome;
  };
  // Bits left over after the last whole byte must be zero. In "YQ==" the Q ends in four zero bits,
  // while the R of "YR==" ends in 0001 and is refused, although both would yield "a". Symbols are
  // reported by their character code, so 61 is the equals sign.
  const Case cases[] = {
      {"", ""},
      {"YWJj", "abc"},
      {"YWI=", "ab"},
      {"YQ==", "a"},
      {"+/+/", "\xFB\xFF\xBF"},
      {"YQ", "Invalid padding"},
      {"YQ=", "Invalid padding"},
      {"YWJj=", "Invalid padding"},
      {"YR==", "Invalid last symbol 82, offset 1."},
      {"YWJ=", "Invalid last symbol 74, offset 2."},
      {"Y", "Invalid input length: 1"},
      {"YWJjY", "Invalid input length: 5"},
      {"Y===", "Invalid symbol 61, offset 1."},
      {"YQ==YQ==", "Invalid symbol 61, offset 2."},
      {"YW-j", "Invalid symbol 45, offset 2."},
      {"YWJj\r\n", "Invalid symbol 13, offset 4."},
      {"=WFu", "Invalid symbol 61, offset 0."},
  };
  for (const Case& c : cases) {
    const auto decoded = kelvo::text::decode_base64(c.text);
    EXPECT_EQ(decoded ? *decoded : decoded.error(), c.outcome) << c.text;
  }
}

}  // namespace
}  // namespace kelvo::parsers::starter
