/*
 * Turns a qpdf document into bytes in memory, and builds on that a round trip that parses bytes,
 * lets a callback edit the document and returns any exception as a PdfError value.
 */
#include "pdf/engine/written_pdf.hpp"

#include <fmt/format.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace kelvo::pdf {

Bytes written_pdf(QPDF& document) {
  QPDFWriter writer(document);
  writer.setOutputMemory();
  writer.setDeterministicID(true);
  writer.write();
  // The shared pointer keeps the written buffer alive while its bytes are copied into the result.
  const auto buffer = writer.getBufferSharedPointer();
  const auto* bytes = buffer->getBuffer();
  return Bytes(bytes, bytes + buffer->getSize());
}

PdfError read_back_error(const std::exception& error) {
  return render_error(fmt::format("could not read the PDF back: {}", error.what()));
}

std::expected<Bytes, PdfError> mended_pdf(Bytes pdf, const std::function<bool(QPDF&)>& mend) {
  try {
    QPDF document;
    // qpdf reads from this memory without copying it, so `pdf` has to outlive every use of
    // `document`.
    document.processMemoryFile("document.pdf", reinterpret_cast<const char*>(pdf.data()),
                               pdf.size());
    if (!mend(document)) return pdf;
    return written_pdf(document);
  } catch (const std::exception& error) {
    return std::unexpected(read_back_error(error));
  }
}

}  // namespace kelvo::pdf
