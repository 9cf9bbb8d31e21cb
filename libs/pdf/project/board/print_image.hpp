// The one gate every picture passes before a document embeds it: the
// board and storyboard images, the overhead underlay and the company logo.
//
// The bytes come from project assets and are not trusted. The declared
// media type must be PNG, GIF, JPEG or WebP; the bytes' own signature then
// decides the format, so a mislabelled file is read as what it is. The
// header's size is held to the limits of shared lookbook images (8,192
// pixels per edge, 16 million pixels, 64 MiB decoded) before any pixel is
// decoded. A WebP image, and any image whose EXIF orientation is not
// upright, is decoded, turned upright and re-encoded as an RGBA PNG, so a
// phone photo never prints on its side; an upright PNG, GIF or JPEG passes
// through byte for byte.
// Pure; safe from any thread.
#pragma once

#include "pdf/engine/pdf_error.hpp"
#include "pdf/engine/typesetter.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::pdf::board {

struct PrintImage {
  std::string extension = {};  // "png", "jpg" or "gif"
  Bytes bytes = {};
  friend bool operator==(const PrintImage&, const PrintImage&) = default;
};

// Data "{label} uses unsupported format {media_type}" for another media type
// (compared exactly); "{label}: {reason}" for bytes that are not a readable
// image of a supported format or exceed the limits.
[[nodiscard]] std::expected<PrintImage, PdfError> print_image(std::string_view label,
                                                              std::string_view media_type,
                                                              Bytes bytes);

}  // namespace kelvo::pdf::board
