/*
 * Expands the two sentence lists into constant tables and answers lookups of sentences and names
 * from them. Compile-time checks on placeholder counts come first, and the named to_string depends
 * on them when it splits a sentence.
 */
#include "desktop/ipc/refusal.hpp"

#include "core/validation/refusal_entry.hpp"

#include <array>
#include <cstddef>

namespace kelvo::desktop {
namespace {

using refusals::Entry;

// Expanded from the same list as the enum, so row order matches the enumerator values.
constexpr std::array entries = {
#define KELVO_REFUSAL_ENTRY(kind, sentence) Entry{#kind, sentence},
    KELVO_DESKTOP_REFUSALS(KELVO_REFUSAL_ENTRY)
#undef KELVO_REFUSAL_ENTRY
};

constexpr std::array named_entries = {
#define KELVO_REFUSAL_ENTRY(kind, sentence) Entry{#kind, sentence},
    KELVO_DESKTOP_NAMED_REFUSALS(KELVO_REFUSAL_ENTRY)
#undef KELVO_REFUSAL_ENTRY
};

constexpr std::string_view placeholder = "{}";

constexpr std::size_t placeholders(std::string_view sentence) {
  std::size_t count = 0;
  // Resumes after each match, so matches never overlap.
  for (std::size_t at = sentence.find(placeholder); at != std::string_view::npos;
       at = sentence.find(placeholder, at + placeholder.size())) {
    ++count;
  }
  return count;
}

template <std::size_t N>
constexpr bool each_holds(const std::array<Entry, N>& list, std::size_t wanted) {
  for (const Entry& entry : list) {
    if (placeholders(entry.sentence) != wanted) return false;
  }
  return true;
}

static_assert(each_holds(entries, 0), "a fixed refusal names nothing: no {} in its sentence");
static_assert(each_holds(named_entries, 1), "a named refusal holds exactly one {}");

}  // namespace

std::string_view to_string(Refusal refusal) { return refusals::entry(entries, refusal).sentence; }

std::string to_string(NamedRefusal refusal, std::string_view subject) {
  const std::string_view sentence = refusals::entry(named_entries, refusal).sentence;
  // Always found, since the assertion above guarantees one placeholder. For "Shoot day {} was not
  // found." `at` is 10 and the tail starts at 12. Only the sentence is searched, so a "{}" inside
  // the subject stays as it is.
  const std::size_t at = sentence.find(placeholder);
  std::string out(sentence.substr(0, at));
  out += subject;
  out += sentence.substr(at + placeholder.size());
  return out;
}

std::string_view name(Refusal refusal) { return refusals::entry(entries, refusal).name; }

std::string_view name(NamedRefusal refusal) { return refusals::entry(named_entries, refusal).name; }

}  // namespace kelvo::desktop
