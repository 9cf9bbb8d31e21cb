// The sample's images as the build compiled them in, named by their path
// below the art folder. Read-only data; safe from any thread.
#pragma once

#include "core/embedded/file.hpp"

#include <span>

namespace kelvo::embedded {

[[nodiscard]] std::span<const File> sample_art();

}  // namespace kelvo::embedded
