// Generated productions for the benchmarks: the rows of a feature film or a
// series season, written straight into a new bundle, the same on every run.
// A feature holds 250 scenes, 1,500 elements (150 of them cast), 2,000 tags,
// 1,000 shots with two takes each, 40 shoot days, 100 crew with phone and
// e-mail (the call sheets' recipients), one call sheet a day calling 100
// of them and the cast of the day's scenes and, when asked, a budget of
// 1,500 lines of which a fifth follow a cast member's days and a fifth a
// crew member's; a series is ten times each, but for the 100 called a day
// and the two takes a shot. Scene 0 carries 50 spanned tags, st0 opens day
// d0 and the last 20 scenes wait in the boneyard as interior cover sets;
// every fifth scene is exterior, so days d4, d9, ... hold only those.
// Not thread safe: one generator call per bundle at a time.
#pragma once

#include "core/budget/budget.hpp"
#include "store/bundle/bundle.hpp"

#include <string>
#include <string_view>

namespace kelvo::bench {

struct ProductionSize {
  int scenes = 0;
  int elements = 0;
  int cast = 0;  // the first elements, numbered from 1
  int tags = 0;  // 50 on scene 0, the rest spread over the other scenes
  int shots = 0;
  int days = 0;
  int boneyard = 0;  // the last scenes, unscheduled
  int people = 0;
  int called = 0;  // crew each day's one call sheet calls, in turn; none: no call sheets
  int takes_per_shot = 0;
  int accounts = 0;
  int lines = 0;
  friend bool operator==(const ProductionSize&, const ProductionSize&) = default;
};

inline constexpr ProductionSize feature_size{.scenes = 250,
                                             .elements = 1'500,
                                             .cast = 150,
                                             .tags = 2'000,
                                             .shots = 1'000,
                                             .days = 40,
                                             .boneyard = 20,
                                             .people = 100,
                                             .called = 100,
                                             .takes_per_shot = 2,
                                             .accounts = 50,
                                             .lines = 1'500};

inline constexpr ProductionSize series_size{.scenes = 2'500,
                                            .elements = 15'000,
                                            .cast = 1'500,
                                            .tags = 20'000,
                                            .shots = 10'000,
                                            .days = 400,
                                            .boneyard = 200,
                                            .people = 1'000,
                                            .called = 100,
                                            .takes_per_shot = 2,
                                            .accounts = 500,
                                            .lines = 15'000};

// `size` without its call sheets: what an edit costs when no one is called.
[[nodiscard]] constexpr ProductionSize without_call_sheets(ProductionSize size) {
  size.called = 0;
  return size;
}

// Tags on scene 0, whose one block names each of them by its own word.
inline constexpr int scene_zero_tags = 50;

enum class WithBudget : bool { No, Yes };

// Writes the production of `size` into `bundle` (project "p1", freshly
// created) in one transaction, with the budget when asked, and adds the
// empty table `bench_floor` for the bare-transaction floor. Aborts the
// program, naming the step, on any failure: a benchmark cannot run on half
// a production.
void fill(store::bundle::Bundle& bundle, const ProductionSize& size, WithBudget budget);

// The snapshot of a production of `size` filled into a throwaway bundle.
[[nodiscard]] ProjectSnapshot generated_snapshot(const ProductionSize& size, WithBudget budget);

// Aborts the benchmark program, naming `what`, when `status` failed.
void must(const store::Status& status, std::string_view what);

// The budget `fill` writes for `size`.
[[nodiscard]] Budget linked_budget(const ProductionSize& size);

}  // namespace kelvo::bench
