/*
 * Checks how described C++ types are read from JSON and written back. A Describe specialisation
 * lists a type's fields or variants; from_text then reads a T straight from text, while parse and
 * from_value reach it through a Value tree. The two routes word some refusals differently, and
 * those from a Value checked here carry no line or column. The interface tests add types to a
 * TypeRegistry and inspect the definitions it collects. Probe types come first, then their
 * descriptions, then the tests, since a specialisation must be declared before it is used.
 */
#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::json {
namespace {

// Probe types covering each rule of the codec, apart from the real records.

std::string main_label() { return "Main"; }
// Must accept exactly what main_label() returns: a unit left out on writing reads back as that
// default, so if the two differed the record would come back changed.
bool is_main_label(const std::string& label) { return label == "Main"; }

// id and name are required, while flag and unit are left out when they hold their defaults. In
// object form note and place behave alike; the positional form tells them apart, since note must
// be given there and place may be cut off.
struct Probe {
  std::uint32_t id = 0;
  std::string name = {};
  std::optional<std::string> note = {};   // optional: absent reads as none
  std::optional<std::string> place = {};  // optional and defaulted
  bool flag = false;
  std::string unit = {};
  friend bool operator==(const Probe&, const Probe&) = default;
};

struct Strict {
  std::string a = {};
  std::string b = {};
  friend bool operator==(const Strict&, const Strict&) = default;
};

enum class Tone : std::uint8_t { Day, Night, MagicHour };
enum class Format : std::uint8_t { FullFrame, Super35 };

// Declared with its names from one list: its own spelling, a name of its own,
// and a name with documentation.
#define KELVO_LENS_MOUNT(X) X(Pl) X(Lpl, "LPL") X(Ef, "EF", " Canon's mount.")
// Expands the same list as Describe<LensMount>, so a mount added there gains its enumerator and
// its JSON name together. The macro must stay defined until that second use.
enum class LensMount : std::uint8_t { KELVO_LENS_MOUNT(KELVO_ENUMERATOR) };

namespace mark {
struct Scene {
  std::string scene_id = {};
  friend bool operator==(const Scene&, const Scene&) = default;
};
struct Break {
  friend bool operator==(const Break&, const Break&) = default;
};
struct Banner {
  std::string label = {};
  std::optional<std::uint32_t> minutes = {};
  friend bool operator==(const Banner&, const Banner&) = default;
};
struct Source {
  std::string label = {};
  friend bool operator==(const Source&, const Source&) = default;
};
}  // namespace mark

using Mark = std::variant<mark::Scene, mark::Break, mark::Banner, mark::Source>;

// An enumeration that holds lists of itself.
struct Node;
namespace node {
struct Leaf {
  std::string name = {};
  friend bool operator==(const Leaf&, const Leaf&) = default;
};
struct Group {
  std::vector<Node> children;  // no initialiser: Node is incomplete here
  friend bool operator==(const Group&, const Group&) = default;
};
}  // namespace node

// A named struct and not an alias, because Group needs a forward-declared name for its list and an
// alias cannot refer to itself. The inherited constructors let a Leaf or Group convert straight to
// a Node.
struct Node : std::variant<node::Leaf, node::Group> {
  using variant_type = std::variant<node::Leaf, node::Group>;
  using variant_type::variant_type;
};

struct Tally {
  std::set<std::uint32_t> days = {};
  std::optional<std::int64_t> total = {};
  friend bool operator==(const Tally&, const Tally&) = default;
};

struct Holder {
  Mark mark = {};
  std::map<std::string, std::uint32_t> counts = {};
  Keyed<Tone> tones = {};
  Value extra = {};
  friend bool operator==(const Holder&, const Holder&) = default;
};

}  // namespace

// Describe can be specialised in the namespace that encloses it but not inside the unnamed one, so
// the unnamed namespace is closed above and reopened for the tests.
template <>
struct Describe<Probe> {
  static constexpr std::string_view name = "Probe";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr std::string_view doc = " A probe.";
  // This order is used for writing, for positional elements and for the interface's properties.
  // with_default() alone gives the type's empty value, such as false or none; with an argument it
  // calls that function. The text given to omit_if is recorded as omit_when and need not match the
  // C++ name: is_main_label appears as `is_main_unit`.
  static constexpr auto fields = std::tuple{
      field("id", &Probe::id),
      field("name", &Probe::name),
      field("note", &Probe::note),
      field("place", &Probe::place).with_default(),
      field("flag", &Probe::flag).with_default().omit_if<&is_false>("is_false"),
      field("unit", &Probe::unit)
          .with_default(&main_label)
          .omit_if<&is_main_label>("is_main_unit")
          .documented(" The unit."),
  };
};

