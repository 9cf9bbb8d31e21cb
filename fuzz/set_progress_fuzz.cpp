// Feeds arbitrary bytes to the set-progress reader: the JSON payload in both
// its object and positional forms, identifiers, notes and RFC 3339 times.
// No input may crash, hang or trip a sanitizer, and what reads keeps the
// rules the reader promises.
#include "core/text/white_space.hpp"
#include "parsers/set_progress/set_progress.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  const auto progress = parsers::set_progress::parse(std::span(data, size));
  if (!progress) return 0;
  const bool kept =
      (progress->role == RolePreset::ProducerUpm || progress->role == RolePreset::AdDeptHead) &&
      !text::is_blank(progress->project_id) &&
      text::character_count(progress->wrap_notes) <= 4'000 &&
      text::trim_white_space(progress->wrap_notes).size() == progress->wrap_notes.size();
  if (!kept) {
    std::fprintf(stderr, "a set-progress file outside the rules was read\n");
    std::abort();
  }
  return 0;
}
