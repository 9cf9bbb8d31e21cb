// The direction of each text a document prints, the one its first strong
// letter gives (text::starts_right_to_left, as a script's paragraphs take
// theirs): a text that starts right to left is written between U+2067
// RIGHT-TO-LEFT ISOLATE and U+2069 POP DIRECTIONAL ISOLATE. The engine then
// sets it right to left inside a line of the other direction, and the
// templates (print.typ's `right-to-left-text`) set a paragraph of nothing
// else right to left, its lines starting at the right. Neither mark prints
// nor is copied; a left-to-right text is written as it is, so a document
// without right-to-left text prints as it always has.
// Writes on the caller's thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/forwarding_sink.hpp"

#include <string>
#include <string_view>

namespace kelvo::pdf {

class DirectionMarks final : public ForwardingSink {
 public:
  using ForwardingSink::ForwardingSink;
  void string(std::string_view value) override;
};

// True of a view whose template sets each line in a direction of its own:
// the script's lines, wrapped before printing, take their paragraph's.
template <class View>
inline constexpr bool sets_own_directions = false;

// The compact JSON text of "input.json" for `envelope`, which carries a
// view of type `View`: its texts marked, unless the view sets its own
// directions.
template <class View, class Envelope>
[[nodiscard]] std::string input_text(const Envelope& envelope) {
  if constexpr (sets_own_directions<View>) {
    return json::to_text(envelope);
  } else {
    json::TextWriter writer;
    DirectionMarks marks(writer);
    json::Codec<Envelope>::write(envelope, marks);
    return writer.take();
  }
}

}  // namespace kelvo::pdf