template <>
struct Describe<Strict> {
  static constexpr std::string_view name = "Strict";
  static constexpr std::string_view module = "kelvo_core::test";
  // Without this flag an unknown key is read past together with its value, as Probe does.
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{field("a", &Strict::a), field("b", &Strict::b)};
};

template <>
struct Describe<Tone> {
  static constexpr std::string_view name = "Tone";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr std::array variants{EnumName{Tone::Day, "Day"}, EnumName{Tone::Night, "Night"},
                                       EnumName{Tone::MagicHour, "MagicHour"}};
};

template <>
struct Describe<Format> {
  static constexpr std::string_view name = "Format";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr std::array variants{EnumName{Format::FullFrame, "full_frame"},
                                       EnumName{Format::Super35, "super_35"}};
  // Accepted on reading only: `"super-35"` becomes Super35 and is written as `"super_35"`. These
  // spellings also appear among the expected names when a variant is unknown.
  static constexpr std::array aliases{EnumName{Format::Super35, "super-35"},
                                      EnumName{Format::FullFrame, "full-frame"}};
};

template <>
struct Describe<LensMount> {
  static constexpr std::string_view name = "LensMount";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr auto variants = KELVO_ENUM_NAMES(LensMount, KELVO_LENS_MOUNT);
};
#undef KELVO_LENS_MOUNT

template <>
struct Describe<mark::Scene> {
  static constexpr auto fields = std::tuple{field("scene_id", &mark::Scene::scene_id)};
};

template <>
struct Describe<mark::Banner> {
  static constexpr auto fields = std::tuple{
      field("label", &mark::Banner::label),
      field("minutes", &mark::Banner::minutes).with_default(),
  };
};

template <>
struct Describe<Mark> {
  static constexpr std::string_view name = "Mark";
  static constexpr std::string_view module = "kelvo_core::test";
  // Errors list the names in this order. struct_variant takes its fields from the payload's own
  // Describe, while newtype_variant reaches one member by pointer, so Source is `{"Source":"2A"}`
  // with no inner object and needs no Describe.
  static constexpr auto variants = std::tuple{
      struct_variant<mark::Scene>("Scene"),
      unit_variant<mark::Break>("Break"),
      struct_variant<mark::Banner>("Banner"),
      newtype_variant("Source", &mark::Source::label),
  };
};

template <>
struct Describe<node::Leaf> {
  static constexpr auto fields = std::tuple{field("name", &node::Leaf::name)};
};

template <>
struct Describe<Node> {
  static constexpr std::string_view name = "Node";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr auto variants = std::tuple{
      struct_variant<node::Leaf>("Leaf"),
      newtype_variant("Group", &node::Group::children),
  };
};

template <>
struct Describe<Tally> {
  static constexpr std::string_view name = "Tally";
  static constexpr std::string_view module = "kelvo_core::test";
  // total has no with_default(), yet an absent key still reads as none because the member is
  // optional. Its codec writes a plain JSON number and describes it to the interface as f64.
  static constexpr auto fields = std::tuple{
      field("days", &Tally::days).with_default(),
      field("total", &Tally::total).with_codec<PlainNumberCodec<std::optional<std::int64_t>>>(),
  };
};

template <>
struct Describe<Holder> {
  static constexpr std::string_view name = "Holder";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr auto fields = std::tuple{
      field("mark", &Holder::mark),
      field("counts", &Holder::counts),
      field("tones", &Holder::tones),
      field("extra", &Holder::extra),
  };
};

