/*
 * Runs check_remote over a table of commands and compares the text of each outcome, "ok" for an
 * accepted command and the error message for a refused one. Two small helpers build the commands:
 * one varies an element's name and free JSON, the other a person's rate. The cases so reach the
 * text scan and the number bounds through whole commands, nested batches included.
 */
#include "store/live/remote_check.hpp"

#include "core/json/json.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::store::live {
namespace {

using store::testing::outcome;
using store::testing::record;

Command element_named(std::string name, std::string_view metadata = "{}") {
  return Command{command::SetElement{.id = "e1",
                                     .value = Element{.category = "Props",
                                                      .name = std::move(name),
                                                      .metadata = record<json::Value>(metadata)}}};
}

Command person_at(std::int64_t rate_cents) {
  return Command{
      command::SetPerson{.id = "pe1", .value = Person{.name = "Ann", .rate_cents = rate_cents}}};
}

TEST(RemoteCheck, RefusesWhatWouldLeaveTheProjectUnreadable) {
  const ProjectAsset asset{.sha256 = std::string(64, 'a'),
                           .mime = "image/png",
                           .filename = "a.png",
                           .width = 1,
                           .height = 1};
  struct Case {
    std::string_view name;
    Command command;
    std::string outcome;
  };
  const Case cases[] = {
      {"an ordinary edit", element_named("LAMP"), "ok"},
      // Asset and enrollment commands are the callers' to refuse.
      {"an asset declaration, also inside a batch",
       Command{command::Batch{
           .commands = {Command{command::SetAsset{.id = asset.sha256, .value = asset}}}}},
       "ok"},
      {"an enrollment edit", Command{command::SetLiveEnrollment{}}, "ok"},
      {"what validation refuses", Command{command::Batch{}}, "A command batch cannot be empty."},
      {"a NUL inside a text", element_named(std::string("LA\0MP", 5)),
       "Invalid command: Command texts cannot contain the NUL character (U+0000)."},
      {"a NUL inside a key of free JSON", element_named("LAMP", R"({"a\u0000":1})"),
       "Invalid command: Command texts cannot contain the NUL character (U+0000)."},
      {"malformed UTF-8", element_named("LA\xffMP"),
       "Invalid command: Command texts must be valid UTF-8."},
      {"an escaped backslash before u0000 is no NUL", element_named("a\\u0000"), "ok"},
      {"the largest integer the interface holds",
       element_named("LAMP", R"({"n":9007199254740991})"), "ok"},
      {"one past it in free JSON", element_named("LAMP", R"({"n":9007199254740992})"),
       "Project JSON exceeds the supported JavaScript integer range."},
      {"one below its negative", element_named("LAMP", R"({"n":[-9007199254740992]})"),
       "Project JSON exceeds the supported JavaScript integer range."},
      {"a rate at the bound", person_at(9'007'199'254'740'991), "ok"},
      {"a rate of 2^53", person_at(9'007'199'254'740'992),
       "The rate exceeds the supported JavaScript integer range."},
      {"a rate of 2^53 deep in a batch",
       Command{command::Batch{
           .commands = {element_named("LAMP"),
                        Command{command::Batch{.commands = {person_at(9'007'199'254'740'992)}}}}}},
       "The rate exceeds the supported JavaScript integer range."},
  };
  // A failed EXPECT_EQ lets the loop go on, and the case name in its message tells which command
  // it was.
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(check_remote(c.command)), c.outcome) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::store::live
