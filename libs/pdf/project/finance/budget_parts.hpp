// The budget document's compile: one compile, or for a budget of more
// table rows than one compile prints, parts (parts.hpp): the top sheet,
// runs of account lines (an account longer than a part is cut between
// parts, its title in the first and its total in the last) and runs of the
// dated quantities.
// Pure of its input; safe from any thread.
#pragma once

#include "pdf/engine/parts.hpp"
#include "pdf/project/finance/budget_document.hpp"

#include <expected>

namespace kelvo::pdf::budget {

// The parts of `view` under `limits`: the top sheet, then the account
// lines, then the dated quantities.
[[nodiscard]] std::vector<View> budget_parts(const View& view, const PartLimits& limits);

// The table rows `view` prints.
[[nodiscard]] std::size_t budget_rows(const View& view);

// The PDF of `view` with `kind` (the budget's template). Data: the
// document-size refusal, before anything is compiled; Render from the
// engine.
[[nodiscard]] std::expected<Bytes, PdfError> print_budget(TemplateKind kind, const View& view,
                                                          const PrintOptions& options,
                                                          const PartLimits& limits = {});

}  // namespace kelvo::pdf::budget
