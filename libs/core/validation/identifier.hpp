// The shared checks every command and record check builds on: ids, texts
// that must say something, unit and episode labels, measurements and lists
// of ids that must not repeat. Each refusal is one fixed sentence that never
// quotes the input; checks test trimmed text but never change it.
// Pure functions, safe from any thread.
#pragma once

#include "core/validation/refusal.hpp"
#include "core/validation/validation_error.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::validation {

// Accepts a text that is not empty once Unicode white space is trimmed from
// both ends and that holds no NUL character anywhere; otherwise refuses with
// "Expected a nonempty identifier.".
[[nodiscard]] Validated identifier(std::string_view text);

// None passes; a present text must pass `identifier`.
[[nodiscard]] Validated optional_id(const std::optional<std::string>& text);

// As `identifier`, refusing with "Expected nonempty text.".
[[nodiscard]] Validated required_text(std::string_view text);

// Refuses with `refusal` a text that is blank after trimming; NUL passes.
[[nodiscard]] Validated not_blank(std::string_view text, Refusal refusal);

// A unit or episode label: not empty, no white space at either end, at most
// 80 characters, no control character (below U+0020 or U+007F to U+009F);
// else "Enter a nonblank unit or episode label of at most 80 characters.".
[[nodiscard]] Validated schedule_label(std::string_view text);

// Finite and greater than zero (subnormals pass; NaN, zeros and infinities
// fail); else "Expected a finite positive measurement.".
[[nodiscard]] Validated finite_positive(double value);

// Each entry in order must pass `identifier`, then differ byte for byte
// from every earlier entry; a repeat is refused with `repeat`.
[[nodiscard]] Validated unique_ids(std::span<const std::string> ids, Refusal repeat);

// The first refusal among `steps`, run in order until one fails; each step
// is a callable returning `Validated`.
template <class... Steps>
[[nodiscard]] Validated in_order(Steps&&... steps) {
  Validated result;
  static_cast<void>(((result = steps()) && ...));
  return result;
}

// Refuses with the sentence of `refusal`.
[[nodiscard]] inline Validated refuse(Refusal refusal) {
  return std::unexpected(ValidationError{to_string(refusal)});
}
// Refuses with the display of another module's error (a static text).
[[nodiscard]] inline Validated refuse(std::string_view sentence) {
  return std::unexpected(ValidationError{sentence});
}
// A sentence typed at the call site belongs in refusal.hpp instead.
template <std::size_t N>
Validated refuse(const char (&sentence)[N]) = delete;

}  // namespace kelvo::validation
