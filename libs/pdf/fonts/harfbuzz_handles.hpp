// Owning handles of HarfBuzz's objects, each destroyed with its own call.
#pragma once

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace kelvo::pdf::harfbuzz {

// The destroy call is part of the type, so the deleter stores nothing. A handle gives up one
// reference when it goes, so it must be given a pointer its holder owns, not a borrowed one.
template <auto destroy>
struct Destroy {
  template <class T>
  void operator()(T* object) const {
    destroy(object);
  }
};
using Blob = std::unique_ptr<hb_blob_t, Destroy<hb_blob_destroy>>;
using Buffer = std::unique_ptr<hb_buffer_t, Destroy<hb_buffer_destroy>>;
using Face = std::unique_ptr<hb_face_t, Destroy<hb_face_destroy>>;
using Font = std::unique_ptr<hb_font_t, Destroy<hb_font_destroy>>;
using Set = std::unique_ptr<hb_set_t, Destroy<hb_set_destroy>>;
using SubsetInput = std::unique_ptr<hb_subset_input_t, Destroy<hb_subset_input_destroy>>;

}  // namespace kelvo::pdf::harfbuzz
