/*
 * Pairs the scenes of a revised script with stored scenes, then turns the result into commands.
 * `Pairing` does the matching in a fixed order: number pairs first, then heading candidates, then
 * the caller's choices, then a greedy pass over whatever is still free. Its steps share per-scene
 * vectors, so each one sees what earlier ones claimed. `resolved_revision` feeds it the stored
 * scripts and walks the resulting changes, whose positions become the sort keys. The distance
 * functions at the top work on decoded characters and give up early, since every free stored
 * heading may meet every free incoming one.
 */
#include "parsers/script/diff.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/character_class.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"
#include "parsers/script/letters.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace kelvo::parsers::diff {
namespace {

// Scores run 0 to 100; a pairing needs more than this, in the length
// ratio and in the score alike.
constexpr std::size_t pairing_floor = 83;
// Reserved for equal normal forms. Different forms have a distance of at least 1, so their
// rounded-down score stays at 99 or less and equal headings sort first.
constexpr std::size_t perfect_score = 100;

// The form in which scene numbers are compared: "12a" and " 12A " both give "12A". A blank number
// counts as no number, so such a scene is matched by its heading.
std::optional<std::string> number_key(const ScriptScene& scene) {
  if (!scene.number) return std::nullopt;
  const std::string_view trimmed = text::trim_white_space(*scene.number);
  if (trimmed.empty()) return std::nullopt;
  return text::to_ascii_upper(trimmed);
}

// Decoded to one element per character, so that an accented letter costs one edit and not one per
// byte.
std::u32string characters(std::string_view text) {
  std::u32string out;
  text::each_character(text, [&](char32_t c) {
    out += c;
    return true;
  });
  return out;
}

// The Levenshtein distance of `a` and `b` when it is at most `bound`,
// else none. Only cells within `bound` of the diagonal can stay within it,
// and once a whole row exceeds it so does the result.
std::optional<std::size_t> bounded_distance(std::u32string_view a, std::u32string_view b,
                                            std::size_t bound) {
  // The distance is symmetric, so the longer text can be `a`; this also keeps the subtraction
  // below from wrapping.
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > bound) return std::nullopt;
  // Half the maximum, so that adding 1 to an unreachable cell cannot overflow.
  constexpr std::size_t beyond = std::numeric_limits<std::size_t>::max() / 2;
  std::vector<std::size_t> row(b.size() + 1, beyond);
  // Turning an empty prefix into j characters takes j insertions. Cells further right than `bound`
  // stay `beyond`.
  for (std::size_t j = 0; j <= std::min(b.size(), bound); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The band for row i. With a bound of 2, row 5 covers columns 3 to 7, cut at the end of `b`.
    // The cell above the right edge has not been written yet and still reads `beyond`.
    const std::size_t from = i > bound ? i - bound : 1;
    const std::size_t to = std::min(b.size(), i + bound);
    std::size_t diagonal = row[from - 1];  // the cell above-left of `from`
    // The cell left of the band still holds the previous row's value, which the loop would read as
    // `row[j - 1]`. It must be overwritten: with i deletions in column 0 while that is within the
    // bound, otherwise with `beyond`.
    row[from - 1] = from == 1 && i <= bound ? i : beyond;
    std::size_t best = row[from - 1];
    for (std::size_t j = from; j <= to; ++j) {
      const std::size_t above = row[j];
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({diagonal + cost, above + 1, row[j - 1] + 1});
      // `row[j]` was just overwritten, so its old value is carried along as the above-left cell of
      // the next column.
      diagonal = above;
      best = std::min(best, row[j]);
    }
    if (best > bound) return std::nullopt;
  }
  // Some cell of the last row was within the bound, but not necessarily the final one.
  return row[b.size()] <= bound ? std::optional(row[b.size()]) : std::nullopt;
}

// A lower bound of the edit distance: each character that one text holds
// more often than the other needs its own edit.
std::size_t count_bound(std::u32string_view a, std::u32string_view b) {
  // One substitution can settle one surplus and one missing character together, hence the larger
  // of the two sums and not their total. "AAB" against "ABC" has one A too many and one C too few,
  // which gives 1.
  std::unordered_map<char32_t, std::ptrdiff_t> counts;
  for (const char32_t c : a) ++counts[c];
  for (const char32_t c : b) --counts[c];
  std::size_t surplus = 0;
  std::size_t shortfall = 0;
  for (const auto& [c, count] : counts) {
    if (count > 0) surplus += static_cast<std::size_t>(count);
    if (count < 0) shortfall += static_cast<std::size_t>(-count);
  }
  return std::max(surplus, shortfall);
}

