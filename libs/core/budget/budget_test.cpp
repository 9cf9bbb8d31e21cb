#include "core/budget/budget.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_error;
using json::testing::value_error;

struct Case {
  std::string_view input;
  std::string_view output;  // written back, or "error: <message>"
};

// The message without its place: positions are the reader's business.
std::string without_place(std::string message) {
  if (const auto at = message.find(" at line "); at != std::string::npos) message.resize(at);
  return message;
}

template <class T>
void expect_round_trips(std::span<const Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(without_place(round_trip<T>(c.input)), c.output) << c.input;
}

constexpr std::string_view empty_budget =
    R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{}})";

TEST(BudgetJson, BudgetKeysDefaultsAndOmissions) {
  const Case cases[] = {
      {empty_budget, empty_budget},
      {R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{},)"
       R"("groups":{},"template":null,"newer":[1,{"x":2}]})",
       empty_budget},
      {R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{},"template":"AicpCommercial"})",
       R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{},"template":"AicpCommercial"})"},
      {R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{},"template":"aicpCommercial"})",
       "error: unknown variant `aicpCommercial`, expected one of `AicpCommercial`, "
       "`IndieNarrative`, "
       "`MusicVideoOrShort`, `VerticalMicrodrama`"},
      {R"({"accounts":{},"variables":{},"fringes":{},"purchase_orders":{}})",
       "error: missing field `lines`"},
      {R"({"accounts":{},"accounts":{}})", "error: duplicate field `accounts`"},
      {R"({"accounts":null,"lines":{}})", "error: invalid type: null, expected a map"},
      {R"({"accounts":[],"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{}})",
       "error: invalid type: sequence, expected a map"},
      {R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{},"groups":null})",
       "error: invalid type: null, expected a map"},
      {R"([{},{},{},{},{},{}])", empty_budget},
      {R"([{},{},{},{},{}])", "error: invalid length 5, expected struct Budget with 8 elements"},
      {R"([{},{},{},{},{},{},{},null,1])", "error: trailing characters"},
      {R"("budget")", R"(error: invalid type: string "budget", expected struct Budget)"},
      // Ids come back in byte order; the later of two equal ids wins.
      {R"({"accounts":{"b":{"code":"2","name":"y","fringe_ids":[]},"B":{"code":"1","name":"x","fringe_ids":[]},)"
       R"("b":{"code":"3","name":"z","fringe_ids":[],"group_id":null}},"lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{}})",
       R"({"accounts":{"B":{"code":"1","name":"x","fringe_ids":[]},"b":{"code":"3","name":"z","fringe_ids":[]}},)"
       R"("lines":{},"variables":{},"fringes":{},"purchase_orders":{},"payments":{}})"},
  };
  expect_round_trips<Budget>(cases);
  EXPECT_EQ(json::to_text(Budget{}), empty_budget);
}

TEST(BudgetJson, ChartRecords) {
  expect_round_trips<BudgetAccount>(std::initializer_list<Case>{
      {R"({"code":"A","name":"n","fringe_ids":[],"notes":"x"})",
       R"({"code":"A","name":"n","fringe_ids":[]})"},
      {R"(["A","n",[]])", R"({"code":"A","name":"n","fringe_ids":[]})"},
      {R"(["A","n"])", "error: invalid length 2, expected struct BudgetAccount with 4 elements"},
      {R"(["A","n",[],null,5])", "error: trailing characters"},
      {R"({"code":"A","name":"n"})", "error: missing field `fringe_ids`"},
      {R"({"code":"A","name":"n","fringe_ids":[],"group_id":""})",
       R"({"code":"A","name":"n","fringe_ids":[],"group_id":""})"},
  });
  expect_round_trips<BudgetFringe>(std::initializer_list<Case>{
      {R"({"name":"F","basis_points":12000})", R"({"name":"F","basis_points":12000})"},
      {R"({"name":"F","basis_points":4294967295})", R"({"name":"F","basis_points":4294967295})"},
      {R"({"name":"F","basis_points":4294967296})",
       "error: invalid value: integer `4294967296`, expected u32"},
      {R"({"name":"F","basis_points":2.5})",
       "error: invalid type: floating point `2.5`, expected u32"},
      {R"({"name":"F","name":"F","basis_points":1})", "error: duplicate field `name`"},
  });
  EXPECT_EQ(without_place(text_error<BudgetGroup>("[\"G\"]")),
            "invalid length 1, expected struct BudgetGroup with 2 elements");
}

