/*
 * Takes the written input to a finished PDF by two routes that share typeset_text. compile_text
 * mends the copied text from bytes to bytes, while compile_text_read opens the PDF once in libqpdf
 * and mends that document in place. Both mend the letters first and the whole sequences second,
 * and the first failure ends the route.
 */
#include "pdf/engine/engine.hpp"

#include "pdf/engine/copied_text.hpp"
#include "pdf/engine/variation_selectors.hpp"
#include "pdf/engine/whole_sequences.hpp"
#include "pdf/engine/written_pdf.hpp"

#include <qpdf/QPDF.hh>

#include <exception>
#include <utility>

namespace kelvo::pdf {

// Only the logo's name goes into the JSON; typeset_text serves its bytes under that same name.
std::optional<EnvelopeCompany> envelope_company(const PrintOptions& options) {
  if (!options.company) return std::nullopt;
  const PrintCompany& company = *options.company;
  return EnvelopeCompany{
      .name = company.name,
      .tagline = company.tagline,
      .logo = company.logo ? std::optional<std::string>(company.logo->file_name) : std::nullopt,
  };
}

std::expected<Bytes, PdfError> typeset_text(TemplateKind kind, std::string_view input,
                                            const PrintOptions& options, ImageFiles images) {
  // The map is the function's own copy, so replacing a picture leaves the caller's untouched.
  if (options.company && options.company->logo)
    images[options.company->logo->file_name] = options.company->logo->bytes;
  const std::string printed = without_variation_selectors(input);
  TypesetJob job{.main = kind.file(), .input = printed, .files = {}};
  for (const auto& [name, bytes] : images) {
    // The spans borrow from `images`, which must stay unchanged until typeset returns. A null
    // picture is served as an empty file.
    job.files.push_back(
        {.name = name,
         .bytes = bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>()});
  }
  return typeset(job);
}

std::expected<Bytes, PdfError> compile_text(TemplateKind kind, std::string_view input,
                                            const PrintOptions& options, ImageFiles images) {
  auto pdf = typeset_text(kind, input, options, std::move(images));
  if (!pdf) return pdf;
  auto mended = with_typed_letters(std::move(*pdf));
  if (!mended) return mended;
  // The sequences are looked up in the input as given, variation selectors included, not in the
  // text that was typeset.
  return with_whole_sequences(std::move(*mended), input);
}

std::expected<ReadPdf, PdfError> compile_text_read(TemplateKind kind, std::string_view input,
                                                   const PrintOptions& options, ImageFiles images) {
  auto pdf = typeset_text(kind, input, options, std::move(images));
  if (!pdf) return std::unexpected(pdf.error());
  try {
    ReadPdf read{.bytes = std::move(*pdf), .document = std::make_shared<QPDF>()};
    // libqpdf reads from this buffer without copying it. Moving the vector keeps the buffer in
    // place, so the document stays valid when `read` is returned.
    read.document->processMemoryFile(
        "document.pdf", reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size());
    mend_typed_letters(*read.document);
    mark_whole_sequences(*read.document, input);
    return read;
  } catch (const std::exception& error) {
    // libqpdf reports failure by throwing; here it becomes an error value like the typesetter's
    // own.
    return std::unexpected(read_back_error(error));
  }
}

}  // namespace kelvo::pdf