namespace {

// Returns a fixed sentence when the read succeeds, so a test that expected a refusal fails with a
// readable mismatch instead of asking a successful result for its error.
template <class T>
std::string text_error(std::string_view text) {
  const auto read = from_text<T>(text);
  return read ? "read without error" : to_string(read.error());
}

// Parses to a Value first, so the refusal comes from from_value. A fixture that does not parse
// gets its own prefix and cannot pass for a typed refusal.
template <class T>
std::string value_error(std::string_view text) {
  const auto parsed = parse(text);
  if (!parsed) return "unparsable fixture: " + to_string(parsed.error());
  const auto read = from_value<T>(*parsed);
  return read ? "read without error" : to_string(read.error());
}

// Reads `text` as T, writes it back, and returns the written text.
template <class T>
std::string round_trip(std::string_view text) {
  const auto read = from_text<T>(text);
  if (!read) return "error: " + to_string(read.error());
  return to_text(*read);
}

TEST(RecordCodec, WritesDeclarationOrderWithOmissionsAndNulls) {
  // The codec's default for unit applies on reading, not to a Probe built in C++, so "Main" is set
  // by hand to have the field omitted. The absent note and place have no omit_if and are written
  // as null.
  const Probe plain{.id = 7, .name = "a", .unit = "Main"};
  EXPECT_EQ(to_text(plain), R"({"id":7,"name":"a","note":null,"place":null})");
  const Probe full{.id = 1, .name = "b", .note = "n", .place = "p", .flag = true, .unit = "main"};
  EXPECT_EQ(to_text(full),
            R"({"id":1,"name":"b","note":"n","place":"p","flag":true,"unit":"main"})");
}

TEST(RecordCodec, ObjectFormFillsOptionalAndDefaultedFields) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  // An unknown key is skipped with its whole nested value, and a given `"flag":false` disappears
  // on writing. 4294967295 is the largest u32; the refusal test below goes one past it.
  const Case cases[] = {
      {R"({"name":"a","id":3})", R"({"id":3,"name":"a","note":null,"place":null})"},
      {R"({"id":3,"name":"a","unknown":[1,{"x":null}],"note":"n"})",
       R"({"id":3,"name":"a","note":"n","place":null})"},
      {R"({"id":3,"name":"a","unit":"B","flag":false})",
       R"({"id":3,"name":"a","note":null,"place":null,"unit":"B"})"},
      {" {\n \"id\" : 4294967295 , \"name\" : \"\" } ",
       R"({"id":4294967295,"name":"","note":null,"place":null})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Probe>(c.text), c.written) << c.text;
}

// A list may stop early only where the remaining fields have declared defaults. `[1,"a",null]`
// leaves out place, flag and unit and is read. `[1,"a"]` also lacks note, whose optional type does
// not help here, so it is refused with length 2 at the closing bracket, column 7.
TEST(RecordCodec, PositionalFormTakesDefaultsOnlyAtTheEnd) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"([1,"a",null])", R"({"id":1,"name":"a","note":null,"place":null})"},
      {R"([1,"a",null,"p",true,"U"])",
       R"({"id":1,"name":"a","note":"p","place":"p","flag":true,"unit":"U"})"},
      {R"([1,"a"])",
       "error: invalid length 2, expected struct Probe with 6 elements at line 1 column 7"},
      {R"([])",
       "error: invalid length 0, expected struct Probe with 6 elements at line 1 column 2"},
      {R"([1,"a",null,null,false,"U",9])", "error: trailing characters at line 1 column 28"},
      {R"([1,"a",null,null,false,"U",])", "error: trailing comma at line 1 column 28"},
  };
  for (const Case& c : cases) {
    if (c.outcome.starts_with("error: ")) {
      EXPECT_EQ("error: " + text_error<Probe>(c.text), c.outcome) << c.text;
    } else {
      // The positional form is never written: the object form comes back.
      const auto read = from_text<Probe>(c.text);
      // An ASSERT because the next line dereferences read; the streamed read.error() is evaluated
      // just when the assertion fails.
      ASSERT_TRUE(read) << c.text << ": " << to_string(read.error());
      EXPECT_EQ(from_text<Probe>(to_text(*read)), read) << c.text;
    }
  }
  EXPECT_EQ(round_trip<Probe>(R"([1,"a",null])"),
            R"({"id":1,"name":"a","note":null,"place":null})");
}