// Longer normal forms pair only when equal: no heading is this long, and
// the distance of two such texts could cost seconds.
constexpr std::size_t longest_similar_heading = 512;

// Band work above which the character counts are checked first: cheap for
// long headings, not worth it for ordinary ones.
constexpr std::size_t count_check_cells = 4096;

// The heading score of two different, non-empty normal forms; none at or
// below the floor.
std::optional<std::size_t> similarity(std::u32string_view a, std::u32string_view b) {
  const std::size_t longest = std::max(a.size(), b.size());
  if (longest > longest_similar_heading) return std::nullopt;
  // The length ratio caps the score, so this rejects without computing a distance. Lengths 5 and 6
  // give 500 / 6 = 83 and are refused; 6 and 7 give 600 / 7 = 85 and go on.
  if (std::min(a.size(), b.size()) * perfect_score / longest <= pairing_floor) return std::nullopt;
  // (longest - d) * 100 / longest > 83 exactly when d <= 16 * longest / 100.
  const std::size_t bound = (perfect_score - pairing_floor - 1) * longest / perfect_score;
  // The band is 2 * bound + 1 cells wide. At 100 characters the bound is 16 and the work 3300
  // cells, so the counts are skipped; at 120 it is 19 and 4680 cells, so they are checked.
  if (longest * (2 * bound + 1) > count_check_cells && count_bound(a, b) > bound) {
    return std::nullopt;
  }
  const std::optional<std::size_t> distance = bounded_distance(a, b, bound);
  if (!distance) return std::nullopt;
  // Above the floor whenever it is reached, because the distance is within `bound`: length 7 with
  // one edit gives 600 / 7 = 85.
  return (longest - *distance) * perfect_score / longest;
}

// One possible heading pair, ranked in `find_candidates` and consumed best first by `run`.
struct Candidate {
  std::size_t score = 0;
  std::size_t distance = 0;  // between the two indices
  std::size_t incoming = 0;
  std::size_t existing = 0;
};

// The four-iterator form of `std::equal` also compares the block counts. Only kind and text
// matter; revision marks and page starts may differ.
bool same_blocks(const ScriptScene& a, const ScriptScene& b) {
  return std::equal(a.blocks.begin(), a.blocks.end(), b.blocks.begin(), b.blocks.end(),
                    [](const ScriptBlock& x, const ScriptBlock& y) {
                      return x.kind == y.kind && x.text == y.text;
                    });
}

// A manual stored length agrees with anything because `revised_scene` keeps it over the incoming
// one. Numbers are compared as typed, so "1" and " 1" share a key and pair, yet count as a
// modification.
bool unchanged(const ScriptScene& stored, const ScriptScene& incoming) {
  const bool lengths_agree =
      stored.length.manual ||
      (stored.length.eighths == incoming.length.eighths && !incoming.length.manual);
  return stored.heading == incoming.heading && same_blocks(stored, incoming) &&
         stored.number == incoming.number && lengths_agree;
}

// The order of the tests matters: an omission in the revision wins even if the stored scene was
// omitted too, and a stored omission that comes back is Modified even when its text is the same.
SceneStatus paired_status(const ScriptScene& stored, const ScriptScene& incoming) {
  if (incoming.omitted) return SceneStatus::Omitted;
  if (stored.omitted) return SceneStatus::Modified;
  return unchanged(stored, incoming) ? SceneStatus::Unchanged : SceneStatus::Modified;
}

// Returns `std::unexpected`, which converts to the result type of whichever caller uses it.
std::unexpected<DiffError> fail(DiffErrorKind kind, std::string value = {}) {
  return std::unexpected(DiffError{kind, std::move(value)});
}

// Good for a single `run`, which moves `options_` out and leaves the vectors filled. It holds
// views only, so both scene lists must outlive it.
class Pairing {
 public:
  Pairing(std::span<const ScriptScene* const> existing, std::span<const ScriptScene> incoming)
      : existing_(existing),
        incoming_(incoming),
        paired_(incoming.size()),
        claimed_(existing.size(), false),
        decided_(incoming.size(), false),
        options_(incoming.size()) {}

