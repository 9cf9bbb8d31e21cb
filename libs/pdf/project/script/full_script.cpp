/*
 * Turns a project into the record of its full script and compiles that record to PDF bytes. All
 * scenes are paginated in one call, then each scene's lines are joined by index with its number
 * and its script. The script is still needed after pagination, because the direction of a block is
 * read from its whole text and not from the wrapped lines.
 */
#include "pdf/project/script/full_script.hpp"

#include "core/text/character_class.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"

namespace kelvo::pdf {
namespace script {

Scene printed_scene(std::string number, std::vector<ScriptLine> lines, const ScriptScene& script) {
  Scene out{.number = std::move(number), .lines = std::move(lines), .right_to_left = {}};
  for (const ScriptLine& line : out.lines) {
    // Lines without a block, or with an index past the script's blocks, are passed over, which
    // keeps the lookup below in range.
    if (!line.block_index || *line.block_index >= script.blocks.size()) continue;
    // Compares with the last entry only, which is enough while a block's lines are adjacent: lines
    // of right-to-left blocks 2, 2, 3 give 2, 3.
    if (!out.right_to_left.empty() && out.right_to_left.back() == *line.block_index) continue;
    if (text::starts_right_to_left(script.blocks[*line.block_index].text))
      out.right_to_left.push_back(*line.block_index);
  }
  return out;
}

FullScript full_script_input(const Project& project) {
  FullScript out{
      .production = project.snapshot().project.title, .revision = project.revision(), .scenes = {}};
  const std::vector<ScriptScene> script = printed_script(project);
  auto lines = paginate(script);
  out.scenes.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    out.scenes.push_back(printed_scene(project.scene_number(i), std::move(lines[i]), script[i]));
  return out;
}

}  // namespace script

std::expected<Bytes, PdfError> builders::full_script(const Project& project,
                                                     const request::FullScript&,
                                                     const Printing& printing) {
  return compile(printing.kind, script::full_script_input(project), project.options());
}

}  // namespace kelvo::pdf
