/*
 * Builds ids by joining strings, lowering letters by byte range rather than by locale, so
 * multibyte UTF-8 characters pass through untouched.
 */
#include "store/sample/ids.hpp"

namespace kelvo::store::sample {

std::string scene_id(std::string_view number) { return "scene-" + std::string(number); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string shot_id(std::string_view code) { return "shot-" + ascii_lower(code); }

}  // namespace kelvo::store::sample
