/*
 * Drives the asset commands through the app's JSON entry point against a project on disk,
 * comparing whole replies. Helpers build the files, the arguments and the expected replies. The
 * tests cover one asset reached by both roads, the size limits, and refusals that leave no trace.
 * Two of them close the app in an inner block before they query the project's database directly.
 */
#include "desktop/commands/assets.hpp"

#include "core/text/base64.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/images.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;

// 32 MiB in bytes: a file of exactly this size is accepted and one byte more is refused.
constexpr std::size_t limit = 33'554'432;

// Takes the bare text and quotes it as JSON, since a reply carries its value already encoded.
Reply ok(std::string json) { return Reply{.ok = true, .json = json::to_text(json)}; }
Reply refused(std::string sentence) {
  return failure_reply(ErrorForm::Message, std::move(sentence));
}

// A header padded with spaces to the wanted size. A size below nine cuts the header itself: pdf(4)
// is "%PDF", refused as an unknown type, while pdf(5) is "%PDF-", which gets as far as the
// filename check.
store::Bytes pdf(std::size_t size) {
  store::Bytes bytes(size, ' ');
  const std::string_view head = "%PDF-1.7\n";
  std::copy(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(std::min(size, head.size())),
            bytes.begin());
  return bytes;
}

void write(const fs::path& path, const store::Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete when a command opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string pasted(std::string_view filename, std::string_view text) {
  return fmt::format(R"({{"filename":{},"dataBase64":{}}})", json::to_text(std::string(filename)),
                     json::to_text(std::string(text)));
}

std::string by_path(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}

// The second import differs in road, filename and surrounding white space, yet must give the same
// reply, no events and no further undo step. The stored row keeps the first name, red.png.
TEST(AssetImport, TheSameBytesByEitherRoadAreOneAsset) {
  DiskProject project;
  const store::Bytes image = store::testing::solid_png(3, 2, {.r = 200});
  write(project.dir.path() / "red.png", image);
  const std::string text = text::encode_base64(image);
  {
    TestApp app(project.folder, true);
    const Reply first = app.invoke("import_asset", by_path(project.dir.path() / "red.png"));
    ASSERT_TRUE(first.ok) << first.json;
    EXPECT_EQ(app.events.emitted().size(), 2u);
    app.events.clear();
    EXPECT_EQ(
        app.invoke("import_asset_bytes", pasted("/elsewhere/other.png", " \n" + text + "\r\n")),
        first);
    EXPECT_TRUE(app.events.emitted().empty());
    // first.json is a JSON string with its quotes, so it goes into the arguments unquoted.
    EXPECT_EQ(app.invoke("read_asset", fmt::format(R"({{"id":{}}})", first.json)), ok(text));
    EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":1,"redo_depth":0})");
    EXPECT_EQ(app.invoke("read_asset", R"({"id":"nope"})"),
              failure_reply(ErrorForm::Text, "Asset nope could not be found."));
  }
  EXPECT_EQ(project.query_text(
                "SELECT filename || ' ' || mime || ' ' || width || 'x' || height FROM assets"),
            "red.png image/png 3x2");
}

// Three refusals from two places. The store's sentences begin with "Invalid command:", the
// command's own length check does not, which shows where each input was stopped. One byte over the
// limit encodes to 44,739,244 characters, below the text limit, so it reaches the store.
TEST(AssetImport, SizeLimitsByPathAndPasted) {
  DiskProject project;
  write(project.dir.path() / "limit.pdf", pdf(limit));
  write(project.dir.path() / "over.pdf", pdf(limit + 1));
  TestApp app(project.folder, true);
  EXPECT_TRUE(app.invoke("import_asset", by_path(project.dir.path() / "limit.pdf")).ok);
  EXPECT_EQ(app.invoke("import_asset", by_path(project.dir.path() / "over.pdf")),
            refused("Invalid command: Assets must be 32 MiB or smaller."));
  EXPECT_EQ(
      app.invoke("import_asset_bytes", pasted("over.pdf", text::encode_base64(pdf(limit + 1)))),
      refused("Invalid command: Choose an asset file smaller than 32 MiB."));
  // One character over the text limit and nothing but blanks: trimmed first, it would be empty and
  // get another sentence, so this pins the length check before the trimming.
  EXPECT_EQ(app.invoke("import_asset_bytes", pasted("blank.pdf", std::string(47'185'921, ' '))),
            refused("Choose an asset file smaller than 32 MiB."));
}

TEST(AssetImport, RefusesWithTheSentenceAndChangesNothing) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  write(dir / "target.png", store::testing::solid_png(1, 1, {}));
  fs::create_symlink(dir / "target.png", dir / "link.png");
  fs::create_directory(dir / "folder.png");
  store::Bytes bmp{'B', 'M'};
  bmp.resize(64);
  store::Bytes broken_png = store::testing::solid_png(1, 1, {});
  // Twelve bytes keep the eight-byte PNG signature but end before the width and height, so the
  // type is recognised and the dimensions are not readable.
  broken_png.resize(12);
  struct Case {
    std::string_view command;
    std::string args;
    Reply reply;
  };
  // The three undecodable texts fail for different reasons: "Zg" lacks its padding, "-_-_" uses
  // the URL alphabet, and "Zm9v\nYmFy" has a line break inside, where trimming does not reach.
  const Case cases[] = {
      {"import_asset", R"({"path":"target.png"})",
       refused("Choose an absolute file or project path.")},
      {"import_asset", by_path(dir / "folder.png"),
       refused("Invalid command: Choose a regular asset file.")},
      {"import_asset", by_path(dir / "link.png"),
       refused("Invalid command: Choose a regular asset file.")},
      {"import_asset_bytes", pasted("a.png", "Zg"), refused("Could not decode the pasted asset.")},
      {"import_asset_bytes", pasted("a.png", "-_-_"),
       refused("Could not decode the pasted asset.")},
      {"import_asset_bytes", pasted("a.png", "Zm9v\nYmFy"),
       refused("Could not decode the pasted asset.")},
      {"import_asset_bytes", pasted("a.pdf", ""),
       refused("Invalid command: The asset file is empty.")},
      {"import_asset_bytes", pasted("a.pdf", text::encode_base64(pdf(4))),
       refused("Invalid command: Choose a PNG, JPG, GIF, WebP, or PDF asset.")},
      {"import_asset_bytes", pasted("a.bmp", text::encode_base64(bmp)),
       refused("Invalid command: Choose a PNG, JPG, GIF, WebP, or PDF asset.")},
      {"import_asset_bytes", pasted("a.png", text::encode_base64(broken_png)),
       refused("Invalid command: The image dimensions could not be read.")},
      {"import_asset_bytes", pasted("   ", text::encode_base64(pdf(5))),
       refused("Invalid command: The asset has an invalid filename.")},
      {"import_asset_bytes", pasted("/", text::encode_base64(pdf(5))),
       refused("Invalid command: The asset has an invalid filename.")},
  };
  {
    TestApp app(project.folder, true);
    // One app serves all the cases, so the event check after the loop covers every refusal
    // together. The arguments are cut to 80 characters only in the failure message.
    for (const Case& c : cases)
      EXPECT_EQ(app.invoke(c.command, c.args), c.reply) << c.command << " " << c.args.substr(0, 80);
    EXPECT_TRUE(app.events.emitted().empty());
  }
  // Queried once the app is gone, so the count comes from the project on disk and not from the
  // session.
  EXPECT_EQ(project.query_text("SELECT CAST(count(*) AS TEXT) FROM assets"), "0");
}

}  // namespace
}  // namespace kelvo::desktop
