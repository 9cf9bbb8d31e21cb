// What every screenplay reader promises of a script it returns, checked by
// the reader fuzz targets: each scene opens with its heading block, has a
// length of at least one eighth, and every revision span lies inside its
// block's text in characters; the cast names each once. A broken promise
// prints what broke and aborts, so that libFuzzer keeps the input.
#pragma once

#include "core/script/script_scene.hpp"
#include "core/text/white_space.hpp"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace kelvo::fuzz {

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline void check_script(const Script& script) {
  for (const ScriptScene& scene : script.scenes) {
    if (scene.blocks.empty() || scene.blocks.front().kind != BlockKind::Heading) {
      broken("a scene that does not open with its heading");
    }
    if (scene.blocks.front().text != scene.heading) broken("a heading block unlike the heading");
    if (scene.length.eighths == 0) broken("a scene of no length");
    for (const ScriptBlock& block : scene.blocks) {
      const std::size_t characters = text::character_count(block.text);
      for (const RevisionSpan& span : block.revisions) {
        if (span.start >= span.end || span.end > characters) broken("a span outside its block");
      }
    }
  }
  const std::set<std::string> names(script.cast.begin(), script.cast.end());
  if (names.size() != script.cast.size()) broken("a cast name listed twice");
}

}  // namespace kelvo::fuzz
