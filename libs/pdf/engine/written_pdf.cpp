#include "pdf/engine/written_pdf.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace kelvo::pdf {

Bytes written_pdf(QPDF& document) {
  QPDFWriter writer(document);
  writer.setOutputMemory();
  writer.setDeterministicID(true);
  writer.write();
  const auto buffer = writer.getBufferSharedPointer();
  const auto* bytes = buffer->getBuffer();
  return Bytes(bytes, bytes + buffer->getSize());
}

}  // namespace kelvo::pdf
