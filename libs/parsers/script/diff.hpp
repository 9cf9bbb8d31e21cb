// Revision comparison: how a revised screenplay maps onto the scenes a
// project holds. `compare` pairs each incoming scene with at most one
// stored scene (by scene number first, then by similar headings), gives
// every pair and every left-over scene a status, and lists the stored
// scenes a user may choose among where a pairing is in doubt.
// `resolved_revision` runs the same comparison with the user's choices and
// turns it into one batch of SetScene commands in the revision's order.
//
// Heading similarity is an edit distance over characters, banded at the
// largest distance that can still pair and abandoned as soon as it is
// exceeded, so thousands of scenes cost little more than the pairs that can
// match; headings whose normal form is longer than 512 characters pair only
// when equal, so a huge heading cannot stall the comparison. Pure functions, safe from any thread;
// nothing partial is returned with an error.
#pragma once

#include "core/commands/command.hpp"
#include "core/model/scene.hpp"
#include "core/script/script_scene.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::parsers::diff {

enum class DiffErrorKind : std::uint8_t {
  DuplicateSceneNumber,  // two scenes on one side share a number key; `value` is the key
  DuplicateSceneId,      // a stored id repeats, or a new id is taken; `value` is the id
  TooManyScenes,         // more changes than 32-bit sort keys can order
  IndistinctChoice,      // a choice names no open option or repeats a decision
};

struct DiffError {
  DiffErrorKind kind = DiffErrorKind::IndistinctChoice;
  std::string value = {};
  friend bool operator==(const DiffError&, const DiffError&) = default;
};

// The user-facing sentence of the error.
[[nodiscard]] std::string to_string(const DiffError& error);

// One decision. An incoming scene's entry always names it, with the stored
// scene it pairs with if any; a stored scene nothing paired stands alone,
// Omitted.
struct Change {
  std::optional<std::size_t> existing = {};  // index into the stored scenes
  std::optional<std::size_t> incoming = {};  // index into the incoming scenes
  bool ambiguous = false;                    // open options that no choice decided
  SceneStatus status = SceneStatus::Added;
  friend bool operator==(const Change&, const Change&) = default;
};

struct Comparison {
  std::vector<Change> changes = {};
  // Per incoming scene, the stored scenes it may be paired with, in stored
  // order; empty where the pairing is beyond doubt or made by number.
  std::vector<std::vector<std::size_t>> options = {};
  friend bool operator==(const Comparison&, const Comparison&) = default;
};

// "Incoming scene `incoming` is stored scene `existing`", or a new scene
// when `existing` is none.
struct Choice {
  std::size_t incoming = 0;
  std::optional<std::size_t> existing = {};
  friend bool operator==(const Choice&, const Choice&) = default;
};

// The heading cut at every character that is neither a letter nor a digit,
// the pieces joined by one space and upper-cased: "INT. JOE'S KITCHEN -
// NIGHT" gives "INT JOE S KITCHEN NIGHT". Headings that differ only in
// Unicode normalisation give the same text.
[[nodiscard]] std::string normalized(std::string_view heading);

// The pairing of `incoming` with `existing` (in the project's scene order)
// under `choices`. DuplicateSceneNumber for a repeated number key, stored
// scenes checked first; IndistinctChoice for a choice that is not open.
[[nodiscard]] std::expected<Comparison, DiffError> compare(
    std::span<const ScriptScene* const> existing, std::span<const ScriptScene> incoming,
    std::span<const Choice> choices);

// One Batch of SetScene commands rewriting the project's scenes in the
// order of the revision, none when nothing changes. Paired scenes keep
// their id and everything outside the script; new scenes take ids from
// `new_id`. Stored scenes the revision drops stay, Omitted. Fails with
// DuplicateSceneId for a repeated stored id or a new id already taken, and
// with compare's errors.
[[nodiscard]] std::expected<std::optional<Command>, DiffError> resolved_revision(
    std::span<const std::pair<std::string, Scene>> existing, std::span<const ScriptScene> incoming,
    std::span<const Choice> choices, const std::function<std::string()>& new_id);

}  // namespace kelvo::parsers::diff
