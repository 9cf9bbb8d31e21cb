// The sample production "Martini Shot" that a new installation opens: built
// from the tables compiled into the program and applied as one batch of
// commands through the executor, so it passes every check an edit from the
// interface passes and leaves exactly one undo entry (source "ui").
//
// On disk the sample is built in a hidden folder beside its final place and
// moved there by one rename that never replaces anything: the path holds the
// complete sample or nothing of ours. Something already at the path, even
// an empty folder, is never built over; it is opened as it is and its own
// failure reported. Blocks the calling thread; the functions share no state.
#pragma once

#include "core/commands/command.hpp"
#include "store/bundle/bundle.hpp"
#include "store/error.hpp"
#include "store/sample/art.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

using bundle::Bundle;
using bundle::HistoryDepths;

inline constexpr std::string_view project_id = "martini-shot";
inline constexpr std::string_view title = "Martini Shot";

// Opens the bundle at `path`, creating it first when nothing (not even a
// broken link) is there. A failure to read the path's metadata other than
// "not found", to make the hidden folder beside it (a missing parent among
// them) or to move the built bundle into place is Io; creating, seeding,
// closing and opening return their own errors. Nothing is left beside the
// path after any outcome. Two callers racing: the first rename wins and the
// other opens its bundle. Hidden folders that a killed build left beside the
// path are removed first, unless some build is under way.
[[nodiscard]] Result<Bundle> open_or_create_sample(const std::filesystem::path& path);

// A new in-memory bundle holding the sample.
[[nodiscard]] Result<Bundle> sample_in_memory();

// Fills a freshly created, empty, writable bundle with the sample: stores
// its images in the bundle's asset store, outside any transaction, then
// applies the one batch. The store's refusal of an image, an error of
// sample_commands or the executor's refusal is returned unchanged; a refused
// batch leaves none of its records, and the images stay stored until the
// bundle is dropped. The bundle stays open and the caller's.
[[nodiscard]] Status seed(Bundle& bundle);

// The members of the seeding batch in their binding order, each referring
// only to records of members before it, made from the embedded tables and
// the images `art` stored: the screenplay's reader error, or the art's
// "The sample art is incomplete." / "The sample art is missing its size.".
[[nodiscard]] Result<std::vector<Command>> sample_commands(const StoredArt& art);

// The project's own members of the batch: its script revision, that
// revision made active, and its header and settings.
void append_project(std::vector<Command>& commands);

}  // namespace kelvo::store::sample
