/*
 * Tests storing and reading asset content on disk, in memory and in a bundle opened read-only. The
 * disk tests share a fixture with one small image and its digest, and look into the assets folder
 * directly to see which files remain. Most outcomes are compared as text, so a test pins the exact
 * refusal and not just the failure.
 */
#include "store/assets/digest.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/images.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::TempDir;

template <class T>
std::string outcome(const Result<T>& result) {
  return result ? "stored" : to_string(result.error());
}

// A record that names only its content.
ProjectAsset content(std::string digest) { return ProjectAsset{.sha256 = std::move(digest)}; }

void overwrite(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Member order matters: the folder path is built from the temporary directory and the digest from
// the image. Destruction runs the other way, so the bundle is closed before its directory goes
// away.
class DiskAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = Bundle::create(folder, "p1", "Film");
    ASSERT_TRUE(created) << to_string(created.error());
    bundle.emplace(std::move(*created));
  }
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  std::optional<Bundle> bundle;
  const Bytes image = testing::solid_png(2, 2, {10, 20, 30});
  const std::string digest = assets::sha256(image);
};

// The folder prefix of "boards/ref.png" is dropped from the recorded filename, and the file on
// disk carries the digest as its whole name, with no extension.
TEST_F(DiskAssets, StoresUnderTheDigestAndReadsBackVerified) {
  const auto stored = bundle->store_asset_bytes("boards/ref.png", image, false);
  ASSERT_TRUE(stored) << outcome(stored);
  EXPECT_EQ(*stored, (ProjectAsset{.sha256 = digest,
                                   .mime = "image/png",
                                   .filename = "ref.png",
                                   .width = 2,
                                   .height = 2,
                                   .byte_size = image.size()}));
  EXPECT_EQ(entries(folder / "assets"), std::vector<std::string>{digest});
  EXPECT_EQ(bundle->read_asset_bytes("a1", content(digest)).value_or(Bytes{}), image);
  // the same bytes again find the file and keep it
  ASSERT_TRUE(bundle->store_asset_bytes("again.png", image, true));
  EXPECT_EQ(entries(folder / "assets"), std::vector<std::string>{digest});
}

// Runs a writer that is killed while its temporary file exists, then checks who clears the
// remains: opening read-only must leave them alone, opening for writing must remove them.
TEST_F(DiskAssets, WhatAKilledWriterLeftGoesWhenTheBundleIsNextOpenedForWriting) {
  // The fixture's own bundle is closed first, since each case opens the folder itself.
  bundle.reset();
  struct Case {
    std::string_view name;
    std::string_view folder;
    std::function<void(Bundle&)> work;
    std::string_view side_file;  // what SQLite also leaves when the kill comes mid-copy
  };
  const Case cases[] = {
      {"an asset import", "assets",
       [this](Bundle& opened) { (void)opened.store_asset_bytes("ref.png", image, false); }, ""},
      {"a snapshot", "snapshots", [](Bundle& opened) { (void)opened.snapshot("before.sqlite"); },
       "-journal"},
  };
  for (const Case& c : cases) {
    const auto killed = testing::killed_at_temporary([&] {
      if (auto opened = Bundle::open(folder)) c.work(*opened);
    });
    // An empty result means the kill did not happen at a temporary file, and the checks below
    // would have no path to work with.
    ASSERT_TRUE(killed) << c.name;
    EXPECT_EQ(killed->parent_path(), folder / c.folder) << c.name;
    const fs::path side = killed->string() + std::string(c.side_file);
    overwrite(side, "rollback pages");
    // A file that the store did not make must survive the cleanup, even though its name starts
    // with a dot.
    overwrite(folder / c.folder / ".hidden", "someone else's");

    // The order of the two opens is the point of the test: once the bundle has been opened for
    // writing, the remains are gone and the read-only case could no longer be seen.
    ASSERT_TRUE(Bundle::open_read_only(folder)) << c.name;
    EXPECT_TRUE(fs::exists(*killed)) << c.name << ": reading changes nothing";
    ASSERT_TRUE(Bundle::open(folder)) << c.name;
    EXPECT_FALSE(fs::exists(*killed)) << c.name;
    EXPECT_FALSE(fs::exists(side)) << c.name;
    EXPECT_TRUE(fs::exists(folder / c.folder / ".hidden")) << c.name;
  }
}

