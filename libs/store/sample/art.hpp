// The sample's pictures: the images stored in the bundle's asset store and
// registered as project assets, the shot list with a storyboard frame per
// shot, and the lookbook boards, six pictures each in two rows of three
// with a caption note under each, a palette and links to four scenes.
// The asset records carry a fixed import time, so every installation gets
// the same records. Storing writes the bundle's asset files; the rest are
// pure. One thread at a time per bundle, like the bundle itself.
#pragma once

#include "core/commands/command.hpp"
#include "store/bundle/bundle.hpp"
#include "store/error.hpp"
#include "store/sample/content.hpp"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// Image path to its stored record, in ascending byte order of the paths.
using StoredArt = std::map<std::string, ProjectAsset, std::less<>>;

// Stores every image, requiring an image, under the text after its path's
// last "/"; the first refusal of the store is returned and the images
// stored before it stay stored.
[[nodiscard]] Result<StoredArt> store_art(bundle::Bundle& bundle,
                                          std::span<const embedded::File> files);

// The asset id of the image at `path`; "The sample art is incomplete." when
// it was not stored.
[[nodiscard]] Result<std::string> art_id(const StoredArt& art, std::string_view path);

// Per stored image, in path order, a SetAsset under its digest.
void append_assets(std::vector<Command>& commands, const StoredArt& art);

// Per shot row i a SetShot (sort key i, planned, its storyboard frame
// "storyboards/<shot id>.jpg") and its SetShotDetails; a missing frame is
// art_id's error and nothing is appended.
[[nodiscard]] Status append_shots(std::vector<Command>& commands, const StoredArt& art,
                                  std::span<const ShotRow> shots);

// Width over height of each asset; "The sample art is missing its size."
// when one lacks either.
[[nodiscard]] Result<std::vector<double>> aspect_ratios(std::span<const ProjectAsset> pictures);

// The board of `row` laid out from its six pictures "lookbook/<id>/..." in
// path order: "The sample art is incomplete." unless there are exactly six,
// or the error of aspect_ratios.
[[nodiscard]] Result<Board> board_of(const StoredArt& art, const BoardRow& row);

// Per board row a SetBoard of board_of, all or nothing.
[[nodiscard]] Status append_boards(std::vector<Command>& commands, const StoredArt& art,
                                   std::span<const BoardRow> boards);

}  // namespace kelvo::store::sample
