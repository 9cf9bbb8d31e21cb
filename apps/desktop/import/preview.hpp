// The revision preview: how a new draft of the screenplay would land on the
// project's scenes (matched, added, changed, omitted, in doubt), and the
// fingerprint that ties a user's review to the exact scenes and file bytes
// it was made on. The preview changes nothing; the import refuses a review
// whose fingerprint no longer holds. Pure over a snapshot except `compare`,
// which reads the file; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "desktop/ipc/command.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::imports {

// The user's settling of the doubtful matches of one preview.
struct Review {
  std::string fingerprint = {};
  // [incoming index, existing index or null]: that draft scene is that
  // current scene, or new.
  std::vector<std::pair<std::uint32_t, std::optional<std::uint32_t>>> choices = {};
  friend bool operator==(const Review&, const Review&) = default;
};

struct MatchOptions {
  std::uint32_t incoming = 0;
  std::string heading = {};
  std::vector<std::uint32_t> candidates = {};
  std::optional<std::uint32_t> suggested = {};
  friend bool operator==(const MatchOptions&, const MatchOptions&) = default;
};

struct RevisionPreview {
  std::string fingerprint = {};
  std::vector<MatchOptions> options = {};
  std::map<std::string, std::string> matched = {};  // scene label -> current scene id
  std::vector<std::string> added = {};
  std::vector<std::string> changed = {};
  std::vector<std::string> omitted = {};
  std::vector<std::string> ambiguous = {};
  friend bool operator==(const RevisionPreview&, const RevisionPreview&) = default;
};

// 64 lower-case hexadecimal digits: the SHA-256 of the compact JSON of the
// snapshot's scenes followed by the script bytes as the intake gave them.
[[nodiscard]] std::string fingerprint(const ProjectSnapshot& snapshot, std::string_view bytes);

// The preview of the draft at `path` against `snapshot`; with a review,
// refused when its fingerprint differs, else compared under its choices.
[[nodiscard]] Answer<RevisionPreview> compare(const ProjectSnapshot& snapshot,
                                              std::string_view path,
                                              const std::optional<Review>& review);

// The interface command: the snapshot taken under the session lock, the
// file read and compared after it is released.
[[nodiscard]] Answer<RevisionPreview> preview_script_revision(App& app, std::string path,
                                                              std::optional<Review> review);

}  // namespace kelvo::desktop::imports

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::Review> {
  using R = kelvo::desktop::imports::Review;
  static constexpr std::string_view name = "Review";
  static constexpr std::string_view module = "kelvo_desktop::import::preview";
  static constexpr auto fields = std::tuple{
      field("fingerprint", &R::fingerprint),
      field("choices", &R::choices),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::MatchOptions> {
  using M = kelvo::desktop::imports::MatchOptions;
  static constexpr std::string_view name = "MatchOptions";
  static constexpr std::string_view module = "kelvo_desktop::import::preview";
  static constexpr auto fields = std::tuple{
      field("incoming", &M::incoming),
      field("heading", &M::heading),
      field("candidates", &M::candidates),
      field("suggested", &M::suggested),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::RevisionPreview> {
  using P = kelvo::desktop::imports::RevisionPreview;
  static constexpr std::string_view name = "RevisionPreview";
  static constexpr std::string_view module = "kelvo_desktop::import::preview";
  static constexpr auto fields = std::tuple{
      field("fingerprint", &P::fingerprint), field("options", &P::options),
      field("matched", &P::matched),         field("added", &P::added),
      field("changed", &P::changed),         field("omitted", &P::omitted),
      field("ambiguous", &P::ambiguous),
  };
};
