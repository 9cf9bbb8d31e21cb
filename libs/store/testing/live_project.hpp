// Test support for Live: a project bundle on disk that can be attached, and
// short reads of its enrollment row and operation log.
#pragma once

#include "store/bundle/bundle.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::testing {

inline Command element(std::string_view id, std::optional<std::string_view> name) {
  std::optional<Element> value;
  if (name) value = Element{.category = "Props", .name = std::string(*name), .metadata = {}};
  return Command{command::SetElement{.id = std::string(id), .value = value}};
}

class LiveProject : public ::testing::Test {
 protected:
  LiveProject() { fresh(); }

  // Replaces the bundle with a new project "p1", for a table of cases that each need one.
  void fresh() {
    bundle_.reset();
    auto created =
        bundle::Bundle::create(dir_.path() / ("film" + std::to_string(++made_)), "p1", "Film");
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
  }

  bundle::Bundle& bundle() { return *bundle_; }
  executor::CommandExecutor executor() { return bundle_->executor(); }
  sqlite::Connection& connection() { return bundle_->connection(); }

  // Attached as client "c1" of the Live project "p1", not archived.
  void attach() {
    ASSERT_EQ(outcome(bundle().attach_live("p1", "https://live.invalid", "c1", false)), "ok");
  }

  std::string apply(const Command& command) {
    return outcome(executor().apply(command, executor::HistorySource::Ui));
  }

  std::string text(const std::string& sql) {
    auto value = connection().query_text(sql);
    return value ? *value : "error: " + value.error().message;
  }
  std::int64_t count(const std::string& sql) {
    auto value = connection().query_integer(sql);
    return value ? *value : -1;
  }
  void run(const std::string& sql) {
    auto ran = connection().execute_batch(sql);
    ASSERT_TRUE(ran) << sql << ": " << ran.error().message;
  }
  std::string names() {
    return text(
        "SELECT coalesce(group_concat(name, ','), '') FROM "
        "(SELECT name FROM elements ORDER BY id)");
  }
  // Each row as "lamport kind target seq acknowledged" ("-" for none), in Live operation order.
  std::string log_rows() {
    return text(
        "SELECT coalesce(group_concat(lamport || ' ' || kind || ' ' || "
        "coalesce(history_target, '-') || ' ' || coalesce(local_history_seq, '-') || ' ' || "
        "acknowledged, ', '), '') FROM (SELECT * FROM op_log ORDER BY lamport, client_id)");
  }
  std::int64_t clock() { return count("SELECT coalesce(max(lamport), -1) FROM sync_state"); }

 private:
  TempDir dir_;
  std::optional<bundle::Bundle> bundle_;
  int made_ = 0;
};

}  // namespace kelvo::store::testing
