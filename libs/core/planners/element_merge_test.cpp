/*
 * Checks the merge planner's refusals, note joining and the batch it returns. Most tests start
 * from props, a project with one source and one target element, add the references under test, and
 * read the resulting commands by index. The order of the batch is therefore part of what is
 * checked, and a change to the order in which merge emits commands shows up here.
 */
#include "core/planners/element_merge.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvo::element_merge {
namespace {

Time at(std::string_view text) { return *parse_time(text); }

// The source is element 0 and the target element 1; the metadata test sets fields through those
// indexes. The categories are parameters so that the refusal test can make them differ.
ProjectSnapshot props(std::string source_category = "Props",
                      std::string target_category = "Props") {
  ProjectSnapshot s;
  s.elements = {{"src", Element{.category = std::move(source_category), .name = "Cup"}},
                {"tgt", Element{.category = std::move(target_category), .name = "Mug"}}};
  return s;
}

// The plan must hold a value, and the result refers into it, so the plan has to outlive every use
// of the members.
const command::Batch& batch_of(const std::expected<Command, MergeError>& plan) {
  return std::get<command::Batch>(*plan);
}

TEST(ElementMergeNotes, KeepsOneWhenTheOtherIsBlankOrEqual) {
  struct Case {
    std::string_view kept, folded, merged;
  };
  // Equal notes collapse to one and a blank side adds no line break. The last case differs only by
  // a leading space, which is enough to keep both lines.
  const Case cases[] = {{"red", "red", "red"}, {"x", "  ", "x"}, {"a", "b", "a\nb"},
                        {" \t", "b", "b"},     {"", "", ""},     {" a", "a", " a\na"}};
  for (const Case& c : cases)
    EXPECT_EQ(merge_notes(c.kept, c.folded), c.merged) << c.kept << "|" << c.folded;
}

TEST(ElementMergeChecks, RefusalsInOrder) {
  struct Case {
    std::string source_category, target_category;
    std::string_view source, target;
    std::string_view outcome;
  };
  // Each case fails one check while the later ones could fail too: with "nope" and "none" both
  // unknown, the source is the one reported. The accented pair differs because only ASCII letters
  // are folded, while the last case passes after trimming and lowering.
  const Case cases[] = {
      {"Props", "Props", "src", "src", "Choose two different elements to merge."},
      {"Props", "Props", "nope", "none", "The source element could not be found."},
      {"Props", "Props", "src", "none", "The target element could not be found."},
      {"Props", "Prop", "src", "tgt", "Only elements in the same category can be merged."},
      {"Élan", "élan", "src", "tgt", "Only elements in the same category can be merged."},
      {" Props", "props", "src", "tgt", "merged"},
  };
  for (const Case& c : cases) {
    const auto plan = merge(props(c.source_category, c.target_category), c.source, c.target);
    EXPECT_EQ(plan ? "merged" : std::string(to_string(plan.error())), c.outcome)
        << c.source_category << " / " << c.target_category;
  }
}

TEST(ElementMergePlan, TagsCombineAndTheSourceGoesLast) {
  ProjectSnapshot s = props();
  const ScriptSpan span{.block = 1, .start = 0, .end = 3};
  // In s1 both elements are tagged: 2 + 3 gives 5, the span comes from the target, and the
  // source's note stands because the target has none. In s2 the source's tag moves over unchanged.
  s.tags = {{.scene_id = "s1", .element_id = "src", .tag = {.quantity = 2, .notes = "red"}},
            {.scene_id = "s1", .element_id = "tgt", .tag = {.span = span, .quantity = 3}},
            {.scene_id = "s2", .element_id = "src", .tag = {.quantity = 1, .notes = "n"}}};
  const auto plan = merge(s, "src", "tgt");
  ASSERT_TRUE(plan);
  const auto& members = batch_of(plan).commands;
  // Two commands for each of the two source tags, then the source's deletion and the merged
  // target.
  ASSERT_EQ(members.size(), 6u);
  EXPECT_EQ(std::get<command::TagElement>(members[0]).value,
            (Tag{.span = span, .quantity = 5, .notes = "red"}));
  EXPECT_EQ(std::get<command::TagElement>(members[1]).element_id, "src");
  EXPECT_FALSE(std::get<command::TagElement>(members[1]).value);
  EXPECT_EQ(std::get<command::TagElement>(members[2]).value, (Tag{.quantity = 1, .notes = "n"}));
  EXPECT_EQ(std::get<command::SetElement>(members[4]), (command::SetElement{.id = "src"}));
  EXPECT_EQ(std::get<command::SetElement>(members[5]).id, "tgt");

  // The sum would be one past the 32-bit limit, so the whole merge is refused, although the s2 tag
  // alone would fit.
  s.tags[0].tag.quantity = 4294967295u;
  s.tags[1].tag.quantity = 1;
  EXPECT_EQ(merge(s, "src", "tgt").error(), MergeError::QuantityTooLarge);
}

TEST(ElementMergePlan, CallTimesPeopleActorNamesAndBudgetLinksMove) {
  ProjectSnapshot s = props();
  // Cast times combine: the target keeps its 07:00 call and gains the 05:30 pickup. Background
  // times do not, so the target's 09:00 entry stays as it is. The second sheet names neither
  // element and adds no command.
  s.call_sheets = {
      {"c1",
       CallSheet{.cast_calls = {{"tgt", {.call = at("07:00:00.0")}},
                                {"src", {.call = at("06:00:00.0"), .pickup = at("05:30:00.0")}}},
                 .background_calls = {{"src", {.call = at("08:00:00.0")}},
                                      {"tgt", {.call = at("09:00:00.0")}}}}},
      {"c2", CallSheet{}}};
  s.people = {{"p1", Person{.cast_element_id = "src"}}, {"p2", Person{}}};
  s.actor_names = {{"src", "Ana"}};
  BudgetLine linked{.schedule_link = schedule_link::Cast{.element_id = "src"}};
  // Listed out of order on purpose of the check below, which expects l1 first. The third line has
  // no cast link and is left alone.
  s.budget.lines = {{"l2", linked}, {"l1", linked}, {"l3", BudgetLine{}}};
  const auto plan = merge(s, "src", "tgt");
  ASSERT_TRUE(plan);
  const auto& members = batch_of(plan).commands;
  ASSERT_EQ(members.size(), 8u);  // sheet, person, 2 actor names, 2 lines, 2 elements
  const CallSheet& sheet = *std::get<command::SetCallSheet>(members[0]).value;
  EXPECT_EQ(sheet.cast_calls.size(), 1u);
  EXPECT_EQ(sheet.cast_calls.at("tgt"),
            (CastCallTimes{.call = at("07:00:00.0"), .pickup = at("05:30:00.0")}));
  EXPECT_EQ(sheet.background_calls.size(), 1u);
  EXPECT_EQ(sheet.background_calls.at("tgt").call, at("09:00:00.0"));
  EXPECT_EQ(std::get<command::SetPerson>(members[1]).value->cast_element_id, "tgt");
  EXPECT_EQ(std::get<command::SetActorName>(members[2]),
            (command::SetActorName{.id = "tgt", .value = "Ana"}));
  EXPECT_EQ(std::get<command::SetActorName>(members[3]), (command::SetActorName{.id = "src"}));
  const auto& first_line =
      std::get<budget_edit::Line>(std::get<command::EditBudget>(members[4]).edit);
  EXPECT_EQ(first_line.id, "l1");  // ascending line id
  EXPECT_EQ(first_line.value->schedule_link,
            ScheduleLink(schedule_link::Cast{.element_id = "tgt"}));

  // The target now has an actor name of its own, so the only name command left is the one that
  // clears the source's.
  s.actor_names["tgt"] = "Bo";
  const auto keeps_name = merge(s, "src", "tgt");
  EXPECT_EQ(std::ranges::count_if(
                batch_of(keeps_name).commands,
                [](const Command& c) { return std::holds_alternative<command::SetActorName>(c); }),
            1);
}

TEST(ElementMergePlan, MergedElementTakesWhatTheTargetLacks) {
  struct Case {
    std::string_view target_metadata, source_metadata, merged;
  };
  // In turn: a null target takes the source's object, a shared key keeps the target's value while
  // a new one is added, and a target stays as it is when either side is text or a list.
  const Case cases[] = {
      {"null", R"({"packed":true})", R"({"packed":true})"},
      {R"({"a":1})", R"({"a":2,"b":3})", R"({"a":1,"b":3})"},
      {R"("text")", R"({"b":3})", R"("text")"},
      {R"({"a":1})", "[1]", R"({"a":1})"},
  };
  for (const Case& c : cases) {
    ProjectSnapshot s = props();
    s.elements[0].second.metadata = *json::parse(c.source_metadata);
    // Only the source has a cast number, so the merged element is expected to take 7 while keeping
    // the target's name.
    s.elements[0].second.cast_num = 7;
    s.elements[1].second.metadata = *json::parse(c.target_metadata);
    const auto plan = merge(s, "src", "tgt");
    ASSERT_TRUE(plan);
    const auto& members = batch_of(plan).commands;
    // Nothing refers to the source here, so only its deletion and the merged target remain.
    ASSERT_EQ(members.size(), 2u);
    const Element& merged = *std::get<command::SetElement>(members[1]).value;
    EXPECT_EQ(merged.metadata.to_text(), c.merged) << c.target_metadata;
    EXPECT_EQ(merged.cast_num, 7u);
    EXPECT_EQ(merged.name, "Mug");
  }
}

}  // namespace
}  // namespace kelvo::element_merge