// For a refused key or value the column is that of the last character taken in. In
// `{"id":1,"id":2}` the second key ends at column 12 and is refused before its value is read. A
// sequence is refused before its bracket is taken, so `["a"]` for name is placed at the colon,
// column 15.
TEST(RecordCodec, TextRefusalsNameTheFaultAndItsPlace) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  // A number with a fraction or exponent counts as floating point even when it is whole: `1e2` is
  // reported as `100.0` and refused for u32. A default covers an absent key, not null, so
  // `"unit":null` is refused.
  const Case cases[] = {
      {R"({"id":1})", "missing field `name` at line 1 column 8"},
      {R"({"name":"a"})", "missing field `id` at line 1 column 12"},
      {R"({"id":1,"id":2})", "duplicate field `id` at line 1 column 12"},
      {R"({"id":1,"name":"a","name":"a"})", "duplicate field `name` at line 1 column 25"},
      {R"({"id":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 8"},
      {R"({"id":4294967296})",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 16"},
      {R"({"id":1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 9"},
      {R"({"id":1.0})", "invalid type: floating point `1.0`, expected u32 at line 1 column 9"},
      {R"({"id":1e2})", "invalid type: floating point `100.0`, expected u32 at line 1 column 9"},
      {R"({"id":"x"})", "invalid type: string \"x\", expected u32 at line 1 column 9"},
      {R"({"id":null})", "invalid type: null, expected u32 at line 1 column 10"},
      {R"({"id":1,"name":null})", "invalid type: null, expected a string at line 1 column 19"},
      {R"({"id":1,"name":"a","unit":null})",
       "invalid type: null, expected a string at line 1 column 30"},
      {R"({"id":1,"name":"a","flag":1})",
       "invalid type: integer `1`, expected a boolean at line 1 column 27"},
      {R"({"id":1,"name":["a"]})", "invalid type: sequence, expected a string at line 1 column 15"},
      {R"("probe")", "invalid type: string \"probe\", expected struct Probe at line 1 column 7"},
      {R"(null)", "invalid type: null, expected struct Probe at line 1 column 4"},
      {R"({"id":1,"name":"a"} x)", "trailing characters at line 1 column 21"},
      {"{\n  \"id\": 1,\n  \"id\": 2\n}", "duplicate field `id` at line 3 column 6"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_error<Probe>(c.text), c.error) << c.text;
}

// A Value has no positions to report. Excess elements are worded differently too: seven for Probe
// give `invalid length 7` here, while the text reader stops at the seventh as trailing characters.
TEST(RecordCodec, ValueRefusalsCarryNoPlace) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"id":1})", "missing field `name`"},
      {R"({"id":-1,"name":"a"})", "invalid value: integer `-1`, expected u32"},
      {R"({"id":1.0,"name":"a"})", "invalid type: floating point `1.0`, expected u32"},
      {R"([1,"a"])", "invalid length 2, expected struct Probe with 6 elements"},
      {R"([1,"a",null,null,false,"U",9])", "invalid length 7, expected fewer elements in array"},
      {R"(true)", "invalid type: boolean `true`, expected struct Probe"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<Probe>(c.text), c.error) << c.text;
  // A parsed value holds each key once, its last: no duplicate refusal.
  EXPECT_EQ(value_error<Probe>(R"({"id":1,"id":2,"name":"a"})"), "read without error");
}

// A key is judged as it is met: the first input also lacks b, but the unknown `c`, ending at
// column 12, is reported first.
TEST(RecordCodec, StrictRecordRefusesUnknownKeys) {
  EXPECT_EQ(text_error<Strict>(R"({"a":"x","c":1})"),
            "unknown field `c`, expected `a` or `b` at line 1 column 12");
  EXPECT_EQ(value_error<Strict>(R"({"a":"x","b":"y","z":1})"),
            "unknown field `z`, expected `a` or `b`");
}

TEST(RecordCodec, ValueFormMatchesTextForm) {
  const Probe probe{.id = 2, .name = "n", .flag = true, .unit = "X"};
  // A Value's object keeps its keys sorted, so flag is printed first, unlike the declaration order
  // of to_text(probe). Reading it back relies on names, not on order.
  const Value tree = to_value(probe);
  EXPECT_EQ(tree.to_text(),
            R"({"flag":true,"id":2,"name":"n","note":null,"place":null,"unit":"X"})");
  EXPECT_EQ(from_value<Probe>(tree), probe);
}

// A unit variant can be read as a bare string or as an object with the variant as its one key and
// null as its value; the string is what gets written. Names must match exactly, including case and
// trailing spaces. An object with two keys is refused right after the first null, at column 11.
TEST(EnumCodec, UnitVariantsReadFromStringOrNullObject) {
  struct Case {
    std::string_view text;
    std::string_view outcome;  // written text, or the error
  };
  const Case cases[] = {
      {R"("Night")", R"("Night")"},
      {R"({"Night":null})", R"("Night")"},
      {R"( { "MagicHour" : null } )", R"("MagicHour")"},
      {R"("night")",
       "unknown variant `night`, expected one of `Day`, `Night`, `MagicHour` at line 1 column 7"},
      {R"("Day ")",
       "unknown variant `Day `, expected one of `Day`, `Night`, `MagicHour` at line 1 column 6"},
      {R"({"Night":{}})", "invalid type: map, expected unit at line 1 column 9"},
      {R"({"Night":1})", "invalid type: integer `1`, expected unit at line 1 column 10"},
      {R"({"Day":null,"Night":null})", "expected value at line 1 column 11"},
      {R"({})", "expected value at line 1 column 2"},
      {R"({1:null})", "invalid type: integer `1`, expected variant identifier at line 1 column 2"},
      {R"(0)", "expected value at line 1 column 1"},
  };
  for (const Case& c : cases) {
    const auto read = from_text<Tone>(c.text);
    EXPECT_EQ(read ? to_text(*read) : to_string(read.error()), c.outcome) << c.text;
  }
}