  std::expected<Comparison, DiffError> run(std::span<const Choice> choices) {
    // Number pairs must come first: heading matching skips the scenes they claim.
    if (auto numbers = pair_by_number(); !numbers) return std::unexpected(numbers.error());
    find_candidates();
    for (std::size_t i = 0; i < options_.size(); ++i) {
      // The only option of a scene that no other scene names is beyond doubt, so nothing is
      // offered. Its candidate stays in `candidates_`, and the greedy pass below makes the pair.
      // If two incoming scenes name the same stored scene, its tally is 2 and both stay open.
      if (options_[i].size() == 1 && tally_[options_[i][0]] == 1) options_[i].clear();
    }
    // Choices are applied before the greedy pass, so that it cannot take a stored scene the user
    // assigned elsewhere.
    for (const Choice& choice : choices) {
      if (!take(choice)) return fail(DiffErrorKind::IndistinctChoice);
    }
    for (const Candidate& c : candidates_) {
      // `decided_` is tested apart from `paired_` because a scene chosen to be new has no pair and
      // must not be given one here.
      if (decided_[c.incoming] || paired_[c.incoming] || claimed_[c.existing]) continue;
      paired_[c.incoming] = c.existing;
      claimed_[c.existing] = true;
    }
    // Members are initialised in the order written, so `changes()` still reads `options_` before
    // it is moved out.
    return Comparison{.changes = changes(), .options = std::move(options_)};
  }

 private:
  // Both sides are checked for repeated keys before anything is paired. Unique keys guarantee that
  // no stored scene is claimed twice. Headings and omissions play no part in a number match.
  std::expected<void, DiffError> pair_by_number() {
    std::unordered_map<std::string, std::size_t> stored;
    for (std::size_t j = 0; j < existing_.size(); ++j) {
      if (std::optional<std::string> key = number_key(*existing_[j])) {
        if (!stored.emplace(*key, j).second) return fail(DiffErrorKind::DuplicateSceneNumber, *key);
      }
    }
    std::unordered_set<std::string> seen;
    for (const ScriptScene& scene : incoming_) {
      if (std::optional<std::string> key = number_key(scene)) {
        if (!seen.insert(*key).second) return fail(DiffErrorKind::DuplicateSceneNumber, *key);
      }
    }
    for (std::size_t i = 0; i < incoming_.size(); ++i) {
      const std::optional<std::string> key = number_key(incoming_[i]);
      if (!key) continue;
      if (const auto found = stored.find(*key); found != stored.end()) {
        paired_[i] = found->second;
        claimed_[found->second] = true;
      }
    }
    return {};
  }

