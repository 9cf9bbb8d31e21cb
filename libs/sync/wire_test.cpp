#include "core/json/json.hpp"
#include "sync/bootstrap.hpp"
#include "sync/operation.hpp"
#include "sync/sync_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::sync {
namespace {

const std::string removal = R"({"SetElement":{"id":"e1","value":null}})";

Operation operation(std::uint64_t lamport, Command command) {
  return Operation{.client_id = "c1",
                   .lamport = lamport,
                   .kind = OperationKind::Apply,
                   .history_target = std::nullopt,
                   .command = std::move(command)};
}

template <class T>
std::string read_outcome(std::string_view text) {
  auto read = json::from_text<T>(text);
  return read ? "ok" : json::to_string(read.error());
}

TEST(OperationJson, ReadsAndWritesTheOneForm) {
  struct Case {
    std::string_view name;
    std::string input;
    std::string outcome;  // "ok", or the refusal
    std::string written;  // the text written back after a read
  };
  const std::string plain =
      R"({"client_id":"c1","lamport":3,"kind":"apply","command":)" + removal + "}";
  const Case cases[] = {
      {"plain", plain, "ok", plain},
      {"keys in any order",
       R"({"command":)" + removal + R"(,"kind":"apply","lamport":3,"client_id":"c1"})", "ok",
       plain},
      {"null target reads as none",
       R"({"client_id":"c1","lamport":3,"kind":"apply","history_target":null,"command":)" +
           removal + "}",
       "ok", plain},
      {"target kept",
       R"({"client_id":"c1","lamport":3,"kind":"undo","history_target":2,"command":)" + removal +
           "}",
       "ok",
       R"({"client_id":"c1","lamport":3,"kind":"undo","history_target":2,"command":)" + removal +
           "}"},
      {"unknown key refused",
       R"({"client_id":"c1","lamport":3,"kind":"apply","extra":1,"command":)" + removal + "}",
       "unknown field `extra`, expected one of `client_id`, `lamport`, `kind`, "
       "`history_target`, `command` at line 1 column 52",
       ""},
      {"capital kind refused",
       R"({"client_id":"c1","lamport":3,"kind":"Apply","command":)" + removal + "}",
       "unknown variant `Apply`, expected one of `apply`, `undo`, `redo` at line 1 column 44", ""},
      {"key twice refused",
       R"({"client_id":"c1","client_id":"c2","lamport":3,"kind":"apply","command":)" + removal +
           "}",
       "duplicate field `client_id` at line 1 column 29", ""},
      {"missing command refused", R"({"client_id":"c1","lamport":3,"kind":"redo"})",
       "missing field `command` at line 1 column 44", ""},
      {"negative time refused",
       R"({"client_id":"c1","lamport":-1,"kind":"apply","command":)" + removal + "}",
       "invalid value: integer `-1`, expected u64 at line 1 column 30", ""},
      {"not an object", R"("operation")",
       "invalid type: string \"operation\", expected struct Operation at line 1 column 11", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = json::from_text<Operation>(c.input);
    ASSERT_EQ(read ? "ok" : json::to_string(read.error()), c.outcome);
    if (read) {
      EXPECT_EQ(json::to_text(*read), c.written);
    }
  }
}

TEST(OperationKindJson, IsABareLowercaseString) {
  EXPECT_EQ(
      json::to_text(std::vector{OperationKind::Apply, OperationKind::Undo, OperationKind::Redo}),
      R"(["apply","undo","redo"])");
  EXPECT_EQ(read_outcome<OperationKind>(R"("Redo")"),
            "unknown variant `Redo`, expected one of `apply`, `undo`, `redo` at line 1 column 6");
}

TEST(SyncRequestJson, WritesEveryKeyInOrderWithMapsAscending) {
  const SyncRequest empty{.project_id = "p1",
                          .client_id = "c1",
                          .operations = {},
                          .known = {{"zed", 9}, {"Alpha", 2}, {"alpha", 4}},
                          .assets = {}};
  EXPECT_EQ(json::to_text(empty), R"({"project_id":"p1","client_id":"c1","operations":[],)"
                                  R"("known":{"Alpha":2,"alpha":4,"zed":9},"assets":{}})");
  SyncRequest one = empty;
  one.known.clear();
  one.operations.push_back(operation(1, json::from_text<Command>(removal).value()));
  EXPECT_EQ(json::to_text(one),
            R"({"project_id":"p1","client_id":"c1","operations":[{"client_id":"c1","lamport":1,)"
            R"("kind":"apply","command":)" +
                removal + R"(}],"known":{},"assets":{}})");
}

TEST(SyncResponseJson, DefaultsWhatIsMissingAndSkipsUnknownKeys) {
  struct Case {
    std::string_view name;
    std::string_view input;
    std::string outcome;
  };
  const Case cases[] = {
      {"only operations", R"({"operations":[]})", "ok"},
      {"unknown key", R"({"operations":[],"cursor":{"a":[1,2]}})", "ok"},
      {"no operations", R"({"has_more":true})", "missing field `operations` at line 1 column 17"},
      {"key twice", R"({"operations":[],"operations":[]})",
       "duplicate field `operations` at line 1 column 29"},
      {"wrong type", R"({"operations":[],"has_more":"yes"})",
       "invalid type: string \"yes\", expected a boolean at line 1 column 33"},
      {"an unknown key inside an operation refuses the page",
       R"({"operations":[{"client_id":"c","lamport":1,"kind":"apply","command":{"Batch":[]},)"
       R"("x":0}]})",
       "unknown field `x`, expected one of `client_id`, `lamport`, `kind`, `history_target`, "
       "`command` at line 1 column 85"},
      {"not an object", "[]",
       "invalid length 0, expected struct SyncResponse with 4 elements at "
       "line 1 column 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_outcome<SyncResponse>(c.input), c.outcome) << c.name;
  }
  EXPECT_EQ(json::from_text<SyncResponse>(R"({"operations":[],"extra":1})"), SyncResponse{});
  const auto full = json::from_text<SyncResponse>(
      R"({"receipts":[{"shoot_day_id":"d1","recipient_id":"pe1","publication_version":2,)"
      R"("confirmed_at":"2025-03-14 10:00:00.0 +00:00:00","note":"x"}],"assets":{"a":"QQ=="},)"
      R"("has_more":true,"operations":[]})");
  ASSERT_TRUE(full) << json::to_string(full.error());
  EXPECT_TRUE(full->has_more);
  EXPECT_EQ(full->assets, (InlineAssets{{"a", "QQ=="}}));
  ASSERT_EQ(full->receipts.size(), 1U);
  EXPECT_EQ(full->receipts[0].recipient_id, "pe1");
}

TEST(ConfirmationReceiptJson, RequiresAllFourKeys) {
  EXPECT_EQ(read_outcome<ConfirmationReceipt>(
                R"({"shoot_day_id":"d1","recipient_id":"pe1","publication_version":2})"),
            "missing field `confirmed_at` at line 1 column 66");
  EXPECT_EQ(read_outcome<ConfirmationReceipt>(
                R"({"shoot_day_id":"d1","recipient_id":"pe1","publication_version":4294967296,)"
                R"("confirmed_at":"2025-03-14 10:00:00.0 +00:00:00"})"),
            "invalid value: integer `4294967296`, expected u32 at line 1 column 74");
  EXPECT_EQ(read_outcome<ConfirmationReceipt>("1"),
            "invalid type: integer `1`, expected struct ConfirmationReceipt at line 1 column 1");
}

TEST(ConfirmationReceipt, EqualWhenTheSameInstantAtAnyOffset) {
  const auto at = [](std::string_view text) { return parse_offset_date_time(text).value(); };
  const ConfirmationReceipt base{.shoot_day_id = "d1",
                                 .recipient_id = "pe1",
                                 .publication_version = 2,
                                 .confirmed_at = at("2025-03-14 10:00:00.0 +00:00:00")};
  ConfirmationReceipt same_instant = base;
  same_instant.confirmed_at = at("2025-03-14 12:00:00.0 +02:00:00");
  ConfirmationReceipt later = base;
  later.confirmed_at = at("2025-03-14 12:00:00.0 +00:00:00");
  ConfirmationReceipt other_version = base;
  other_version.publication_version = 3;
  EXPECT_EQ(base, same_instant);
  EXPECT_NE(base, later);
  EXPECT_NE(base, other_version);
  const std::vector<ConfirmationReceipt> list = {later, same_instant};
  EXPECT_TRUE(contains(list, base));
  EXPECT_FALSE(contains(list, other_version));
  EXPECT_FALSE(contains({}, base));
}

TEST(BootstrapJson, ReadsWithoutAssetsAndAlwaysWritesBoth) {
  const std::string snapshot = json::to_text(ProjectSnapshot{});
  const auto read = json::from_text<Bootstrap>(R"({"extra":[1],"snapshot":)" + snapshot + "}");
  ASSERT_TRUE(read) << json::to_string(read.error());
  EXPECT_EQ(*read, Bootstrap{});
  EXPECT_EQ(json::to_text(*read), R"({"snapshot":)" + snapshot + R"(,"assets":{}})");
  EXPECT_EQ(read_outcome<Bootstrap>(R"({"assets":{}})"),
            "missing field `snapshot` at line 1 column 13");
  EXPECT_EQ(read_outcome<Bootstrap>("null"),
            "invalid type: null, expected struct Bootstrap at line 1 column 4");
}

ProjectAsset asset(std::string_view filename) {
  return ProjectAsset{
      .sha256 = std::string(64, 'a'), .mime = "image/png", .filename = std::string(filename)};
}

Command upsert(std::string_view id, std::string_view filename) {
  return command::SetAsset{.id = std::string(id), .value = asset(filename)};
}

TEST(ReferencedAssets, LastDeclarationWinsAndOnlyUpsertsCount) {
  const std::string a(64, 'a');
  const std::string b(64, 'b');
  const std::vector<Operation> declared = {
      operation(1, upsert(a, "first.png")),
      operation(2, command::Batch{.commands = {upsert(a, "second.png"),
                                               command::SetAsset{.id = b, .value = std::nullopt}}}),
  };
  const DeclaredAssets found = referenced_assets(declared);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found.begin()->first, a);
  EXPECT_EQ(found.begin()->second->filename, "second.png");
  // The map views the records inside the operations.
  EXPECT_EQ(found.begin()->second,
            &*std::get<command::SetAsset>(std::get<command::Batch>(declared[1].command).commands[0])
                  .value);

  const std::vector<Operation> nested = {
      operation(1, command::Batch{.commands = {command::Batch{.commands = {upsert(b, "deep.png")}},
                                               upsert(a, "top.png")}})};
  const DeclaredAssets ordered = referenced_assets(nested);
  ASSERT_EQ(ordered.size(), 2U);
  EXPECT_EQ(ordered.begin()->second->filename, "top.png");
  EXPECT_EQ(std::next(ordered.begin())->second->filename, "deep.png");

  EXPECT_TRUE(referenced_assets({}).empty());
  const std::vector<Operation> none = {
      operation(1, json::from_text<Command>(removal).value()),
      operation(2, command::SetAsset{.id = a, .value = std::nullopt})};
  EXPECT_TRUE(referenced_assets(none).empty());
}

}  // namespace
}  // namespace kelvo::sync
