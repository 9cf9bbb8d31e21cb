/*
 * Builds small exchange files in memory, runs them through parse and compares the scenes, the
 * metadata or the exact error text that comes back. A chainable builder frames each record and
 * returns itself, so the order of the calls is the order of the bytes: the category table has to
 * come before scenes, and entries refer to its names by index. Damaged input is made either with
 * well-framed records holding bad content or with raw bytes that skip the framing. Byte offsets in
 * the expected errors are computed from the builder's own output, so they follow changes to its
 * default table or scene.
 */
#include "parsers/mms/mms_sex.hpp"

#include "core/json/json.hpp"
#include "core/text/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::mms_sex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An exchange file built byte by byte.
class File {
 public:
  File() { append("SSI*", 0); }

  // Adds bytes with no separator, marker or length. A damaged record appended this way after
  // another one must therefore bring its own leading 0, as the raw cases below do.
  File& raw(std::string_view bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  File& record(std::uint16_t type, std::uint16_t id, std::string_view data) {
    // The header is 5 bytes long, so the first record starts directly at byte 5 and each later one
    // follows a separator. Offsets in the expected errors rely on this.
    if (!bytes_.empty() && bytes_.size() > 5)
      bytes_.push_back(0);  // as the exporter separates them
    // The length counts the two type bytes, the two id bytes and the data, but not the '#' or the
    // length field itself: 48 bytes of names give 52. That is why a length below 4 cannot be
    // valid.
    const auto length = static_cast<std::uint32_t>(data.size() + 4);
    bytes_.push_back('#');
    // Big-endian, highest byte first: 52 is written as 00 00 00 34.
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes_.push_back(static_cast<std::uint8_t>(length >> shift));
    bytes_.push_back(static_cast<std::uint8_t>(type >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(type));
    bytes_.push_back(static_cast<std::uint8_t>(id >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(id));
    return raw(data);
  }
  // The size is given explicitly because the names contain 0 bytes, at the first of which a plain
  // literal would end. The order sets the indexes used by entry: 0 Cast, 1 Synopsis, 2 Props, 3
  // the metadata; 4 is past the table.
  File& categories(std::string_view names = std::string_view(
                       "Cast\0Synopsis\0Props\0Script Exchange Metadata V1\0", 48)) {
    return record(0, 0, names);
  }
  File& scene(std::uint16_t id, std::string_view text) { return record(1, id, text); }
  File& entry(std::uint16_t id, std::uint16_t category, std::string_view text) {
    // Braces build the string from two single characters, so a high byte of 0 is kept: category 3
    // becomes 00 03 in front of the text.
    std::string data{static_cast<char>(category >> 8), static_cast<char>(category)};
    return record(2, id, data + std::string(text));
  }
  File& eighths(std::uint16_t id, std::uint16_t eighths) {
    // The value sits in the last two of four bytes, so 11 eighths are written as 00 00 00 0B.
    const std::string data{'\0', '\0', static_cast<char>(eighths >> 8), static_cast<char>(eighths)};
    return record(3, id, data);
  }
  // A complete scene: heading, number and eighths.
  File& full_scene(std::uint16_t id, std::string_view number = "1") {
    return scene(id, "x\t" + std::string(number) + "\tINT. DOCK - NIGHT").eighths(id, 4);
  }
  // The metadata JSON cut into Base64 chunks of 160 characters.
  File& metadata(std::uint16_t id, std::string_view json);

  [[nodiscard]] const Bytes& bytes() const { return bytes_; }

 private:
  void append(std::string_view text, std::uint8_t last) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(last);
  }
  Bytes bytes_;
};

File& File::metadata(std::uint16_t id, std::string_view json) {
  const std::string encoded = kelvo::text::encode_base64(json);
  // 160 is a multiple of 4, so cutting there splits no Base64 group and any '=' padding stays in
  // the last chunk. The 244 bytes of good_metadata encode to 328 characters, giving chunks 0, 1
  // and 2 of 160, 160 and 8 characters.
  for (std::size_t at = 0, index = 0; at < encoded.size(); at += 160, ++index) {
    entry(id, 3, "SB1:" + std::to_string(index) + ":" + encoded.substr(at, 160));
  }
  return *this;
}

// Folds success and failure into one string, so a table row can expect "read" or an exact message
// with the same comparison.
std::string outcome(const Bytes& bytes) {
  const auto read = parse(bytes);
  return read ? "read" : to_string(read.error());
}

// Scene 7 is written before scene 2 but must come back after it. Its text splits at the first two
// TABs only, so the third stays in the heading, and " 12A " loses its blanks. "NORA" repeats
// "Nora" in other capitals and is dropped, the first spelling staying. The two synopsis entries
// are joined by a line feed, without the trailing 0 of the second.
TEST(ExchangeFile, ReadsScenesInIdOrderWithCastAndSynopsis) {
  // The chain ends in a reference to a temporary, which this declaration copies. Declaring a
  // reference here instead would leave it dangling after the statement.
  const File file = File()
                        .categories()
                        .scene(7, "lead\t 12A \tEXT. PIER - DAY\ttab kept")
                        .entry(7, 0, "Nora")
                        .entry(7, 0, "NORA")
                        .entry(7, 0, "Eli")
                        .entry(7, 1, "She waits.")
                        .entry(7, 1, std::string_view("Rain falls.\0", 12))
                        .entry(7, 2, "Rope")
                        .eighths(7, 11)
                        .scene(2, "\t1\tINT. DOCK - NIGHT")
                        .eighths(2, 4);
  const auto read = parse(file.bytes());
  // An assertion rather than an expectation, because the lines below dereference the result and
  // must not run when parsing failed.
  ASSERT_TRUE(read) << to_string(read.error());
  ASSERT_EQ(read->scenes.size(), 2u);
  EXPECT_EQ(read->metadata, std::nullopt);
  const MmsScene& first = read->scenes[0];
  EXPECT_EQ(first.id, 2);
  EXPECT_EQ(first.scene.number, "1");
  EXPECT_EQ(first.scene.heading, "INT. DOCK - NIGHT");
  EXPECT_EQ(first.scene.location, "DOCK");
  EXPECT_EQ(first.scene.time_of_day, TimeOfDay::Night);
  EXPECT_EQ(first.scene.length, (PageLength{.eighths = 4, .manual = false}));
  ASSERT_EQ(first.scene.blocks.size(), 1u);
  EXPECT_EQ(first.scene.blocks[0].kind, BlockKind::Heading);
  const MmsScene& second = read->scenes[1];
  EXPECT_EQ(second.id, 7);
  EXPECT_EQ(second.scene.number, "12A");
  EXPECT_EQ(second.scene.heading, "EXT. PIER - DAY\ttab kept");
  EXPECT_EQ(second.cast, (std::vector<std::string>{"Nora", "Eli"}));
  EXPECT_EQ(second.synopsis, "She waits.\nRain falls.");
}

// Byte C9 is É and becomes C3 89 in UTF-8. Byte 81 has no character in Windows-1252 and is kept as
// U+0081, C2 81, instead of being refused. The literal is split after \xE9 because the following
// "e" would otherwise be read as another hex digit. The table also shows that "CAST MEMBERS"
// counts as a cast category.
TEST(ExchangeFile, DecodesTextAsWindows1252) {
  const File file = File()
                        .categories(std::string_view("CAST MEMBERS\0", 13))
                        .scene(1, "\t1\tINT. CAF\xC9 - DAY")
                        .entry(1, 0,
                               "Ren\xE9"
                               "e \x81")
                        .eighths(1, 8);
  const auto read = parse(file.bytes());
  ASSERT_TRUE(read) << to_string(read.error());
  EXPECT_EQ(read->scenes[0].scene.heading, "INT. CAF\xC3\x89 - DAY");
  EXPECT_EQ(read->scenes[0].cast, (std::vector<std::string>{"Ren\xC3\xA9"
                                                            "e \xC2\x81"}));
}

TEST(ExchangeFile, RefusesDamagedFilesAtTheFailingItem) {
  const std::string unsupported = "Choose a supported SSI Movie Magic Scheduling .sex file.";
  const std::string incomplete =
      "A scheduling scene is missing its heading, scene number, or eighths.";
  // The offset is that of the record's '#', not of the bad byte inside it; the separator before it
  // is not counted in.
  const auto at = [](int byte) {
    return "The scheduling exchange file has a truncated or invalid record at byte " +
           std::to_string(byte) + ".";
  };
  // Where the next record starts (after its 0x00 separator).
  const int after_table = static_cast<int>(File().categories().bytes().size()) + 1;
  // With the default table the file is 62 bytes long, so after_table is 63. The scene adds 31
  // bytes and its eighths 14, separators included, which makes this 108.
  const int after_scene = static_cast<int>(File().categories().full_scene(1).bytes().size()) + 1;
  struct Case {
    std::string_view what;
    Bytes bytes;
    std::string outcome;
  };
  // Three kinds of refusal are told apart: a file not recognised at all, a record that is bad in
  // itself and is reported by offset, and a scene whose records are well formed but do not make it
  // complete, reported without one. The length past the end is 00 00 01 00, or 256, with only two
  // bytes after it. A single 0 at the end of a scene's text is accepted, while one inside it is
  // refused.
  const Case cases[] = {
      {"the header alone", File().bytes(), unsupported},
      {"a fifth byte not 0", Bytes{'S', 'S', 'I', '*', 1, 0}, unsupported},
      {"short", Bytes{'S', 'S', 'I'}, unsupported},
      {"only padding", File().raw(std::string_view("\0\0\0", 3)).bytes(), unsupported},
      {"a scene before the table", File().full_scene(1).bytes(), at(5)},
      {"a length past the end",
       File().categories().raw(std::string_view("\0#\0\0\1\0\0\1", 8)).bytes(), at(after_table)},
      {"a stray byte", File().categories().raw(std::string_view("\0x", 2)).bytes(),
       at(after_table)},
      {"a length below 4",
       File().categories().raw(std::string_view("\0#\0\0\0\3\0\1\0", 9)).bytes(), at(after_table)},
      {"a table without its last 0", File().record(0, 0, "Cast").bytes(), at(5)},
      {"an empty category name",
       File().record(0, 0, std::string_view("Cast\0\0Props\0", 12)).bytes(), at(5)},
      {"a second table", File().categories().categories().bytes(), at(after_table)},
      {"type 4", File().categories().record(4, 1, "x").bytes(), at(after_table)},
      {"one TAB only", File().categories().scene(1, "x\tINT. DOCK").eighths(1, 4).bytes(),
       at(after_table)},
      {"a blank number", File().categories().scene(1, "x\t \tINT. DOCK").eighths(1, 4).bytes(),
       at(after_table)},
      {"a 0 inside the text",
       File().categories().scene(1, std::string_view("\t1\tINT.\0DOCK", 12)).bytes(),
       at(after_table)},
      {"a trailing 0 in the text",
       File().categories().scene(1, std::string_view("\t1\tINT. DOCK\0", 13)).eighths(1, 4).bytes(),
       "read"},
      {"two headings", File().categories().full_scene(1).scene(1, "\t2\tEXT. PIER").bytes(),
       at(after_scene)},
      {"two eighths records", File().categories().full_scene(1).eighths(1, 2).bytes(),
       at(after_scene)},
      {"eighths 0", File().categories().scene(1, "\t1\tINT. DOCK").eighths(1, 0).bytes(),
       incomplete},
      {"a cast entry without a heading",
       File().categories().full_scene(1).entry(2, 0, "Nora").bytes(), incomplete},
      {"a category past the table", File().categories().full_scene(1).entry(1, 4, "x").bytes(),
       at(after_scene)},
      {"an empty entry", File().categories().full_scene(1).entry(1, 0, "").bytes(),
       at(after_scene)},
      {"an ignored category still needs valid text",
       File().categories().full_scene(1).entry(1, 2, std::string_view("a\0b", 3)).bytes(),
       at(after_scene)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.bytes), c.outcome) << c.what;
  }
}

// Two strips have position 0 here, one on day 1 and one without a day, so a position has to be
// unique only within its day or among the strips that have none.
constexpr std::string_view good_metadata =
    R"({"synopses":{"1":"She waits."},"cast_numbers":{"Nora":1},"days":[{"number":1,"date":"2026-07-01"}],)"
    R"("strips":[{"day":1,"position":0,"kind":{"Scene":1}},{"day":1,"position":1,"kind":"DayBreak"},)"
    R"({"position":0,"kind":{"Banner":{"label":"Lunch"}}}]})";

TEST(ExchangeFile, ReadsAndChecksTheRoundTripMetadata) {
  // Supplies scene 1 and the cast name "Nora", which the metadata must refer to; "Eli" or scene 9
  // fails for that reason. The plain auto return type copies the bytes out of the temporary
  // builder before it is destroyed.
  const auto with = [](std::string_view json) {
    return File().categories().full_scene(1).entry(1, 0, "Nora").metadata(1, json).bytes();
  };
  const auto read = parse(with(good_metadata));
  ASSERT_TRUE(read) << to_string(read.error());
  ASSERT_TRUE(read->metadata);
  EXPECT_EQ(read->metadata->cast_numbers.at("Nora"), 1u);
  EXPECT_EQ(read->metadata->strips.size(), 3u);

  std::string long_json(good_metadata);
  // Inserted inside the synopsis string, so the JSON stays valid while growing to 744 bytes, or
  // 992 Base64 characters in seven chunks.
  long_json.insert(long_json.find("She waits."), std::string(500, 'w'));
  const auto chunked = parse(with(long_json));
  ASSERT_TRUE(chunked) << to_string(chunked.error()) << " (several chunks, the last padded)";

  const std::string invalid = "The schedule's private round-trip fields are invalid or incomplete.";
  struct Case {
    std::string_view what;
    Bytes bytes;
  };
  const std::string chunk0 = "SB1:0:" + kelvo::text::encode_base64(good_metadata).substr(0, 160);
  const Case cases[] = {
      {"an unknown cast name",
       with(R"({"synopses":{},"cast_numbers":{"Eli":1},"days":[],"strips":[]})")},
      {"cast number 0", with(R"({"synopses":{},"cast_numbers":{"Nora":0},"days":[],"strips":[]})")},
      {"a strip on a missing day",
       with(
           R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"day":2,"position":0,"kind":"DayBreak"}]})")},
      {"a synopsis of no scene",
       with(R"({"synopses":{"9":"x"},"cast_numbers":{},"days":[],"strips":[]})")},
      {"day 0",
       with(
           R"({"synopses":{},"cast_numbers":{},"days":[{"number":0,"date":"2026-07-01"}],"strips":[]})")},
      {"a blank banner",
       with(
           R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"position":0,"kind":{"Banner":{"label":" "}}}]})")},
      {"two strips in one place",
       with(
           R"({"synopses":{},"cast_numbers":{},"days":[],"strips":[{"position":0,"kind":"DayBreak"},{"position":0,"kind":"DayBreak"}]})")},
      {"not the metadata JSON", with(R"({"synopses":{}})")},
      {"chunks 0 and 2", File()
                             .categories()
                             .full_scene(1)
                             .entry(1, 3, "SB1:0:AAAA")
                             .entry(1, 3, "SB1:2:AAAA")
                             .bytes()},
      {"a repeated index",
       File().categories().full_scene(1).entry(1, 3, chunk0).entry(1, 3, "SB1:+0:AAAA").bytes()},
      {"no SB1 prefix", File().categories().full_scene(1).entry(1, 3, "SB2:0:AAAA").bytes()},
      {"a payload of 161 characters",
       File().categories().full_scene(1).entry(1, 3, "SB1:0:" + std::string(161, 'A')).bytes()},
      {"a non-Base64 payload", File().categories().full_scene(1).entry(1, 3, "SB1:0:AA-A").bytes()},
      {"padding in the middle", File()
                                    .categories()
                                    .full_scene(1)
                                    .entry(1, 3, "SB1:0:AA==")
                                    .entry(1, 3, "SB1:1:AAAA")
                                    .bytes()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.bytes), invalid) << c.what;
  }
  // Another category spelling is an ordinary category: its entries are not read.
  const Bytes other = File()
                          .categories(std::string_view("Script exchange metadata V1\0", 28))
                          .full_scene(1)
                          .entry(1, 0, "SB1:0:not base64!")
                          .bytes();
  // The name differs from the metadata category only in the case of one letter, so that match is
  // case-sensitive. Entry category 0 means this file's own first name, not the default table's
  // Cast.
  const auto plain = parse(other);
  ASSERT_TRUE(plain) << to_string(plain.error());
  EXPECT_EQ(plain->metadata, std::nullopt);
}

TEST(ExchangeFile, BoundsTheChunksAndTheFile) {
  File many = File().categories().full_scene(1);
  // The indexes run from 0 to 13,107 without a gap or repeat, and entry changes the builder in
  // place, so its returned reference can be ignored.
  for (int i = 0; i < 13'108; ++i) many.entry(1, 3, "SB1:" + std::to_string(i) + ":AAAA");
  EXPECT_EQ(outcome(many.bytes()),
            "The schedule's private round-trip fields are invalid or incomplete.");

  Bytes big = File().categories().full_scene(1).bytes();
  // Zeros after the last record are accepted as padding, and the limit is inclusive: 33,554,432
  // bytes are read, while the one byte added next is refused for size.
  big.resize(32 * 1024 * 1024, 0);
  EXPECT_EQ(outcome(big), "read") << "exactly 32 MiB, padded with 0x00 bytes";
  big.push_back(0);
  EXPECT_EQ(outcome(big), "The scheduling exchange file must be 32 MiB or smaller.");
}

}  // namespace
}  // namespace kelvo::parsers::mms_sex