  void find_candidates() {
    tally_.assign(existing_.size(), 0);
    // `options_` already holds an empty list per incoming scene, so everything is left unpaired.
    if (existing_.empty()) return;
    std::vector<std::u32string> stored_forms;
    std::vector<std::u32string> incoming_forms;
    // Counts over all scenes, including those already paired by number; the uniqueness test for
    // omitted stored scenes relies on this.
    std::unordered_map<std::u32string, std::size_t> stored_counts;
    std::unordered_map<std::u32string, std::size_t> incoming_counts;
    for (const ScriptScene* scene : existing_) {
      stored_forms.push_back(characters(normalized(scene->heading)));
      ++stored_counts[stored_forms.back()];
    }
    for (const ScriptScene& scene : incoming_) {
      incoming_forms.push_back(characters(normalized(scene.heading)));
      ++incoming_counts[incoming_forms.back()];
    }
    for (std::size_t i = 0; i < incoming_.size(); ++i) {
      if (paired_[i] || incoming_[i].omitted) continue;
      const bool numbered = number_key(incoming_[i]).has_value();
      for (std::size_t j = 0; j < existing_.size(); ++j) {
        if (claimed_[j]) continue;
        // Equal numbers were paired already, so two numbered scenes met here have different ones.
        // A heading may pair them only if at least one has no number.
        if (numbered && number_key(*existing_[j])) continue;
        const std::u32string& a = incoming_forms[i];
        const std::u32string& b = stored_forms[j];
        // An omitted stored scene comes back only on an equal heading that occurs once on each
        // side; mere similarity is not enough.
        if (existing_[j]->omitted && (a != b || stored_counts[b] != 1 || incoming_counts[a] != 1)) {
          continue;
        }
        // Two headings without letters or digits would otherwise count as equal and score 100.
        if (a.empty() || b.empty()) continue;
        const std::optional<std::size_t> score = a == b ? perfect_score : similarity(a, b);
        if (!score) continue;
        // `j` rises, which keeps each option list in stored order.
        options_[i].push_back(j);
        ++tally_[j];
        candidates_.push_back({*score, i > j ? i - j : j - i, i, j});
      }
    }
    // Highest score first, which is why `x` and `y` are swapped in that one field; then the
    // nearest position, then the earlier scenes. No two candidates share both indices, so the
    // order is fully determined.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& x, const Candidate& y) {
      return std::tuple(y.score, x.distance, x.incoming, x.existing) <
             std::tuple(x.score, y.distance, y.incoming, y.existing);
    });
  }

  // Rejects without changing anything. At this stage an option can be claimed only by an earlier
  // choice, since number-paired stored scenes never become options.
  bool take(const Choice& choice) {
    if (choice.incoming >= incoming_.size()) return false;
    const std::vector<std::size_t>& open = options_[choice.incoming];
    if (open.empty() || decided_[choice.incoming]) return false;
    if (choice.existing) {
      const std::size_t j = *choice.existing;
      if (std::find(open.begin(), open.end(), j) == open.end() || claimed_[j]) return false;
      claimed_[j] = true;
    }
    decided_[choice.incoming] = true;
    paired_[choice.incoming] = choice.existing;
    return true;
  }

  // Each stored scene nothing paired goes just before the change of the
  // next paired stored scene in stored order, or at the end.
  std::vector<Change> changes() const {
    // One slot per stored scene, plus a last one for scenes with no paired scene after them.
    std::vector<std::vector<std::size_t>> before(existing_.size() + 1);
    std::size_t next_claimed = existing_.size();
    // Going backwards makes the next claimed scene known at each step, but fills the slots in
    // descending order, so they are read in reverse below. With scenes 0 and 3 of four claimed,
    // slot 3 holds {2, 1} and yields 1, 2.
    for (std::size_t j = existing_.size(); j-- > 0;) {
      if (claimed_[j]) {
        next_claimed = j;
      } else {
        before[next_claimed].push_back(j);
      }
    }
    std::vector<Change> out;
    const auto unpaired_before = [&](std::size_t slot) {
      for (auto j = before[slot].rbegin(); j != before[slot].rend(); ++j) {
        out.push_back({.existing = *j,
                       .incoming = std::nullopt,
                       .ambiguous = false,
                       .status = SceneStatus::Omitted});
      }
    };
    for (std::size_t i = 0; i < incoming_.size(); ++i) {
      const ScriptScene& scene = incoming_[i];
      const std::optional<std::size_t> j = paired_[i];
      if (j) unpaired_before(*j);
      const SceneStatus status = j ? paired_status(*existing_[*j], scene)
                                   : (scene.omitted ? SceneStatus::Omitted : SceneStatus::Added);
      out.push_back({.existing = j,
                     .incoming = i,
                     .ambiguous = !options_[i].empty() && !decided_[i],
                     .status = status});
    }
    unpaired_before(existing_.size());
    return out;
  }

  std::span<const ScriptScene* const> existing_;
  std::span<const ScriptScene> incoming_;
  // Whenever an entry is set to a stored index, `claimed_` is set for that index too; the two must
  // stay in step.
  std::vector<std::optional<std::size_t>> paired_;  // per incoming scene
  std::vector<bool> claimed_;                       // per stored scene
  std::vector<bool> decided_;                       // per incoming scene, by a choice
  std::vector<std::vector<std::size_t>> options_;
  std::vector<std::size_t> tally_;  // per stored scene: the incoming scenes naming it
  std::vector<Candidate> candidates_;
};

