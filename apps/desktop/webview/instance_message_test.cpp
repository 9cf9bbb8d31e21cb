/*
 * Exercises both ends of the message format: what the encoder keeps, how it treats the size cap,
 * and what the decoder refuses or drops. The first test also sends each message through the
 * decoder and back.
 */
#include "desktop/webview/instance_message.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop::webview {
namespace {

using Links = std::vector<std::string>;

TEST(InstanceMessage, CarriesOnlyKelvoLinksInOrder) {
  struct Case {
    Links arguments;
    std::string message;
  };
  const Case cases[] = {
      {{}, ""},
      {{"/home/a/film.kelvo", "--flag"}, ""},
      {{"kelvo://import?x=1", "/tmp/f", "KELVO:open"}, "kelvo://import?x=1\nKELVO:open\n"},
      {{"kelvo:"}, ""},            // a scheme with nothing after it
      {{"kelvo:a\nkelvo:b"}, ""},  // a newline would forge a second link
      {{"kelvo:a\x7f"}, ""},
      {{"https://example.test/kelvo:x"}, ""},
  };
  for (const auto& c : cases) {
    const auto message = encode_instance_message(c.arguments);
    EXPECT_EQ(message, c.message) << ::testing::PrintToString(c.arguments);
    // Encoding the decoded links must give the same message again, which shows that the decoder
    // loses nothing the encoder wrote.
    const auto links = decode_instance_message(message);
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(encode_instance_message(*links), message);
  }
}

TEST(InstanceMessage, LeavesOutLinksPastTheCap) {
  // Six characters of scheme, 16377 letters and the newline make exactly 16384 bytes, so even a
  // short second link no longer fits.
  const std::string big = "kelvo:" + std::string(max_instance_message - 7, 'a');  // fills it
  const auto message = encode_instance_message(Links{big, "kelvo:more"});
  EXPECT_EQ(message, big + "\n");
  EXPECT_EQ(message.size(), max_instance_message);
}

TEST(InstanceMessage, ReceiverRefusesOversizedOrCutMessagesAndDropsOtherLines) {
  struct Case {
    std::string message;
    std::expected<Links, InstanceMessageError> links;
  };
  // The last two rows sit on either side of the cap. Both end in a newline, so only the size check
  // can refuse the one with 16385 bytes.
  const Case cases[] = {
      {"", Links{}},
      {"\n", Links{}},
      {"kelvo:a\n/etc/passwd\n\nfile:///x\nkelvo:b\n", Links{"kelvo:a", "kelvo:b"}},
      {"kelvo:a\nkelvo:b", std::unexpected(InstanceMessageError::Unterminated)},
      {std::string(max_instance_message + 1, '\n'), std::unexpected(InstanceMessageError::TooLong)},
      {std::string(max_instance_message, '\n'), Links{}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode_instance_message(c.message), c.links) << c.message.substr(0, 60);
  }
}

}  // namespace
}  // namespace kelvo::desktop::webview
