/*
 * Puts a string value that starts right to left between two isolate marks before handing it to the
 * wrapped sink. Keys, numbers and structure pass through ForwardingSink unchanged, so only values
 * are marked.
 */
#include "pdf/engine/direction_marks.hpp"

#include "core/text/character_class.hpp"

#include <string>

namespace kelvo::pdf {
namespace {

// Each mark is three bytes in UTF-8, so a marked text grows by six.
constexpr std::string_view right_to_left_isolate = "\u2067";
constexpr std::string_view pop_directional_isolate = "\u2069";

std::string with_direction_mark(std::string_view text) {
  std::string out;
  out.reserve(text.size() + right_to_left_isolate.size() + pop_directional_isolate.size());
  out.append(right_to_left_isolate).append(text).append(pop_directional_isolate);
  return out;
}

}  // namespace

void DirectionMarks::string(std::string_view value) {
  if (text::starts_right_to_left(value))
    out().string(with_direction_mark(value));
  else
    out().string(value);
}

}  // namespace kelvo::pdf