// The second store finds the digest name taken, fails to verify the file there with a contents
// mismatch, and so replaces it. The folder listing at the end shows that the repair left no
// temporary file behind.
TEST_F(DiskAssets, DamagedFileIsRefusedOnReadAndRepairedByStoringItsBytes) {
  ASSERT_TRUE(bundle->store_asset_bytes("ref.png", image, false));
  overwrite(folder / "assets" / digest, "tampered");
  EXPECT_EQ(outcome(bundle->read_asset_bytes("a1", content(digest))),
            testing::refused(Refusal::AssetContentsMismatch));
  ASSERT_TRUE(bundle->store_asset_bytes("ref.png", image, false));
  EXPECT_EQ(bundle->read_asset_bytes("a1", content(digest)).value_or(Bytes{}), image);
  EXPECT_EQ(entries(folder / "assets"), std::vector<std::string>{digest});
}

// Covers a link in place of the asset file and then a link in place of the whole assets folder.
TEST_F(DiskAssets, LinksAreNeverFollowedNorReplaced) {
  const fs::path outside = dir.path() / "outside.png";
  overwrite(outside, "not the image");
  // The link takes the digest name before anything is stored. Storing then writes its temporary
  // file, finds the name taken and gets a refusal that does not count as damage, so the link
  // stays.
  fs::create_symlink(outside, folder / "assets" / digest);
  EXPECT_EQ(outcome(bundle->read_asset_bytes("a1", content(digest))),
            testing::refused(Refusal::AssetNotBundleFile));
  EXPECT_EQ(outcome(bundle->store_asset_bytes("ref.png", image, false)),
            testing::refused(Refusal::AssetNotBundleFile));
  EXPECT_TRUE(fs::is_symlink(folder / "assets" / digest));
  EXPECT_EQ(entries(folder / "assets"), std::vector<std::string>{digest})
      << "no temporary file left";

  // Removing the folder deletes the link inside it, not the file it points to.
  fs::remove_all(folder / "assets");
  fs::create_directory(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", folder / "assets");
  EXPECT_EQ(outcome(bundle->store_asset_bytes("ref.png", image, false)),
            testing::refused(Refusal::AssetsFolderNotDirectory));
  // The folder is refused before a temporary file is created, so nothing was written through the
  // link.
  EXPECT_EQ(entries(dir.path() / "elsewhere"), std::vector<std::string>{});
}

TEST_F(DiskAssets, RefusesBadInputWithTheExactSentence) {
  const Bytes pdf = {'%', 'P', 'D', 'F', '-', '1'};
  // Exactly the largest size allowed, with a PDF signature at the front so that the format check
  // passes too.
  Bytes largest(assets::max_asset_bytes, 0);
  std::copy(pdf.begin(), pdf.end(), largest.begin());
  struct Case {
    std::string name;
    Bytes bytes;
    bool image_only;
    std::string expected;
  };
  // Each refused row breaks one rule only. The names "   " and ".." come with a good image, for
  // example, and the PDF is refused just because an image is asked for.
  const Case cases[] = {
      {"empty.png", {}, false, testing::refused(Refusal::AssetEmpty)},
      {"logo.pdf", pdf, true, testing::refused(Refusal::LogoNotImage)},
      {"   ", image, false, testing::refused(Refusal::AssetFilename)},
      {"..", image, false, testing::refused(Refusal::AssetFilename)},
      {"notes.txt", {'h', 'i'}, false, testing::refused(Refusal::AssetFormat)},
      {"largest.pdf", largest, false, "stored"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(bundle->store_asset_bytes(c.name, c.bytes, c.image_only)), c.expected)
        << c.name;
  }
  // One byte more turns the same content from stored into refused, which pins the limit as
  // inclusive.
  largest.push_back(0);
  EXPECT_EQ(outcome(bundle->store_asset_bytes("big.pdf", largest, false)),
            testing::refused(Refusal::AssetTooLarge));

  // Upper case letters, a path and 63 characters instead of 64 all fail the digest check, before
  // any file is looked for.
  for (const std::string& bad :
       {std::string(64, 'A'), std::string("../../project.sqlite"), std::string(63, 'a')}) {
    EXPECT_EQ(outcome(bundle->read_asset_bytes("a1", content(bad))),
              testing::refused(Refusal::AssetDigest))
        << bad;
  }
}

TEST_F(DiskAssets, OversizedStoredFileIsRefusedOnRead) {
  // Sixty-four times 'e' is a well-formed digest, so the digest check lets it through. The content
  // does not hash to that name either, so the expected refusal also shows that size is reported
  // ahead of a mismatch.
  const std::string name(64, 'e');
  std::ofstream(folder / "assets" / name, std::ios::binary)
      << std::string(assets::max_asset_bytes + 1, 'x');
  EXPECT_EQ(outcome(bundle->read_asset_bytes("a1", content(name))),
            testing::refused(Refusal::StoredAssetTooLarge));
}

TEST(ReadOnlyAssets, StoreIsRefused) {
  const TempDir dir;
  // The created bundle is a temporary that is destroyed within this statement, so it is closed
  // before the folder is opened again.
  ASSERT_TRUE(Bundle::create(dir.path() / "film.kelvo", "p1", "Film"));
  auto bundle = Bundle::open_read_only(dir.path() / "film.kelvo");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(outcome(bundle->store_asset_bytes("a.png", testing::solid_png(1, 1, {}), false)),
            testing::refused(Refusal::BundleReadOnly));
}

// Storing the same bytes twice keeps one entry in the map, but each call returns a record with the
// filename it was given.
TEST(MemoryAssets, KeepTheFirstBytesAndNameMissingContent) {
  auto bundle = Bundle::create_in_memory("p1", "Sandbox");
  ASSERT_TRUE(bundle);
  const Bytes image = testing::gif(3, 3, {1, 2, 3});
  const auto first = bundle->store_asset_bytes("first.gif", image, false);
  const auto second = bundle->store_asset_bytes("second.gif", image, false);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->filename, "first.gif");
  EXPECT_EQ(second->filename, "second.gif");
  EXPECT_EQ(std::get<Memory>(bundle->files()).assets.size(), 1u);
  EXPECT_EQ(bundle->read_asset_bytes("a1", content(first->sha256)).value_or(Bytes{}), image);
  // The sentence names the asset id "a9" and not the digest, because the id is what the caller
  // asked for.
  EXPECT_EQ(outcome(bundle->read_asset_bytes("a9", content(std::string(64, '0')))),
            "Asset content a9 could not be found.");
}

