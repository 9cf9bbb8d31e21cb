/*
 * Sends both palette commands through the app's dispatch and compares whole replies, success JSON
 * and refusals alike. One project holds a blue photo, a red icon, a fully transparent image and a
 * document that is no image. The ids given back by the imports are spliced into the arguments of
 * the table, so the imports have to come first.
 */
#include "desktop/commands/palettes.hpp"

#include "core/text/base64.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/images.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using store::testing::Rgba;
using testing::TestApp;

// The id of `bytes` pasted into the app's project.
std::string imported(TestApp& app, const store::Bytes& bytes, std::string_view name) {
  const Reply reply = app.invoke(
      "import_asset_bytes",
      fmt::format(R"({{"filename":"{}","dataBase64":"{}"}})", name, text::encode_base64(bytes)));
  // On success the JSON is the id with its quotes, which is why the cases below insert it
  // unquoted. A failed import gives text that is not valid JSON.
  return reply.ok ? reply.json : "failed: " + reply.json;
}

TEST(Palettes, OneImageAndImagesTakenTogether) {
  TestApp app;
  const std::string photo =
      imported(app, store::testing::solid_png(300, 300, Rgba{0, 0, 255}), "photo.png");
  const std::string icon =
      imported(app, store::testing::png(2, 1, {Rgba{255, 0, 0}, Rgba{255, 0, 0}}), "icon.png");
  // Every pixel has alpha 0, so the palette comes out empty instead of holding black.
  const std::string clear =
      imported(app, store::testing::solid_png(2, 2, Rgba{0, 0, 0, 0}), "clear.png");
  const std::string doc = imported(app, {'%', 'P', 'D', 'F', '-'}, "doc.pdf");
  struct Case {
    std::string_view command;
    std::string args;
    Reply reply;
  };
  const auto ids = [](std::initializer_list<std::string_view> list) {
    return fmt::format(R"({{"assetIds":[{}]}})", fmt::join(list, ","));
  };
  const std::string unreadable = "Invalid command: Choose a readable PNG, JPG, GIF, or WebP image.";
  // In the combined case the repeated photo counts once, leaving 3 sources. The clear image is
  // counted but adds no colour, and the icon's 2 red pixels still show beside the photo's 90,000
  // blue ones.
  const Case cases[] = {
      {"extract_palette",
       fmt::format(R"({{"assetId":{}}})", photo),
       {.ok = true, .json = R"(["#0000FF"])"}},
      {"extract_palette", fmt::format(R"({{"assetId":{}}})", clear), {.ok = true, .json = "[]"}},
      {"extract_palette", fmt::format(R"({{"assetId":{}}})", doc),
       failure_reply(ErrorForm::Text, unreadable)},
      {"extract_palette", R"({"assetId":"gone"})",
       failure_reply(ErrorForm::Text, "Asset gone could not be found.")},
      {"extract_combined_palette",
       ids({photo, icon, photo, clear}),
       {.ok = true, .json = R"({"colors":["#0000FF","#FF0000"],"source_image_count":3})"}},
      {"extract_combined_palette", ids({}),
       failure_reply(ErrorForm::Text, "Invalid command: Select at least one reference image.")},
      {"extract_combined_palette", ids({icon, doc}), failure_reply(ErrorForm::Text, unreadable)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app.invoke(c.command, c.args), c.reply) << c.command << " " << c.args;
}

}  // namespace
}  // namespace kelvo::desktop
