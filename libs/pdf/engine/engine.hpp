// The report engine: a document's view, wrapped in the envelope
// {"footer", "company", "data"} and written compactly as "input.json", is
// compiled with the template of its kind into PDF bytes. The company logo
// and the compile's pictures are served under their virtual file names;
// the templates set no document date, so the same input always gives the
// same bytes. A text that starts right to left is marked so
// (direction_marks.hpp), variation selectors are left out of the input
// (variation_selectors.hpp), the PDF's text maps give the letters typed
// (copied_text.hpp) and an emoji sequence copies whole (whole_sequences.hpp).
//
// Views are written by the JSON codec from their Describe entries; that
// writer cannot fail, so the only failures are the typesetter's (Render)
// and a picture name that is not a plain file name (Data).
// Safe from any thread; compiles run on the caller's thread, several at once
// up to the typesetter's cap.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/direction_marks.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/template_kind.hpp"
#include "pdf/engine/typesetter.hpp"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QPDF;

namespace kelvo::pdf {

// Pictures shared between the print settings and a compile, never copied.
using SharedBytes = std::shared_ptr<const Bytes>;

struct Logo {
  std::string file_name = {};  // "company-logo.png" and the like
  SharedBytes bytes = {};
  friend bool operator==(const Logo&, const Logo&) = default;
};

struct PrintCompany {
  std::string name = {};     // trimmed
  std::string tagline = {};  // trimmed
  std::optional<Logo> logo = {};
  friend bool operator==(const PrintCompany&, const PrintCompany&) = default;
};

// What every document of a project receives besides its view.
struct PrintOptions {
  std::optional<PrintCompany> company = {};
  friend bool operator==(const PrintOptions&, const PrintOptions&) = default;
};

// The brand line at the left of every page footer.
inline constexpr std::string_view footer_brand = "kelvo.app";

// The envelope's "company": the logo by its file name only.
struct EnvelopeCompany {
  std::string name = {};
  std::string tagline = {};
  std::optional<std::string> logo = {};
};

template <class View>
struct Envelope {
  std::string footer = {};
  std::optional<EnvelopeCompany> company = {};
  std::reference_wrapper<const View> data;
};

// Virtual file name to bytes: pictures a template loads by name.
using ImageFiles = std::map<std::string, SharedBytes>;

// The compact JSON text of "input.json" for `view` under `options`.
template <class View>
[[nodiscard]] std::string envelope_text(const View& view, const PrintOptions& options);

// The PDF of `view` compiled with the template of `kind`. `images` and the
// company logo (which replaces a picture of the same name) are served under
// their names.
template <class View>
[[nodiscard]] std::expected<Bytes, PdfError> compile(TemplateKind kind, const View& view,
                                                     const PrintOptions& options,
                                                     ImageFiles images = {});

// A compiled PDF read back by libqpdf, its copied text mended there, for a
// caller that goes on working on the document (joins parts, imposes
// panels) rather than have it written out only to read it again. The
// document reads from `bytes`.
struct ReadPdf {
  Bytes bytes;
  std::shared_ptr<QPDF> document;
};

// As compile, read back.
template <class View>
[[nodiscard]] std::expected<ReadPdf, PdfError> compile_read(TemplateKind kind, const View& view,
                                                            const PrintOptions& options,
                                                            ImageFiles images = {});

// --------------------------------------------------------------- internals

[[nodiscard]] std::optional<EnvelopeCompany> envelope_company(const PrintOptions& options);
[[nodiscard]] std::expected<Bytes, PdfError> compile_text(TemplateKind kind, std::string_view input,
                                                          const PrintOptions& options,
                                                          ImageFiles images);
[[nodiscard]] std::expected<ReadPdf, PdfError> compile_text_read(TemplateKind kind,
                                                                 std::string_view input,
                                                                 const PrintOptions& options,
                                                                 ImageFiles images);
// The PDF as the engine wrote it, before the copied-text mends.
[[nodiscard]] std::expected<Bytes, PdfError> typeset_text(TemplateKind kind, std::string_view input,
                                                          const PrintOptions& options,
                                                          ImageFiles images);

}  // namespace kelvo::pdf

template <>
struct kelvo::json::Describe<kelvo::pdf::EnvelopeCompany> {
  static constexpr std::string_view name = "PrintCompany";
  static constexpr std::string_view module = "kelvo_pdf::engine";
  static constexpr auto fields = std::tuple{
      field("name", &pdf::EnvelopeCompany::name),
      field("tagline", &pdf::EnvelopeCompany::tagline),
      field("logo", &pdf::EnvelopeCompany::logo),
  };
};

// The view is borrowed: an envelope lives only while it is written.
template <class T>
struct kelvo::json::Codec<std::reference_wrapper<const T>> {
  static void write(std::reference_wrapper<const T> value, Sink& sink) {
    Codec<T>::write(value.get(), sink);
  }
};

template <class View>
struct kelvo::json::Describe<kelvo::pdf::Envelope<View>> {
  static constexpr std::string_view name = "Input";
  static constexpr std::string_view module = "kelvo_pdf::engine";
  static constexpr auto fields = std::tuple{
      field("footer", &pdf::Envelope<View>::footer),
      field("company", &pdf::Envelope<View>::company),
      field("data", &pdf::Envelope<View>::data),
  };
};

namespace kelvo::pdf {

template <class View>
std::string envelope_text(const View& view, const PrintOptions& options) {
  const Envelope<View> envelope{.footer = std::string(footer_brand),
                                .company = envelope_company(options),
                                .data = std::cref(view)};
  return input_text<View>(envelope);
}

template <class View>
std::expected<Bytes, PdfError> compile(TemplateKind kind, const View& view,
                                       const PrintOptions& options, ImageFiles images) {
  return compile_text(kind, envelope_text(view, options), options, std::move(images));
}

template <class View>
std::expected<ReadPdf, PdfError> compile_read(TemplateKind kind, const View& view,
                                              const PrintOptions& options, ImageFiles images) {
  return compile_text_read(kind, envelope_text(view, options), options, std::move(images));
}

}  // namespace kelvo::pdf