TEST(EnumCodec, AliasesReadAsTheirVariantAndAreNeverWritten) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"("super-35")", R"("super_35")"},
      {R"({"full-frame":null})", R"("full_frame")"},
      {R"("full_frame")", R"("full_frame")"},
      // Every spelling is listed, each variant's in byte order.
      {R"("Super-35")",
       "unknown variant `Super-35`, expected one of `full-frame`, `full_frame`, `super-35`, "
       "`super_35` at line 1 column 10"},
  };
  for (const Case& c : cases) {
    const auto read = from_text<Format>(c.text);
    EXPECT_EQ(read ? to_text(*read) : to_string(read.error()), c.outcome) << c.text;
    const auto parsed = parse(c.text);
    ASSERT_TRUE(parsed) << c.text;
    const auto from_parsed = from_value<Format>(*parsed);
    // Compares success alone, since the text route's message ends with a place and would not equal
    // the other.
    EXPECT_EQ(from_parsed.has_value(), read.has_value()) << c.text;
  }
}

TEST(EnumCodec, ListedEnumeratorsTakeTheNameAndDocumentationTheListGives) {
  struct Case {
    LensMount value;
    std::string_view text;
    std::string_view doc;
  };
  const Case cases[] = {
      {LensMount::Pl, R"("Pl")", ""},
      {LensMount::Lpl, R"("LPL")", ""},
      {LensMount::Ef, R"("EF")", " Canon's mount."},
  };
  TypeRegistry types;
  (void)types.add<LensMount>();
  const TypeDef* def = types.find("LensMount");
  ASSERT_NE(def, nullptr);
  // The loop indexes variants by table row, so the table must follow the enumerators' declaration
  // order, and the counts must agree before it starts.
  ASSERT_EQ(def->variants.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(to_text(c.value), c.text) << c.text;
    EXPECT_EQ(from_text<LensMount>(c.text), Result<LensMount>{c.value}) << c.text;
    EXPECT_EQ(def->variants[i].doc, c.doc) << c.text;
  }
  // A renamed enumerator's own spelling is not a name.
  EXPECT_EQ(to_string(from_text<LensMount>(R"("Lpl")").error()),
            "unknown variant `Lpl`, expected one of `Pl`, `LPL`, `EF` at line 1 column 5");
}

// For the objects with no key or two keys the text reader answers `expected value` as it reaches
// the fault. A Value is already complete, so the error can name the single-key rule.
TEST(EnumCodec, ValueFormRefusesObjectsWithoutExactlyOneKey) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({})", "invalid value: map, expected map with a single key"},
      {R"({"Day":null,"Night":null})", "invalid value: map, expected map with a single key"},
      {R"(0)", "invalid type: integer `0`, expected string or map"},
      {R"(null)", "invalid type: null, expected string or map"},
      {R"({"Night":[]})", "invalid type: sequence, expected unit"},
      {R"("Dusk")", "unknown variant `Dusk`, expected one of `Day`, `Night`, `MagicHour`"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<Tone>(c.text), c.error) << c.text;
}

// From text, a struct variant's payload may be an object or a positional list, so
// `{"Scene":["s1"]}` comes back with scene_id named. Its fields keep the record rules: Banner
// without minutes writes null. A bare string suits Break, which has no data; for Scene or Source
// it is refused, with no place when it is the whole text.
TEST(EnumCodec, DataVariantsKeepTheirShapes) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"Scene":{"scene_id":"s1"}})", R"({"Scene":{"scene_id":"s1"}})"},
      {R"({"Scene":["s1"]})", R"({"Scene":{"scene_id":"s1"}})"},
      {R"("Break")", R"("Break")"},
      {R"({"Break":null})", R"("Break")"},
      {R"({"Banner":{"label":"Lunch"}})", R"({"Banner":{"label":"Lunch","minutes":null}})"},
      {R"({"Banner":["Lunch",0]})", R"({"Banner":{"label":"Lunch","minutes":0}})"},
      {R"({"Source":"2A"})", R"({"Source":"2A"})"},
      {R"({"Source":"say \"hi\" \\"})", R"({"Source":"say \"hi\" \\"})"},
      {R"("Scene")", "invalid type: unit variant, expected struct variant"},
      {R"("Source")", "invalid type: unit variant, expected newtype variant"},
      {R"({"Scene":[]})",
       "invalid length 0, expected struct variant Mark::Scene with 1 elements at line 1 column 11"},
      {R"({"Scene":"s1"})",
       "invalid type: string \"s1\", expected struct variant Mark::Scene at line 1 column 13"},
      {R"({"Scene":{}})", "missing field `scene_id` at line 1 column 11"},
      {R"({"Source":null})", "invalid type: null, expected a string at line 1 column 14"},
      {R"({"scene":{}})",
       "unknown variant `scene`, expected one of `Scene`, `Break`, `Banner`, `Source` at line 1 "
       "column 8"},
  };
  for (const Case& c : cases) {
    const auto read = from_text<Mark>(c.text);
    EXPECT_EQ(read ? to_text(*read) : to_string(read.error()), c.outcome) << c.text;
  }
  // From a Value, the positional list that from_text accepts for a struct variant is refused.
  EXPECT_EQ(value_error<Mark>(R"({"Scene":["s1"]})"),
            "invalid type: sequence, expected struct variant");
  EXPECT_EQ(value_error<Mark>(R"("Banner")"),
            "invalid type: unit variant, expected struct variant");
}

