/*
 * Pins the texts that store errors produce. A table of errors goes through to_string and must
 * match word for word, a second test walks the two Refusal enumerations by index to compare their
 * names and sentences, and a few values go through debug_string to fix the form used in logs. No
 * database is opened, since errors are plain values. A wording changed in the store, or in a
 * module whose sentence is quoted here, has to be changed in the table as well.
 */
#include "store/error.hpp"

#include "core/validation/refusal.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string_view>

namespace kelvo::store {
namespace {

TEST(StoreErrorText, ShowsTheExactSentenceOfEachKind) {
  struct Case {
    Error error;
    std::string_view text;
  };
  // Each first member converts through Error's implicit constructor, so payloads and wrapped
  // errors stand side by side. Some entries are edge values: a negative version keeps its sign,
  // and an empty id leaves the spaces on both sides of it in the sentence.
  const Case cases[] = {
      {Error::SchemaVersion{13}, "Unsupported project schema version 13."},
      {Error::SchemaVersion{0}, "Unsupported project schema version 0."},
      {Error::SchemaVersion{-4}, "Unsupported project schema version -4."},
      {Error::ReadOnlyUpgrade{11},
       "Project schema version 11 requires an update. Open the project once with write access, "
       "then try again in read-only mode."},
      {Error::ProjectCount{}, "Expected exactly one project in the bundle."},
      {Error::BlankTitle{}, "Project title cannot be blank."},
      {Error::BusyCheckpoint{},
       "Could not checkpoint the project while another connection was active."},
      // the integrity text is appended unchanged, with no full stop after it
      {Error::InvalidBackup{"*** in database main ***\nPage 5 is never used"},
       "The pre-migration backup failed SQLite integrity checking: *** in database main ***\n"
       "Page 5 is never used"},
      {Error::SnapshotName{}, "Expected a plain snapshot filename."},
      {Error::Missing{"Strip", "s1"}, "Strip s1 could not be found."},
      {Error::Missing{"Asset", ""}, "Asset  could not be found."},
      {Error::LinkedCallSheetId{"el-7"}, "The call sheet still references el-7."},
      {Refusal::BundleReadOnly, "Invalid command: This bundle is open read-only."},
      // another module's sentence, shown after the same prefix
      {Error::InvalidCommand{"No rain cover scene fits this day."},
       "Invalid command: No rain cover scene fits this day."},
      {Error::DuplicateCallSheetId{}, "The new call sheet ID is already in use."},
      {Error::StripPosition{}, "The destination strip position is outside the schedule."},
      {Error::TagRange{}, "The script tag lies outside its scene text."},
      // wrapped errors show their own text and nothing else
      {ValidationError{"Expected a nonempty identifier."}, "Expected a nonempty identifier."},
      {sqlite::Error{19, "UNIQUE constraint failed: scenes.id"},
       "UNIQUE constraint failed: scenes.id"},
      {json::Error{"missing field `title`", 1, 9}, "missing field `title` at line 1 column 9"},
      {range_error(), "Budget calculation exceeds the supported currency range."},
      {reference_error(ReferenceKind::Fringe, "x"),
       "Budget references a missing or incompatible fringe: x."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_string(c.error), c.text) << debug_string(c.error);
  }
}

// A kind whose list entry lost its sentence, or repeats another's, would
// show the user the wrong refusal. Core's list and the store's share no
// sentence either: each is typed once.
TEST(StoreRefusal, EachKindHasItsOwnNameAndFullSentence) {
  // Lives outside the lambda so that it spans both calls below: a store sentence that also occurs
  // in core's list fails on the second call. Names are collected per call, so the two enumerations
  // may share a name.
  std::set<std::string_view> sentences;
  const auto check = [&sentences]<class Kind>(std::size_t count) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < count; ++i) {
      // The index is cast straight to the enumeration, which relies on its values running from 0
      // to count - 1 without gaps.
      const auto refusal = static_cast<Kind>(i);
      const std::string_view sentence = to_string(refusal);
      EXPECT_TRUE(names.insert(name(refusal)).second) << name(refusal);
      EXPECT_TRUE(sentences.insert(sentence).second) << name(refusal) << ": " << sentence;
      EXPECT_TRUE(sentence.ends_with('.')) << name(refusal) << ": " << sentence;
    }
  };
  check.operator()<Refusal>(refusal_count);
  check.operator()<kelvo::Refusal>(kelvo::refusal_count);
}

TEST(StoreErrorDebug, NamesTheKindAndItsFields) {
  EXPECT_EQ(debug_string(Error::Missing{"Asset", "a1"}),
            R"(Missing { record: "Asset", id: "a1" })");
  // A payload with one plain value is printed in parentheses, without the field name that Missing
  // shows.
  EXPECT_EQ(debug_string(Error::SchemaVersion{13}), "SchemaVersion(13)");
  EXPECT_EQ(debug_string(Error{duplicate_error()}), "Budget(Duplicate)");
  EXPECT_EQ(debug_string(Error{Refusal::BundleReadOnly}), "Refused(BundleReadOnly)");
}

}  // namespace
}  // namespace kelvo::store
