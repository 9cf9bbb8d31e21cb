/*
 * Tests the import of assets from files and from bytes: the row that is written, the events
 * returned, undo, and the refusals of the path checks. The fixture opens a fresh bundle on disk
 * with one small image and reads the database directly through SQL.
 */
#include "store/assets/digest.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/images.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using executor::HistorySource;
using testing::outcome;

void write_file(const fs::path& file, std::span<const std::uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class AssetImport : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = Bundle::create(dir.path() / "film.kelvo", "p1", "Film");
    ASSERT_TRUE(created) << to_string(created.error());
    bundle.emplace(std::move(*created));
  }
  // A failed query comes back as text starting with "error: ", so the comparison in the test shows
  // the message.
  std::string text(const std::string& sql) {
    auto value = bundle->connection().query_text(sql);
    return value ? *value : "error: " + value.error().message;
  }
  // A failed read counts as depth 0.
  std::uint32_t undo_depth() { return bundle->history_depths().value_or(HistoryDepths{}).undo; }

  const testing::TempDir dir;
  std::optional<Bundle> bundle;
  const Bytes image = testing::solid_png(3, 2, {10, 20, 30});
  const std::string digest = assets::sha256(image);
};

// The id of an imported asset is its digest, so the same bytes under another name lead back to the
// first row.
TEST_F(AssetImport, RegistersOnceAndReusesTheFirstRowForTheSameBytes) {
  write_file(dir.path() / "still.png", image);
  auto first = bundle->import_asset(dir.path() / "still.png", HistorySource::Ui);
  ASSERT_EQ(outcome(first), "ok");
  EXPECT_EQ(first->first, digest);
  EXPECT_EQ(first->second, executor::Events{domain_event::AssetChanged{.id = digest}});

  auto again = bundle->import_asset_bytes("other name.png", image, HistorySource::Mcp);
  ASSERT_EQ(outcome(again), "ok");
  EXPECT_EQ(again->first, digest);
  // No events and an unchanged undo depth show that the second import was not recorded as an edit,
  // and the row still says "still.png".
  EXPECT_TRUE(again->second.empty());
  EXPECT_EQ(undo_depth(), 1U);
  EXPECT_EQ(text("SELECT filename || ' ' || mime || ' ' || width || 'x' || height || ' ' || "
                 "byte_size FROM assets"),
            "still.png image/png 3x2 " + std::to_string(image.size()));
  // A UTC stamp in RFC 3339, seconds always present.
  EXPECT_TRUE(std::regex_match(text("SELECT added_at FROM assets"),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d*[1-9])?Z)")))
      << text("SELECT added_at FROM assets");
}

// Undo takes back the row only. The content stays in the assets folder under its digest, where a
// later import of the same bytes finds it.
TEST_F(AssetImport, UndoRemovesTheRowAndKeepsTheFile) {
  ASSERT_EQ(outcome(bundle->import_asset_bytes("still.png", image, HistorySource::Ui)), "ok");
  auto undone = bundle->executor().undo();
  ASSERT_EQ(outcome(undone), "ok");
  EXPECT_EQ(*undone, executor::Events{domain_event::AssetChanged{.id = digest}});
  EXPECT_EQ(text("SELECT CAST(count(*) AS TEXT) FROM assets"), "0");
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "film.kelvo" / "assets" / digest));
}

TEST_F(AssetImport, FilePathChecksComeFirst) {
  fs::create_directory(dir.path() / "folder.png");
  write_file(dir.path() / "empty.png", {});
  // The limit is written out as 33,554,432 bytes, which is 32 MiB, so that a change to the
  // constant in the code shows up here.
  const Bytes limit(33'554'432, 0x25);
  Bytes pdf = limit;
  pdf[0] = '%', pdf[1] = 'P', pdf[2] = 'D', pdf[3] = 'F', pdf[4] = '-';
  write_file(dir.path() / "limit.pdf", pdf);
  Bytes over = pdf;
  over.push_back(0);
  write_file(dir.path() / "over.pdf", over);
  // A file one byte over the limit gives the refusal of the file read, not the one that storing
  // gives for bytes that are too large. The file at the limit appears twice: accepted as a plain
  // asset, then refused when an image is required, although its row exists by then.
  const struct Case {
    std::string_view file;
    bool image_only;
    std::string_view result;
  } cases[] = {
      {"folder.png", false, testing::refused(Refusal::AssetNotRegularFile)},
      {"empty.png", false, testing::refused(Refusal::AssetEmpty)},
      {"limit.pdf", false, "ok"},
      {"over.pdf", false, testing::refused(Refusal::StoredAssetTooLarge)},
      {"limit.pdf", true, testing::refused(Refusal::LogoNotImage)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        outcome(bundle->import_asset_file(dir.path() / c.file, HistorySource::Ui, c.image_only)),
        c.result)
        << c.file << " image only " << c.image_only;
  }
  // A path that does not exist is a plain I/O error and has no refusal of its own.
  auto missing = bundle->import_asset(dir.path() / "missing.png", HistorySource::Ui);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().is<IoError>()) << debug_string(missing.error());
}

TEST_F(AssetImport, ALinkIsNeverFollowed) {
  // The link points to a good image outside the bundle, so only the link itself can be the reason
  // for the refusal.
  write_file(dir.path() / "target.png", image);
  fs::create_symlink(dir.path() / "target.png", dir.path() / "logo.png");
  EXPECT_EQ(outcome(bundle->import_image_asset(dir.path() / "logo.png", HistorySource::Ui)),
            testing::refused(Refusal::AssetNotRegularFile));
  EXPECT_EQ(outcome(bundle->import_asset(dir.path() / "logo.png", HistorySource::Ui)),
            testing::refused(Refusal::AssetNotRegularFile));
  EXPECT_EQ(text("SELECT CAST(count(*) AS TEXT) FROM assets"), "0");
}

TEST(ReadOnlyAssetImport, IsRefusedBeforeTheFileIsRead) {
  const testing::TempDir dir;
  {
    auto created = Bundle::create(dir.path() / "film.kelvo", "p1", "Film");
    ASSERT_TRUE(created);
  }
  auto reader = Bundle::open_read_only(dir.path() / "film.kelvo");
  ASSERT_TRUE(reader) << to_string(reader.error());
  // The file does not exist, so an import that tried to open it would report an I/O error in place
  // of this refusal.
  EXPECT_EQ(outcome(reader->import_asset(dir.path() / "missing.png", HistorySource::Ui)),
            testing::refused(Refusal::BundleReadOnly));
}

}  // namespace
}  // namespace kelvo::store::bundle