// Read alone, this string is refused without a place. Inside a record the error gains one:
// `"Scene"` ends at column 15.
TEST(EnumCodec, BareStringForDataVariantIsPlacedByTheEnclosingRecord) {
  EXPECT_EQ(text_error<Holder>(R"({"mark":"Scene","counts":{},"tones":[],"extra":1})"),
            "invalid type: unit variant, expected struct variant at line 1 column 15");
}

TEST(EnumCodec, SelfContainingEnumerationNestsUpToTheDepthLimit) {
  EXPECT_EQ(round_trip<Node>(R"({"Group":[{"Leaf":{"name":"a"}},{"Group":[]},{"Leaf":["b"]}]})"),
            R"({"Group":[{"Leaf":{"name":"a"}},{"Group":[]},{"Leaf":{"name":"b"}}]})");
  std::string deep;
  // Each copy is ten characters and opens an object and a list. Column 640 is therefore the end of
  // the 64th copy, where the 128th bracket opens and the read is refused, long before the input's
  // million characters are used up.
  for (int i = 0; i < 100'000; ++i) deep += R"({"Group":[)";
  EXPECT_EQ(text_error<Node>(deep), "recursion limit exceeded at line 1 column 640");
  Node built = node::Leaf{"x"};
  // Each pass copies the tree so far into a new Group beside a fresh Leaf. Ten passes give 11
  // leaves and 22 nested brackets on the deepest path, well inside the depth limit.
  for (int i = 0; i < 10; ++i) built = node::Group{{built, node::Leaf{"y"}}};
  EXPECT_EQ(from_value<Node>(to_value(built)), built);
  EXPECT_EQ(from_text<Node>(to_text(built)), built);
}

// Keys sort by byte, so `B` comes before `a`, and the second `b` replaces 1 with 4. tones is a
// keyed list and not a map: both `x` entries stay, in input order.
TEST(CollectionCodec, MapsSortKeysAndKeepTheLastDuplicate) {
  const char* text =
      R"({"mark":"Break","counts":{"b":1,"a":2,"B":3,"b":4},"tones":[["x","Day"],["x","Night"]],"extra":{"z":1,"a":[1.5,-2,null]}})";
  EXPECT_EQ(
      round_trip<Holder>(text),
      R"({"mark":"Break","counts":{"B":3,"a":2,"b":4},"tones":[["x","Day"],["x","Night"]],"extra":{"a":[1.5,-2,null],"z":1}})");
}

// Values are read in the map's own entries: a key out of order or given
// again still ends with its last value, whole.
TEST(CollectionCodec, MapsReadOutOfOrderAndRepeatedKeysWhole) {
  using Nested = std::map<std::string, std::optional<std::map<std::string, std::uint32_t>>>;
  // The second `b` must not build on the first: merging the two would give `{"x":1,"y":2}` instead
  // of `{"y":2}`.
  EXPECT_EQ(round_trip<Nested>(R"({"b":{"x":1},"a":null,"b":{"y":2},"a":{"z":3},"c":{}})"),
            R"({"a":{"z":3},"b":{"y":2},"c":{}})");
  // A later null has to clear the map already read for the key.
  EXPECT_EQ(round_trip<Nested>(R"({"a":{"z":3},"a":null})"), R"({"a":null})");
}

// A pair must have exactly two elements: a single one is refused at its closing bracket, column
// 42, and a third where it starts, column 49. Leaving out extra is refused as well, although a
// Value can hold null.
TEST(CollectionCodec, KeyedEntriesArePairs) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"mark":"Break","counts":{},"tones":[["x"]],"extra":null})",
       "invalid length 1, expected a tuple of size 2 at line 1 column 42"},
      {R"({"mark":"Break","counts":{},"tones":[["x","Day","y"]],"extra":null})",
       "trailing characters at line 1 column 49"},
      {R"({"mark":"Break","counts":{},"tones":[{"x":"Day"}],"extra":null})",
       "invalid type: map, expected a tuple of size 2 at line 1 column 37"},
      {R"({"mark":"Break","counts":[],"tones":[],"extra":null})",
       "invalid type: sequence, expected a map at line 1 column 25"},
      {R"({"mark":"Break","counts":{},"tones":[]})", "missing field `extra` at line 1 column 39"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_error<Holder>(c.text), c.error) << c.text;
}

