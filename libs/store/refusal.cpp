/*
 * Lays the refusal list out as a table of names and sentences, from which both lookups answer.
 */
#include "store/refusal.hpp"

#include "core/validation/refusal_entry.hpp"

#include <array>

namespace kelvo::store {

namespace {

using refusals::Entry;

// Expanded from the same list as the enum, so the entries stand in enumerator order; #kind turns
// the identifier's own spelling into the name.
constexpr std::array entries = {
#define KELVO_REFUSAL_ENTRY(kind, sentence) Entry{#kind, sentence},
    KELVO_STORE_REFUSALS(KELVO_REFUSAL_ENTRY)
#undef KELVO_REFUSAL_ENTRY
};

}  // namespace

std::string_view to_string(Refusal refusal) { return refusals::entry(entries, refusal).sentence; }

std::string_view name(Refusal refusal) { return refusals::entry(entries, refusal).name; }

}  // namespace kelvo::store
