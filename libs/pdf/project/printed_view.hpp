// The last step of the builders whose view either fails or compiles with
// the row's template and the project's print options.
#pragma once

#include "pdf/engine/engine.hpp"
#include "pdf/project/project.hpp"

#include <expected>

namespace kelvo::pdf {

template <class View>
[[nodiscard]] std::expected<Bytes, PdfError> print_view(const Project& project,
                                                        const Printing& printing,
                                                        const std::expected<View, PdfError>& view) {
  if (!view) return std::unexpected(view.error());
  return compile(printing.kind, *view, project.options());
}

// A view with the pictures it shows, by their file names in the compile.
template <class View>
struct Illustrated {
  View view;
  ImageFiles pictures;
};

template <class View>
[[nodiscard]] std::expected<Bytes, PdfError> print_view(
    const Project& project, const Printing& printing,
    std::expected<Illustrated<View>, PdfError> printed) {
  if (!printed) return std::unexpected(printed.error());
  return compile(printing.kind, printed->view, project.options(), std::move(printed->pictures));
}

}  // namespace kelvo::pdf
