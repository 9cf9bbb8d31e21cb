// Must not compile: a printed document kind whose template is not a file in
// libs/pdf/templates/ (a row written before its template). The
// kind would be offered to the interface and fail on every request.
#include "pdf/project/document_kinds.hpp"

namespace kelvo::pdf {

std::expected<Bytes, PdfError> print_budget(const Project& project, const request::Budget& request,
                                            const Printing& printing);

constexpr auto budget = printed<request::Budget>("Budget", "budget_summary.typ", &print_budget);

}  // namespace kelvo::pdf