TEST(CollectionCodec, PairsOfAnyTwoTypesAreTwoElementArrays) {
  using Counted = std::pair<Tone, std::uint32_t>;
  EXPECT_EQ(to_text(Counted{Tone::MagicHour, 3}), R"(["MagicHour",3])");
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(from_text<Counted>(R"(["Night",7])"), (Result<Counted>{Counted{Tone::Night, 7}}));
  EXPECT_EQ(round_trip<Counted>(R"(["Day",0])"), R"(["Day",0])");
  EXPECT_EQ(text_error<Counted>(R"(["Day"])"),
            "invalid length 1, expected a tuple of size 2 at line 1 column 7");
}

TEST(CollectionCodec, SetsReadInAnyOrderAndWriteAscendingOnce) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  // `[9,10,1,9]` is ordered as numbers, not as text, and the repeated 9 is merged without an
  // error. An absent days reads as an empty set, but null is refused.
  const Case cases[] = {
      {R"({"days":[9,10,1,9],"total":-3})", R"({"days":[1,9,10],"total":-3})"},
      {R"({})", R"({"days":[],"total":null})"},
      {R"({"days":null,"total":0})",
       "error: invalid type: null, expected a sequence at line 1 column 12"},
      {R"({"days":[1,-1],"total":0})",
       "error: invalid value: integer `-1`, expected u32 at line 1 column 13"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Tally>(c.text), c.outcome) << c.text;
  EXPECT_EQ(to_value(Tally{.days = {3, 1}}).to_text(), R"({"days":[1,3],"total":null})");
}

TEST(InterfaceTypes, TypeOverrideAndStrictnessAreRecorded) {
  TypeRegistry types;
  (void)types.add<Tally>();
  (void)types.add<Strict>();
  const TypeDef* tally = types.find("Tally");
  // Properties follow the field order of Describe, so 0 is days and 1 is total. total shows the
  // type its codec describes, not the i64 it is stored as.
  EXPECT_EQ(tally->properties[0].type, array_of(number_type("u32")));
  EXPECT_EQ(tally->properties[1].type, nullable(number_type("f64")));
  EXPECT_TRUE(tally->properties[1].nullable);
  EXPECT_FALSE(tally->deny_unknown_fields);
  EXPECT_TRUE(types.find("Strict")->deny_unknown_fields);
}

TEST(InterfaceTypes, RecordPropertiesCarryTheirMarks) {
  TypeRegistry types;
  EXPECT_EQ(types.add<Probe>(), named_type("Probe"));
  const TypeDef* probe = types.find("Probe");
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->module, "kelvo_core::test");
  EXPECT_EQ(probe->doc, " A probe.");
  // note and place share a nullable type, but note lacks has_default, in line with the positional
  // reader's demand for it. Whole properties are compared, so a mark set where none is listed here
  // fails the test.
  const std::vector<Property> expected = {
      {.name = "id", .type = number_type("u32")},
      {.name = "name", .type = string_type()},
      {.name = "note", .type = nullable(string_type()), .nullable = true},
      {.name = "place", .type = nullable(string_type()), .nullable = true, .has_default = true},
      {.name = "flag", .type = boolean_type(), .has_default = true, .omit_when = "is_false"},
      {.name = "unit",
       .type = string_type(),
       .has_default = true,
       .omit_when = "is_main_unit",
       .doc = " The unit."},
  };
  EXPECT_EQ(probe->properties, expected);
}

TEST(InterfaceTypes, NestedNamedTypesAreRegisteredOnce) {
  TypeRegistry types;
  (void)types.add<Holder>();
  (void)types.add<Holder>();
  std::vector<std::string> names;
  for (const TypeDef& def : types.definitions()) names.push_back(def.name);
  // Holder comes ahead of the named types its fields lead to, which follow in field order. counts
  // adds no entry, as a map of strings to numbers has no name of its own, and the second add()
  // changes nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"Holder", "Mark", "Tone", "JsValue"}));
  const TypeDef* mark = types.find("Mark");
  ASSERT_NE(mark, nullptr);
  ASSERT_EQ(mark->variants.size(), 4u);
  EXPECT_EQ(mark->variants[1].shape, VariantDef::Shape::Unit);
  EXPECT_EQ(mark->variants[2].fields[1].has_default, true);
  EXPECT_EQ(mark->variants[3].content, string_type());
  EXPECT_EQ(types.find("Holder")->properties[2].type,
            array_of(tuple_of({string_type(), named_type("Tone")})));
  const TypeDef* js = types.find("JsValue");
  EXPECT_EQ(js->shape, TypeDef::Shape::Untagged);
  // JsValue contains itself here; referring to it by name is what lets the description end.
  EXPECT_EQ(js->variants[5].content, map_of(named_type("JsValue")));
}

