// A long document compiled in parts. The engine keeps every laid-out page
// of a compile in memory, so past a few hundred pages a compile outgrows the
// typesetter's limits; such a document is cut into parts (each a view the
// template prints like a document of its own, without its footers' page
// numbers), the parts are compiled side by side up to the typesetter's cap
// and joined in order, and every joined page is stamped with its "Page N of
// M" of the whole, placed where a footer prints it.
//
// Builders decide the parts: `pack` groups a document's pieces by their
// table rows, the measure of a part's pages, under `PartLimits`.
// Safe from any thread; the compiles run on threads of their own.
#pragma once

#include "pdf/engine/engine.hpp"

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::pdf {

// How many table rows one compile prints, and one document in all. About
// 5,000 rows make 100 to 250 pages, which the engine lays out in well under
// 1 GB; past 500,000 rows (some 15,000 pages, a series budget with every
// dated quantity fits) a document is refused.
struct PartLimits {
  std::size_t rows_per_part = 5'000;
  std::size_t rows_per_document = 500'000;
  friend bool operator==(const PartLimits&, const PartLimits&) = default;
};

// Consecutive runs [first, last) of pieces of `rows` rows each, in order,
// each run at most `limit` rows unless it is one piece over the limit.
[[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> pack(
    std::span<const std::size_t> rows, std::size_t limit);

// The runs [first, last] of the numbers 1 to `pages` that the page numbers
// of a joined document compile in, side by side: at most `at_once` runs,
// none of fewer than 500 numbers unless it is the only one.
[[nodiscard]] std::vector<std::pair<std::size_t, std::size_t>> page_number_runs(
    std::size_t pages, std::size_t at_once);

// Data "the {document} has {rows} table rows, more than the {limit} one
// document can print: {narrow}" when `rows` passes the document limit.
[[nodiscard]] std::expected<void, PdfError> check_document_rows(std::string_view document,
                                                                std::size_t rows,
                                                                const PartLimits& limits,
                                                                std::string_view narrow);

// The envelope of a part: the document's, with the footers' numbers off.
template <class View>
struct PartEnvelope {
  std::string footer = {};
  std::optional<EnvelopeCompany> company = {};
  bool numbered = false;
  std::reference_wrapper<const View> data;
};

// The "input.json" text of each part.
template <class View>
[[nodiscard]] std::vector<std::string> part_texts(std::span<const View> parts,
                                                  const PrintOptions& options);

// A long document as its builder names it: what the refusal calls it, its
// table rows, and how a user narrows it.
struct LongDocument {
  std::string_view name;
  std::size_t rows = 0;
  std::string_view narrow;
};

// The PDF of `whole` compiled with `kind`: at once when its rows fit one
// compile; refused by check_document_rows, with nothing compiled, when they
// pass the document limit; else the parts `split()` returns (a
// std::vector<View>), compiled and joined in order. Render: the first part
// that fails, or a join that fails.
template <class View, class Split>
[[nodiscard]] std::expected<Bytes, PdfError> compile_long(TemplateKind kind, const View& whole,
                                                          const LongDocument& document,
                                                          const PrintOptions& options,
                                                          const PartLimits& limits, Split split);

// --------------------------------------------------------------- internals

[[nodiscard]] std::expected<Bytes, PdfError> compile_part_texts(TemplateKind kind,
                                                                std::vector<std::string> inputs,
                                                                const PrintOptions& options);

}  // namespace kelvo::pdf

template <class View>
struct kelvo::json::Describe<kelvo::pdf::PartEnvelope<View>> {
  static constexpr std::string_view name = "PartInput";
  static constexpr std::string_view module = "kelvo_pdf::engine";
  static constexpr auto fields = std::tuple{
      field("footer", &pdf::PartEnvelope<View>::footer),
      field("company", &pdf::PartEnvelope<View>::company),
      field("numbered", &pdf::PartEnvelope<View>::numbered),
      field("data", &pdf::PartEnvelope<View>::data),
  };
};

namespace kelvo::pdf {

template <class View>
std::vector<std::string> part_texts(std::span<const View> parts, const PrintOptions& options) {
  std::vector<std::string> texts;
  texts.reserve(parts.size());
  for (const View& part : parts) {
    texts.push_back(input_text<View>(PartEnvelope<View>{.footer = std::string(footer_brand),
                                                        .company = envelope_company(options),
                                                        .numbered = false,
                                                        .data = std::cref(part)}));
  }
  return texts;
}

template <class View, class Split>
std::expected<Bytes, PdfError> compile_long(TemplateKind kind, const View& whole,
                                            const LongDocument& document,
                                            const PrintOptions& options, const PartLimits& limits,
                                            Split split) {
  if (document.rows <= limits.rows_per_part) return compile(kind, whole, options);
  if (auto fits = check_document_rows(document.name, document.rows, limits, document.narrow);
      !fits) {
    return std::unexpected(fits.error());
  }
  const std::vector<View> parts = split();
  return compile_part_texts(kind, part_texts<View>(parts, options), options);
}

}  // namespace kelvo::pdf