TEST(MemoryAssets, ProjectAssetsAreReadAndPalettedByTheirRows) {
  auto bundle = Bundle::create_in_memory("p1", "Sandbox");
  ASSERT_TRUE(bundle);
  // The two images share a colour but differ in size, so they have different bytes and digests
  // while their palettes agree.
  const std::pair<std::string_view, Bytes> files[] = {
      {"wide", testing::solid_png(3, 1, {10, 20, 30})},
      {"square", testing::solid_png(2, 2, {10, 20, 30})},
      {"doc", Bytes{'%', 'P', 'D', 'F', '-', '1'}},
  };
  for (const auto& [id, bytes] : files) {
    const auto stored = bundle->store_asset_bytes(std::string(id) + ".bin", bytes, false);
    ASSERT_TRUE(stored) << outcome(stored);
    // The rows are inserted by hand so that their ids differ from the digests, which proves that
    // reading goes from id to row to content.
    testing::run_sql(bundle->connection(),
                     "INSERT INTO assets (id, project_id, sha256, mime, filename) VALUES ('" +
                         std::string(id) + "', 'p1', '" + stored->sha256 + "', '" + stored->mime +
                         "', 'f')");
  }
  EXPECT_EQ(bundle->read_asset("square").value_or(Bytes{}), files[1].second);
  EXPECT_EQ(outcome(bundle->read_asset("gone")), "Asset gone could not be found.");

  using Ids = std::vector<std::string>;
  // The colour 10, 20, 30 is 0A, 14, 1E in hexadecimal. Three ids are passed but the count is 2,
  // since "wide" is given twice.
  EXPECT_EQ(bundle->combined_image_palette(Ids{"wide", "square", "wide"}),
            (Result<assets::CombinedPalette>{assets::CombinedPalette{{"#0A141E"}, 2}}));
  // An empty list, an id without a row and an asset that is no image each refuse the whole
  // palette, even when another id in the list is good.
  const std::pair<Ids, std::string_view> refusals[] = {
      {{}, testing::refused(Refusal::NoReferenceImage)},
      {{"wide", "gone"}, "Asset gone could not be found."},
      {{"doc", "wide"}, testing::refused(Refusal::PaletteImageUnreadable)},
  };
  for (const auto& [ids, expected] : refusals) {
    EXPECT_EQ(outcome(bundle->combined_image_palette(ids)), expected) << ids.size();
  }
}

}  // namespace
}  // namespace kelvo::store::bundle
