// A document template, named by its file in libs/pdf/templates/. A kind is
// made only at compile time, and only from the name of a file that is there
// (the build lists the folder in "pdf/engine/template_files.hpp"), so no
// kind can name a template the program does not carry. Each document kind
// names its template in its row of pdf/project/document_kinds.hpp.
// Constant data; safe from any thread.
#pragma once

#include "pdf/engine/template_files.hpp"

#include <algorithm>
#include <string_view>

namespace kelvo::pdf {

// Never defined: reaching it while a kind is made stops the build.
void template_file_not_in_libs_pdf_templates();

class TemplateKind {
 public:
  // Implicit, so a row names its file as a plain literal.
  consteval TemplateKind(const char* file) : file_(file) {
    if (std::ranges::find(template_files, file_) == template_files.end())
      template_file_not_in_libs_pdf_templates();
  }

  // "call_sheet.typ" and the like: the name the typesetter compiles.
  [[nodiscard]] constexpr std::string_view file() const { return file_; }

  friend constexpr bool operator==(TemplateKind, TemplateKind) = default;

 private:
  std::string_view file_;
};

}  // namespace kelvo::pdf