// Starts from a copy so that fields outside the script survive. The caller sets the sort key, the
// status and the omitted flag afterwards.
Scene revised_scene(const Scene& stored, const Change& change,
                    std::span<const ScriptScene> incoming) {
  Scene scene = stored;
  if (!change.incoming) {
    for (ScriptBlock& block : scene.script.blocks) block.page_start.reset();
    return scene;
  }
  const ScriptScene& revision = incoming[*change.incoming];
  if (!revision.omitted) {
    scene.script = revision;
    // A length set by hand outlasts the revision's own.
    if (stored.script.length.manual) scene.script.length = stored.script.length;
    return scene;
  }
  // An omission brings no usable text, so the stored heading, blocks and number stay. Page starts
  // are taken by block position, and stored blocks past the revision's last one lose theirs.
  scene.script.revision_color = revision.revision_color;
  for (std::size_t k = 0; k < scene.script.blocks.size(); ++k) {
    scene.script.blocks[k].page_start =
        k < revision.blocks.size() ? revision.blocks[k].page_start : std::nullopt;
  }
  return scene;
}

}  // namespace

std::string to_string(const DiffError& error) {
  switch (error.kind) {
    case DiffErrorKind::DuplicateSceneNumber:
      return fmt::format("Duplicate scene number {} in a script.", error.value);
    case DiffErrorKind::DuplicateSceneId:
      return fmt::format("Duplicate scene identifier {}.", error.value);
    case DiffErrorKind::TooManyScenes:
      return "The script contains too many scenes.";
    case DiffErrorKind::IndistinctChoice:
      return "Choose a distinct matching scene for each incoming heading.";
  }
  return {};
}

std::string normalized(std::string_view typed) {
  // Composed first, so that a letter typed with a combining mark is one
  // piece with it.
  const std::string heading = text::canonical(typed);
  std::string joined;
  bool in_piece = false;
  for (std::size_t at = 0; at < heading.size();) {
    const text::Decoded d = text::decode_at(heading, at);
    if (text::is_alphanumeric(d.character)) {
      // The space is added only when a later piece begins, so the result has no blank at either
      // end.
      if (!in_piece && !joined.empty()) joined += ' ';
      joined += heading.substr(at, d.length);
      in_piece = true;
    } else {
      in_piece = false;
    }
    at += d.length;
  }
  return text::upper_key(joined);
}

std::expected<Comparison, DiffError> compare(std::span<const ScriptScene* const> existing,
                                             std::span<const ScriptScene> incoming,
                                             std::span<const Choice> choices) {
  return Pairing(existing, incoming).run(choices);
}

std::expected<std::optional<Command>, DiffError> resolved_revision(
    std::span<const std::pair<std::string, Scene>> existing, std::span<const ScriptScene> incoming,
    std::span<const Choice> choices, const std::function<std::string()>& new_id) {
  // Holds stored ids first and then each new one, so a new id can clash with neither.
  std::unordered_set<std::string> used;
  std::vector<const ScriptScene*> scripts;
  for (const auto& [id, scene] : existing) {
    if (!used.insert(id).second) return fail(DiffErrorKind::DuplicateSceneId, id);
    scripts.push_back(&scene.script);
  }
  std::expected<Comparison, DiffError> comparison = compare(scripts, incoming, choices);
  if (!comparison) return std::unexpected(comparison.error());
  // Positions 0 to 2^32 - 1 fit the sort key, which allows 2^32 changes. The sum is done in 64
  // bits because it would wrap to 0 in 32.
  if (comparison->changes.size() > std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1) {
    return fail(DiffErrorKind::TooManyScenes);
  }
  std::vector<Command> commands;
  for (std::size_t p = 0; p < comparison->changes.size(); ++p) {
    const Change& change = comparison->changes[p];
    std::string id;
    Scene scene;
    if (change.existing) {
      id = existing[*change.existing].first;
      scene = revised_scene(existing[*change.existing].second, change, incoming);
    } else {
      id = new_id();
      if (!used.insert(id).second) return fail(DiffErrorKind::DuplicateSceneId, id);
      // A change without a stored scene always has an incoming one, so this dereference is valid.
      scene = Scene{.script = incoming[*change.incoming]};
    }
    scene.sort_key = static_cast<std::uint32_t>(p);
    scene.status = change.status;
    scene.script.omitted = change.status == SceneStatus::Omitted;
    // Compared only after the sort key, status and omitted flag are set, so a scene that merely
    // moved still gets a command.
    if (change.existing && scene == existing[*change.existing].second) continue;
    commands.push_back(command::SetScene{.id = std::move(id), .value = std::move(scene)});
  }
  if (commands.empty()) return std::optional<Command>{};
  return std::optional<Command>{Command{command::Batch{std::move(commands)}}};
}

}  // namespace kelvo::parsers::diff
