// What the executor must know of a command besides its fields, declared once
// beside the command's struct:
//
//   template <>
//   struct Traits<SetStrip> : Declare<Handler::Own, Money::No, Schedule::Yes> {};
//
// The three answers are positional but each has its own type, so none can be
// left out or given in the wrong place. command.hpp refuses to build while
// any alternative of the command set has no Traits, so a new command cannot
// skip the budget check by being forgotten in a list. The executor derives
// from them which code applies a command and whether the budget check runs
// after it (`can_change_money`, `touches_schedule` in command.hpp).
// Compile-time constants only.
#pragma once

#include "core/validation/refusal.hpp"

#include <concepts>
#include <cstdint>

namespace kelvo::command {

// The code that applies the command.
enum class Handler : std::uint8_t {
  Own,         // its own handler in the mutation dispatch
  Production,  // the module of the production office's records
  Finance,     // the module that rewrites the budget and daily records row
};

// Whether the command can change the budget's figures or remove something
// the budget check verifies: what budget lines are evaluated with (cast
// elements, people, call sheets), the daily records, and the shoot days,
// scenes, shots and receipt assets that they and the payments name.
enum class Money : std::uint8_t {
  No,
  Yes,
  OnRemoval,  // only when it carries no value, which removes its record
  OfMembers,  // a batch: when one of its members can
};

// Whether the command can change the shoot days or what falls on them: the
// strips, and the scenes and tags behind the day out of days. Budget lines
// may follow the number of days and the days each cast member works.
enum class Schedule : std::uint8_t {
  No,
  Yes,
  OfMembers,  // a batch: when one of its members does
};

template <Handler H, Money M, Schedule S>
struct Declare {
  static constexpr Handler handler = H;
  static constexpr Money money = M;
  static constexpr Schedule schedule = S;
};

// Never defined: each command specialises it, usually through Declare.
template <class T>
struct Traits;

template <class T>
concept Declared = requires {
  { Traits<T>::handler } -> std::convertible_to<Handler>;
  { Traits<T>::money } -> std::convertible_to<Money>;
  { Traits<T>::schedule } -> std::convertible_to<Schedule>;
};

// Who may send the command, declared beside its struct like its Traits:
//
//   template <> struct Sender<SetScene> : Interface<> {};
//   template <> struct Sender<SetAsset> : LocalOnly<Refusal::UseAssetImport> {};
//
// A command of the interface (MCP and Live send the same) is checked where
// the interface hands it in, before the session is locked: every free JSON
// value and every integer the interface holds as a plain number among its
// fields, found by their declared kinds, and under Boundary::Validated its
// validation too. A local-only command is built by this program's own code
// alone: the interface types leave it out, and the interface boundary
// refuses it with its refusal's sentence. command.hpp refuses to build while
// any alternative of the command set has no Sender.
enum class Boundary : std::uint8_t {
  Ranges,     // the numbers its fields bring in
  Validated,  // those, then its validation, whose sentence comes back unprefixed
};

template <Boundary B = Boundary::Ranges>
struct Interface {
  static constexpr bool local_only = false;
  static constexpr Boundary boundary = B;
};

template <Refusal R>
struct LocalOnly {
  static constexpr bool local_only = true;
  static constexpr Refusal refusal = R;
};

// Never defined: each command specialises it with Interface or LocalOnly.
template <class T>
struct Sender;

template <class T>
concept SenderDeclared = requires {
  { Sender<T>::local_only } -> std::convertible_to<bool>;
};

}  // namespace kelvo::command
