#include "core/validation/refusal.hpp"

#include <array>
#include <cstddef>

namespace kelvo {

namespace {

struct Entry {
  std::string_view name;
  std::string_view sentence;
};

constexpr std::array entries = {
#define KELVO_REFUSAL_ENTRY(kind, sentence) Entry{#kind, sentence},
    KELVO_CORE_REFUSALS(KELVO_REFUSAL_ENTRY)
#undef KELVO_REFUSAL_ENTRY
};

const Entry& entry(Refusal refusal) { return entries[static_cast<std::size_t>(refusal)]; }

}  // namespace

std::string_view to_string(Refusal refusal) { return entry(refusal).sentence; }

std::string_view name(Refusal refusal) { return entry(refusal).name; }

}  // namespace kelvo
