#include "pdf/project/script/full_script.hpp"

#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"

namespace kelvo::pdf {
namespace script {

FullScript full_script_input(const Project& project) {
  FullScript out{
      .production = project.snapshot().project.title, .revision = project.revision(), .scenes = {}};
  auto lines = paginated_script(project);
  out.scenes.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    out.scenes.push_back({.number = project.scene_number(i), .lines = std::move(lines[i])});
  return out;
}

}  // namespace script

std::expected<Bytes, PdfError> builders::full_script(const Project& project,
                                                     const request::FullScript&,
                                                     const Printing& printing) {
  return compile(printing.kind, script::full_script_input(project), project.options());
}

}  // namespace kelvo::pdf
