#include "pdf/engine/engine.hpp"

#include <utility>

namespace kelvo::pdf {

std::optional<EnvelopeCompany> envelope_company(const PrintOptions& options) {
  if (!options.company) return std::nullopt;
  const PrintCompany& company = *options.company;
  return EnvelopeCompany{
      .name = company.name,
      .tagline = company.tagline,
      .logo = company.logo ? std::optional<std::string>(company.logo->file_name) : std::nullopt,
  };
}

std::expected<Bytes, PdfError> compile_text(TemplateKind kind, std::string_view input,
                                            const PrintOptions& options, ImageFiles images) {
  if (options.company && options.company->logo)
    images[options.company->logo->file_name] = options.company->logo->bytes;
  TypesetJob job{.main = kind.file(), .input = input, .files = {}};
  for (const auto& [name, bytes] : images) {
    job.files.push_back(
        {.name = name,
         .bytes = bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>()});
  }
  return typeset(job);
}

}  // namespace kelvo::pdf