// A field may read and write through a codec of its own, and a one-field
// record may ask for the singular in its length errors.
struct Custom {
  std::int64_t cents = 0;
  friend bool operator==(const Custom&, const Custom&) = default;
};

// A field codec supplies static write, read and describe. This one appends `!` on writing and
// reads the string unchanged, so `hey` comes back as `hey!`, which shows that the field's own
// codec did the writing. It does not change case.
struct UpperText {
  static void write(const std::string& value, Sink& sink) { sink.string(value + "!"); }
  static Status read(Deserializer& de, std::string& out) {
    return Codec<std::string>::read(de, out);
  }
  static TypeExpr describe(TypeRegistry&) { return number_type("f64"); }
};

struct Shout {
  std::string word = {};
  friend bool operator==(const Shout&, const Shout&) = default;
};

}  // namespace

template <>
struct Describe<Custom> {
  static constexpr std::string_view name = "Custom";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr auto fields =
      std::tuple{field("cents", &Custom::cents).with_codec<PlainNumberCodec<std::int64_t>>()};
};

template <>
struct Describe<Shout> {
  static constexpr std::string_view name = "Shout";
  static constexpr std::string_view module = "kelvo_core::test";
  // Turns `1 elements`, the wording Mark::Scene gets, into `1 element`.
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("word", &Shout::word).with_codec<UpperText>()};
};

namespace {

TEST(RecordCodec, FieldCodecsChangeTheFormOfOneField) {
  EXPECT_EQ(round_trip<Custom>(R"({"cents":-5})"), R"({"cents":-5})");
  EXPECT_EQ(round_trip<Shout>(R"({"word":"hey"})"), R"({"word":"hey!"})");
  EXPECT_EQ(text_error<Shout>("[]"),
            "invalid length 0, expected struct Shout with 1 element at line 1 column 2");
  TypeRegistry types;
  static_cast<void>(types.add<Custom>());
  EXPECT_EQ(types.find("Custom")->properties[0].type, number_type("f64"));
}

}  // namespace
}  // namespace kelvo::json

namespace kelvo::json {
namespace {

// Keys are ordered as numbers, so 2 comes before 10, where sorting their text would put `10`
// first.
TEST(NumberKeyedMap, DecimalKeysInNumericOrderLastRepeatWins) {
  const std::map<std::uint16_t, std::string> ids = {{10, "b"}, {2, "a"}};
  EXPECT_EQ(to_text(ids), R"({"2":"a","10":"b"})");
  struct Case {
    std::string_view json;
    std::string expected;
  };
  // 65535 is the largest u16. `65536` is understood as an integer and refused as out of range,
  // while `-1` and the twenty-digit key, which does not fit in 64 bits, are reported as strings.
  const Case cases[] = {
      {R"({"10":"b","2":"a"})", R"({"2":"a","10":"b"})"},
      {R"({"7":"a","7":"b"})", R"({"7":"b"})"},
      {R"({"65535":"x"})", R"({"65535":"x"})"},
      {R"({"65536":"x"})", "error: invalid value: integer `65536`, expected u16"},
      {R"({"-1":"x"})", "error: invalid type: string \"-1\", expected u16"},
      {R"({"":"x"})", "error: invalid type: string \"\", expected u16"},
      {R"({"99999999999999999999":"x"})",
       "error: invalid type: string \"99999999999999999999\", expected u16"},
  };
  for (const Case& c : cases) {
    const auto read = from_text<std::map<std::uint16_t, std::string>>(c.json);
    // Takes the message without its place, so one expected text serves both the text and the Value
    // route.
    const std::string outcome = read ? to_text(*read) : "error: " + read.error().message;
    EXPECT_EQ(outcome, c.expected) << c.json;
    const auto parsed = parse(c.json);
    ASSERT_TRUE(parsed) << c.json;
    const auto from_parsed = from_value<std::map<std::uint16_t, std::string>>(*parsed);
    if (c.json.find("\"7\"") ==
        std::string_view::npos) {  // a parsed object keeps one of a repeated key
      EXPECT_EQ(from_parsed ? to_text(*from_parsed) : "error: " + from_parsed.error().message,
                c.expected)
          << c.json;
    }
  }
}

}  // namespace
}  // namespace kelvo::json
