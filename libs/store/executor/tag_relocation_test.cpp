/*
 * Calls relocate_tags with an old and a new block list and checks which tag rows change. Two tags
 * in s1 and a twin in s2 show that a moved span touches neither the tag without a span nor the
 * other scene. Each case ends by writing the returned commands back, so the next one starts from
 * the same tags.
 */
#include "store/executor/tag_relocation.hpp"

#include "store/rows/script.hpp"
#include "store/testing/project_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::store::executor::mutation {
namespace {

using testing::outcome;
using testing::record;

// "lamp" is characters 16 to 20 of the first block.
constexpr std::string_view old_blocks = R"([{"kind":"Action","text":"Mara lights the lamp."},)"
                                        R"({"kind":"Dialogue","text":"Where is the lamp?"}])";

// `end` is one past the last character: l is at 16 and p at 19.
const Tag spanned{
    .span = ScriptSpan{.block = 0, .start = 16, .end = 20}, .quantity = 2, .notes = "brass"};
const Tag whole_scene{.span = std::nullopt, .quantity = 1, .notes = "all scene"};

struct TagRelocation : testing::ProjectRows {
  TagRelocation() {
    put_scene("s1", scene("1", "Main", old_blocks));
    // Same text and same tag as s1, so a relocation that did not filter by scene would rewrite
    // this one too.
    put_scene("s2", scene("2", "Main", old_blocks));
    for (const std::string_view id : {"e1", "e2"}) {
      const Element element{.category = "Props", .name = std::string(id), .metadata = {}};
      testing::expect_ok(rows::script::element_rows().put(c(), p, id, std::optional{element}), id);
    }
    tag("s1", "e1", spanned);
    tag("s1", "e2", whole_scene);
    tag("s2", "e1", spanned);
  }
  void tag(std::string_view scene_id, std::string_view element_id, const Tag& value) {
    testing::expect_ok(rows::script::set_tag(c(), p, scene_id, element_id, std::nullopt, value),
                       element_id);
  }
  // Empty for a tag with no row; a failed read is empty too but fails the test.
  std::optional<Tag> stored(std::string_view scene_id, std::string_view element_id) {
    auto read = rows::script::tag(c(), p, scene_id, element_id);
    EXPECT_TRUE(read) << outcome(read);
    return read.value_or(std::nullopt);
  }
};

TEST_F(TagRelocation, SpansFollowTheirWordsOrAreClearedKeepingTheTag) {
  struct Case {
    std::string_view what;
    std::string_view new_blocks;
    std::optional<ScriptSpan> span;  // of e1 in s1 afterwards
    bool rewritten;
  };
  // An inserted block moves the span from block 0 to 1 and leaves 16 to 20 as they are. When the
  // word is gone or its place is ambiguous the span is cleared, while quantity and notes must
  // survive.
  const Case cases[] = {
      {"only a later block changes",
       R"([{"kind":"Action","text":"Mara lights the lamp."},{"kind":"Dialogue","text":"Where?"}])",
       ScriptSpan{0, 16, 20}, false},
      {"a block is inserted before the tagged one",
       R"([{"kind":"Action","text":"Night falls."},{"kind":"Action","text":"Mara lights the lamp."},)"
       R"({"kind":"Dialogue","text":"Where is the lamp?"}])",
       ScriptSpan{1, 16, 20}, true},
      {"the tagged words are gone", R"([{"kind":"Action","text":"Mara lights the candle."}])",
       std::nullopt, true},
      {"the tagged words now occur twice",
       R"([{"kind":"Action","text":"Mara lights the lamp again."},)"
       R"({"kind":"Action","text":"The lamp flickers."}])",
       std::nullopt, true},
  };
  // The blocks go in as arguments; the scene row keeps its old text throughout.
  const auto before = record<std::vector<ScriptBlock>>(old_blocks);
  for (const Case& k : cases) {
    const auto after = record<std::vector<ScriptBlock>>(k.new_blocks);
    auto restores = relocate_tags(c(), "s1", before, after);
    ASSERT_TRUE(restores) << k.what << ": " << outcome(restores);
    EXPECT_EQ(stored("s1", "e1"), (Tag{.span = k.span, .quantity = 2, .notes = "brass"})) << k.what;
    EXPECT_EQ(stored("s1", "e2"), whole_scene) << k.what;
    EXPECT_EQ(stored("s2", "e1"), spanned) << k.what;
    std::vector<Command> expected;
    if (k.rewritten) {
      expected.emplace_back(
          command::TagElement{.scene_id = "s1", .element_id = "e1", .value = spanned});
    }
    // An unmoved span must give no command at all, not one that restores the same value.
    EXPECT_EQ(*restores, expected) << k.what;
    for (const Command& restore : *restores) {
      const auto& back = std::get<command::TagElement>(restore);
      tag(back.scene_id, back.element_id, *back.value);
    }
    EXPECT_EQ(stored("s1", "e1"), spanned) << "undo of " << k.what;
  }
}

}  // namespace
}  // namespace kelvo::store::executor::mutation
