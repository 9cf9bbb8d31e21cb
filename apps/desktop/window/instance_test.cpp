#include "desktop/window/instance.hpp"

#include "desktop/webview/instance_message.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace kelvo::desktop::window {
namespace {

namespace fs = std::filesystem;

class SecondLaunches : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

  // Serves until one launch was received; its links.
  std::vector<std::string> next_launch(InstanceServer& server) {
    std::optional<std::vector<std::string>> received;
    server.listen([&received](std::vector<std::string> links) { received = std::move(links); });
    while (!received) g_main_context_iteration(nullptr, TRUE);
    return *received;
  }

  fs::path socket_path() const { return runtime_.path() / "test.kelvo.sock"; }

  store::testing::TempDir runtime_;
};

TEST_F(SecondLaunches, HandTheirKelvoLinksToTheFirstOverAUserOnlySocket) {
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(*first);
  struct stat info {};
  ASSERT_EQ(::stat(socket_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::vector<std::string> arguments{"kelvo://import?from=tools", "/films/night.fdx",
                                           "--verbose", "KELVO:open"};
  auto second = claim_instance("test.kelvo", arguments);
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE(*second) << "the second launch must not become an instance";
  EXPECT_EQ(next_launch(**first),
            (std::vector<std::string>{"kelvo://import?from=tools", "KELVO:open"}));
}

TEST_F(SecondLaunches, DropAMessageOverTheCapAndServeTheNext) {
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first && *first);
  {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path().c_str());
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string flood =
        std::string("kelvo:") + std::string(webview::max_instance_message, 'a') + "\n";
    ASSERT_EQ(::send(peer, flood.data(), flood.size(), 0), static_cast<ssize_t>(flood.size()));
    ::close(peer);
  }
  const std::vector<std::string> arguments{"kelvo:after"};
  ASSERT_TRUE(claim_instance("test.kelvo", arguments));
  EXPECT_EQ(next_launch(**first), std::vector<std::string>{"kelvo:after"});
}

TEST_F(SecondLaunches, ReplaceASocketLeftByALaunchThatIsGone) {
  { const auto gone = claim_instance("test.kelvo", {}); }
  ASSERT_TRUE(::close(::open(socket_path().c_str(), O_CREAT | O_WRONLY, 0600)) == 0);
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(*first);
}

}  // namespace
}  // namespace kelvo::desktop::window
