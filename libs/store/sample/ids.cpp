#include "store/sample/ids.hpp"

namespace kelvo::store::sample {

std::string scene_id(std::string_view number) { return "scene-" + std::string(number); }

std::string shot_id(std::string_view code) {
  std::string id = "shot-";
  for (const char c : code) id.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return id;
}

}  // namespace kelvo::store::sample
