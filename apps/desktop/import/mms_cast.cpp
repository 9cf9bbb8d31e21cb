/*
 * Turns cast names from an exchange into element ids, making a numbered element for a name the
 * snapshot's cast does not hold. The constructor indexes that cast by folded name and gathers the
 * numbers in use. A lookup then goes through the index first; on a miss it takes the metadata's
 * number or the next free one, stores the new entry and appends its command. Because the entry is
 * stored, a name repeated later in the same import finds the same element and adds no second
 * command.
 */
#include "desktop/import/mms_cast.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"
#include "desktop/import/script.hpp"
#include "desktop/ipc/refusal.hpp"

#include <limits>
#include <utility>

namespace kelvo::desktop::imports {
namespace {

std::string name_key(std::string_view name) {
  return text::upper_key(text::trim_white_space(name));
}

std::optional<std::uint32_t> wanted_number(
    std::string_view name, const std::optional<mms_exchange::MmsMetadata>& metadata) {
  if (!metadata) return std::nullopt;
  const auto found = metadata->cast_numbers.find(std::string(name));
  if (found == metadata->cast_numbers.end()) return std::nullopt;
  return found->second;
}

}  // namespace

Cast::Cast(const ProjectSnapshot& snapshot,
           const std::optional<mms_exchange::MmsMetadata>& metadata) {
  for (const auto& [id, element] : snapshot.elements) {
    // Numbers count whatever the category: a prop numbered 7 makes 8 the first candidate for new
    // cast.
    if (element.cast_num) used_.insert(*element.cast_num);
    // The category exactly, ASCII case aside: a padded one is not cast here.
    if (!text::equals_ignoring_ascii_case(element.category, "cast")) continue;
    names_.insert_or_assign(name_key(element.name), Known{id, element.cast_num});
  }
  for (const auto& [key, known] : names_) {
    if (known.number) indexed_numbers_.insert(*known.number);
  }
  // Taken before the metadata's numbers join used_, so those are skipped but do not raise the
  // start: a project up to 7 with 9 and 20 reserved hands out 8, 10, 11.
  if (!used_.empty()) highest_ = *used_.rbegin();
  if (metadata) {
    for (const auto& [name, number] : metadata->cast_numbers) used_.insert(number);
  }
}

std::expected<std::uint32_t, std::string_view> Cast::next_free() {
  do {
    // Tested before the increment, which would otherwise wrap to 0 and hand out low numbers.
    if (highest_ == std::numeric_limits<std::uint32_t>::max()) {
      return std::unexpected(to_string(Refusal::ExchangeCastExhausted));
    }
    ++highest_;
  } while (used_.contains(highest_));
  used_.insert(highest_);
  return highest_;
}

std::expected<std::string, std::string_view> Cast::resolve(
    std::string_view name, const std::optional<mms_exchange::MmsMetadata>& metadata,
    std::vector<Command>& commands) {
  const std::optional<std::uint32_t> wanted = wanted_number(name, metadata);
  std::string key = name_key(name);
  if (const auto known = names_.find(key); known != names_.end()) {
    // A known element without a number disagrees too, since an empty optional differs from any
    // wanted number.
    if (wanted && known->second.number != wanted) {
      return std::unexpected(to_string(Refusal::ExchangeCastDisagrees));
    }
    return known->second.id;
  }
  std::uint32_t number = 0;
  if (wanted) {
    // Checked against indexed_numbers_, not used_: the constructor put the metadata's own numbers
    // into used_, so each wanted number would look taken there.
    if (indexed_numbers_.contains(*wanted)) {
      return std::unexpected(to_string(Refusal::ExchangeCastTaken));
    }
    number = *wanted;
  } else {
    auto free = next_free();
    if (!free) return std::unexpected(free.error());
    number = *free;
  }
  std::string id = new_id();
  names_.emplace(std::move(key), Known{id, number});
  indexed_numbers_.insert(number);
  commands.push_back(Command{
      command::SetElement{.id = id,
                          .value = Element{.category = "Cast",
                                           .name = std::string(text::trim_white_space(name)),
                                           .cast_num = number,
                                           .notes = {},
                                           .metadata = json::Value()}}});
  return id;
}

}  // namespace kelvo::desktop::imports