TEST(BudgetJson, LinesAndTheirParts) {
  const Case cases[] = {
      {R"({"account_id":"a","description":"d","quantity_hundredths":100,"rate_cents":5,"locked":false})",
       R"({"account_id":"a","description":"d","quantity_hundredths":100,"quantity_variable_id":null,)"
       R"("rate_cents":5,"rate_multiplier_variable_id":null,"fringe_ids":null,"fringe_enabled":true,)"
       R"("schedule_link":null,"locked":false})"},
      {R"({"account_id":"a","description":"d","rate_cents":5})",
       "error: missing field `quantity_hundredths`"},
      {R"(["a","d",100,null,5,null,[],false,{"Cast":{"element_id":"e","x":1}},true,)"
       R"([{"date":"2024-02-29","kind":"Prep","quantity_hundredths":0}],"Flat"])",
       R"({"account_id":"a","description":"d","quantity_hundredths":100,"quantity_variable_id":null,)"
       R"("rate_cents":5,"rate_multiplier_variable_id":null,"fringe_ids":[],"fringe_enabled":false,)"
       R"("schedule_link":{"Cast":{"element_id":"e"}},"locked":true,)"
       R"("day_breakdown":[{"date":"2024-02-29","kind":"Prep","quantity_hundredths":0}],"unit":"Flat"})"},
      {R"(["a","d",100,null,5,null,null,true,null])",
       "error: invalid length 9, expected struct BudgetLine with 12 elements"},
  };
  expect_round_trips<BudgetLine>(cases);

  expect_round_trips<ScheduleLink>(std::initializer_list<Case>{
      {R"({"Crew":["p"]})", R"({"Crew":{"person_id":"p"}})"},
      {R"("Crew")", "error: invalid type: unit variant, expected struct variant"},
      {R"({"crew":{"person_id":"p"}})", "error: unknown variant `crew`, expected `Cast` or `Crew`"},
      {R"({"Crew":{}})", "error: missing field `person_id`"},
      {R"({"Crew":{"person_id":5}})", "error: invalid type: integer `5`, expected a string"},
      {R"({"Cast":[]})",
       "error: invalid length 0, expected struct variant ScheduleLink::Cast with 1 elements"},
      {R"({"Cast":null})", "error: invalid type: null, expected struct variant ScheduleLink::Cast"},
  });
  EXPECT_EQ(value_error<ScheduleLink>(R"({"Cast":["e"]})"),
            "invalid type: sequence, expected struct variant");
  EXPECT_NE(text_error<ScheduleLink>(R"({"Cast":{"element_id":"e"},"Crew":{"person_id":"p"}})"),
            "read without error");

  expect_round_trips<BudgetDay>(std::initializer_list<Case>{
      {R"(["2024-03-05",{"Shoot":null},4294967295])",
       R"({"date":"2024-03-05","kind":"Shoot","quantity_hundredths":4294967295})"},
      {R"({"date":"2024-03-05","quantity_hundredths":1})", "error: missing field `kind`"},
      {R"(["2024-03-05","Shoot"])",
       "error: invalid length 2, expected struct BudgetDay with 3 elements"},
  });
  for (const std::string_view date :
       {"2024-02-30", "2024-3-5", "2024-03-05T10:00", "05/03/2024", "+2024-03-05", "2023-02-29"}) {
    const std::string text =
        R"({"date":")" + std::string(date) + R"(","kind":"Prep","quantity_hundredths":1})";
    EXPECT_TRUE(
        text_error<BudgetDay>(text).starts_with("invalid value: string \"" + std::string(date) +
                                                "\", expected a date in the form YYYY-MM-DD"))
        << date;
  }
  EXPECT_EQ(without_place(text_error<BudgetUnit>(R"("days")")),
            "unknown variant `days`, expected one of `Days`, `Weeks`, `Flat`, `Each`");
}

TEST(BudgetJson, PurchaseOrdersAndPayments) {
  expect_round_trips<PurchaseOrder>(std::initializer_list<Case>{
      {R"({"line_id":"l","number":"1","vendor":"v","amount_cents":-5,"memo":1})",
       R"({"line_id":"l","number":"1","vendor":"v","amount_cents":-5})"},
      {R"({"line_id":"l","number":"1","amount_cents":5})", "error: missing field `vendor`"},
      {R"(["l","1","v"])",
       "error: invalid length 3, expected struct PurchaseOrder with 4 elements"},
      {R"({"line_id":"l","number":"1","vendor":"v","amount_cents":12.5})",
       "error: invalid type: floating point `12.5`, expected i64"},
  });
  expect_round_trips<Payment>(std::initializer_list<Case>{
      {R"({"line_id":"l","date":"2024-03-05","description":"d","amount_cents":1,"receipt_asset_ids":[]})",
       R"({"line_id":"l","purchase_order_id":null,"date":"2024-03-05","description":"d","amount_cents":1,"receipt_asset_ids":[]})"},
      {R"({"line_id":"l","payment_number":"","purchase_order_id":"o","date":"2024-03-05","description":"d","amount_cents":1,"receipt_asset_ids":["r"]})",
       R"({"line_id":"l","payment_number":"","purchase_order_id":"o","date":"2024-03-05","description":"d","amount_cents":1,"receipt_asset_ids":["r"]})"},
      {R"({"line_id":"l","date":"2024-03-05","description":"d","amount_cents":1})",
       "error: missing field `receipt_asset_ids`"},
  });
}

TEST(BudgetOrder, LinesWithoutAnAccountFirstThenByCodeBytes) {
  Budget budget;
  budget.accounts["nine"] = {.code = "9", .name = "n"};
  budget.accounts["ten"] = {.code = "10", .name = "t"};
  budget.lines["a"] = {.account_id = "nine"};
  budget.lines["b"] = {.account_id = "ten"};
  budget.lines["c"] = {.account_id = "gone"};
  budget.lines["d"] = {.account_id = "ten"};
  std::string order;
  for (const auto& entry : ordered_lines(budget)) order += entry.get().first;
  EXPECT_EQ(order, "cbda");
}

}  // namespace
}  // namespace kelvo
