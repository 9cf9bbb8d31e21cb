// Feeds arbitrary bytes to the scheduling exchange reader: the record walk,
// Windows-1252 texts, the category table, metadata chunks, strict Base64 and
// the metadata JSON. No input may crash, hang or trip a sanitizer, and what
// reads keeps the reader's promises: scenes in ascending id order, each with
// eighths, and cast names distinct without regard to ASCII case.
#include "core/text/case_folding.hpp"
#include "parsers/mms/mms_sex.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  const auto schedule = parsers::mms_sex::parse(std::span(data, size));
  if (!schedule) return 0;
  for (std::size_t i = 0; i < schedule->scenes.size(); ++i) {
    const auto& scene = schedule->scenes[i];
    bool kept = scene.scene.length.eighths > 0 && (i == 0 || schedule->scenes[i - 1].id < scene.id);
    for (std::size_t a = 0; a < scene.cast.size(); ++a) {
      for (std::size_t b = a + 1; b < scene.cast.size(); ++b) {
        if (text::equals_ignoring_ascii_case(scene.cast[a], scene.cast[b])) kept = false;
      }
    }
    if (!kept) {
      std::fprintf(stderr, "a schedule outside the reader's promises was read\n");
      std::abort();
    }
  }
  return 0;
}
