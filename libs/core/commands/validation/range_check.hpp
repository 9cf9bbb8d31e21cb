// Number range checks at the interface boundary. The interface holds every
// number as a double, exact for integers only within ±(2^53 − 1); these
// checks keep integers beyond that away from it. Each returns none, or the
// one sentence of the first violation in its fixed order, which the caller
// returns unchanged. Pure, read-only, safe from any thread; the only
// allocation is the returned sentence.
#pragma once

#include "core/av/av_script.hpp"
#include "core/commands/command.hpp"
#include "core/json/value.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/validation/validation_error.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo::wire {

inline constexpr std::int64_t max_safe_integer = 9'007'199'254'740'991;  // 2^53 − 1

// Integers held as integers, anywhere inside `value` (object values in key
// order; keys are never checked): "Project JSON exceeds the supported
// JavaScript integer range.". Floats pass, whatever their size.
[[nodiscard]] std::optional<std::string> check_json(const json::Value& value);

// What a command brings in, found by the declared kinds of its fields: free
// JSON values as check_json, integers the interface holds as plain numbers
// (money) with "The rate exceeds the supported JavaScript integer range.",
// batches member by member. A command whose command::Sender is LocalOnly is
// refused outright with its sentence (SetAsset: "Use the project asset
// import command."; SetLiveEnrollment: "Use the dedicated Live enrollment
// controls."); one whose Sender asks for validation (a budget edit) is
// validated once its bound check passes, the sentence coming back
// unprefixed.
[[nodiscard]] std::optional<std::string> check_command(const Command& command);

// The number bounds of check_command alone, batches member by member: no command is refused
// for being local-only and none is validated, for commands that arrive already made (Live
// operations and baselines), whose own checks decide those.
[[nodiscard]] Validated check_command_bounds(const Command& command);

// Project settings, element metadata, shoot-day weather, overhead node
// properties (JSON sentence), then person rates, budget line rates,
// purchase-order and payment amounts ("The rate exceeds the supported
// JavaScript integer range."). Nothing else is looked at.
[[nodiscard]] std::optional<std::string> check_snapshot(const ProjectSnapshot& snapshot);
// The same refusal as a ValidationError, for the store.
[[nodiscard]] Validated check_snapshot_bounds(const ProjectSnapshot& snapshot);

// A script whose total running time is 2^53 seconds or more: "The AV script
// duration exceeds the desktop interface's numeric range.". No scene total
// can exceed the script's, so that one figure is looked at.
[[nodiscard]] std::optional<std::string> check_av_script(const AvScript& script);

}  // namespace kelvo::wire
