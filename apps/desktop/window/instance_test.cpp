/*
 * Drives claim_instance through first and later launches that all live in one process, inside a
 * temporary runtime directory. A first claim yields the server, a later claim leaves its links at
 * the socket, and the test turns the GLib main loop until the server's callback has them. Raw
 * sockets play peers that send too much, too slowly or only part of a line. The lock must
 * therefore conflict even between two claims of the same process.
 */
#include "desktop/window/instance.hpp"

#include "desktop/webview/instance_message.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace kelvo::desktop::window {
namespace {

namespace fs = std::filesystem;

class SecondLaunches : public ::testing::Test {
 protected:
  // Has to be set before a test claims an instance: without the variable every claim counts as a
  // first launch.
  void SetUp() override { ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1); }
  void TearDown() override { ::unsetenv("XDG_RUNTIME_DIR"); }

  // Serves until one launch was received; its links (none when none came).
  std::vector<std::string> next_launch(InstanceServer& server) {
    std::optional<std::vector<std::string>> received;
    server.listen([&received](std::vector<std::string> links) { received = std::move(links); });
    EXPECT_TRUE(turn_until([&] { return received.has_value(); })) << "no launch arrived";
    return received.value_or(std::vector<std::string>{});
  }

  fs::path socket_path() const { return runtime_.path() / "test.kelvo.sock"; }

  // A raw connection to the first launch, as a misbehaving peer makes one.
  int connect_peer() {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_path().c_str());
    EXPECT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return peer;
  }

  // Turns the main loop until `done` holds or ten seconds have passed; whether
  // it holds.
  template <class Done>
  static bool turn_until(Done done) {
    bool expired = false;
    // The timer also wakes the blocking g_main_context_iteration below, which would otherwise
    // sleep on when no other source becomes ready.
    const unsigned guard = g_timeout_add_seconds(
        10,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    // A timer that fired has removed itself through G_SOURCE_REMOVE, and GLib warns when asked to
    // remove a source it no longer knows.
    if (!expired) g_source_remove(guard);
    return done();
  }

  store::testing::TempDir runtime_;
};

TEST_F(SecondLaunches, HandTheirKelvoLinksToTheFirstOverAUserOnlySocket) {
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE(*first);
  struct stat info {};
  ASSERT_EQ(::stat(socket_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Only the first and last arguments are links. "KELVO:open" shows that the scheme matches in any
  // case and that the link is passed on as it was typed.
  const std::vector<std::string> arguments{"kelvo://import?from=tools", "/films/night.fdx",
                                           "--verbose", "KELVO:open"};
  // Nobody turns the main loop during this call, so it returns only because the sender does not
  // wait for the listener's callback; the links stay queued until next_launch.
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
    // The prefix adds 6 bytes and the newline 1, so the message is 7 bytes over the cap: a cap of
    // 100 would give 107.
    const std::string flood =
        std::string("kelvo:") + std::string(webview::max_instance_message, 'a') + "\n";
    ASSERT_EQ(::send(peer, flood.data(), flood.size(), 0), static_cast<ssize_t>(flood.size()));
    ::close(peer);
  }
  const std::vector<std::string> arguments{"kelvo:after"};
  ASSERT_TRUE(claim_instance("test.kelvo", arguments));
  EXPECT_EQ(next_launch(**first), std::vector<std::string>{"kelvo:after"});
}

// The slow peer sends one byte each time the main loop turns: a listener
// that waited on it would stop the loop, and with it the sender, the
// window's drawing and every other launch.
TEST_F(SecondLaunches, AreServedWhileAnotherTricklesItsMessage) {
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first && *first);
  std::vector<std::vector<std::string>> received;
  (*first)->listen(
      [&received](std::vector<std::string> links) { received.push_back(std::move(links)); });

  struct Trickle {
    int peer = -1;
    std::string_view message = "kelvo:slow\n";
    std::size_t sent = 0;
    std::size_t held_back = 1;  // the line's end, until the fast launch is through
  } slow{.peer = connect_peer()};
  const unsigned trickle = g_idle_add(
      [](gpointer data) -> gboolean {
        auto& t = *static_cast<Trickle*>(data);
        // With one byte held back, sending stops at 10 of the 11 bytes, as 10 + 1 < 11 is false.
        // The newline goes out once held_back is 0.
        if (t.sent + t.held_back < t.message.size() &&
            ::send(t.peer, t.message.data() + t.sent, 1, MSG_NOSIGNAL) == 1) {
          ++t.sent;
        }
        return G_SOURCE_CONTINUE;
      },
      &slow);
  ASSERT_TRUE(turn_until([&slow] { return slow.sent >= 3; }));

  const std::vector<std::string> fast{"kelvo:fast"};
  ASSERT_TRUE(claim_instance("test.kelvo", fast));
  ASSERT_TRUE(turn_until([&received] { return !received.empty(); }));
  EXPECT_EQ(received.front(), fast);
  EXPECT_LT(slow.sent, slow.message.size()) << "the slow peer had not finished";

  slow.held_back = 0;
  ASSERT_TRUE(turn_until([&slow] { return slow.sent == slow.message.size(); }));
  ::close(slow.peer);
  ASSERT_TRUE(turn_until([&received] { return received.size() == 2; }))
      << "the trickled message was dropped";
  EXPECT_EQ(received.back(), std::vector<std::string>{"kelvo:slow"});
  g_source_remove(trickle);
}

TEST_F(SecondLaunches, ThatStopHalfWayAreCutOffAtTheirDeadline) {
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first && *first);
  std::vector<std::vector<std::string>> received;
  (*first)->listen(
      [&received](std::vector<std::string> links) { received.push_back(std::move(links)); });
  const int stalled = connect_peer();
  // Ten bytes without a newline from a peer that stays open: neither an end of line nor an end of
  // stream can finish this message, only the deadline.
  ASSERT_EQ(::send(stalled, "kelvo:stal", 10, MSG_NOSIGNAL), 10);

  bool cut_off = false;  // the first launch closed its end
  const unsigned watch = g_unix_fd_add(
      stalled, G_IO_IN,
      [](gint fd, GIOCondition /*condition*/, gpointer flag) -> gboolean {
        char byte = 0;
        // recv gives 0 once the other end has closed; with nothing to read it gives -1, which
        // leaves the flag alone.
        if (::recv(fd, &byte, 1, MSG_DONTWAIT) == 0) *static_cast<bool*>(flag) = true;
        return G_SOURCE_CONTINUE;
      },
      &cut_off);
  // turn_until gives up after ten seconds, so the listener's deadline must stay below that for
  // this test to pass.
  ASSERT_TRUE(turn_until([&cut_off] { return cut_off; }));
  g_source_remove(watch);
  ::close(stalled);
  EXPECT_TRUE(received.empty());

  const std::vector<std::string> next{"kelvo:next"};
  ASSERT_TRUE(claim_instance("test.kelvo", next));
  ASSERT_TRUE(turn_until([&received] { return !received.empty(); }));
  EXPECT_EQ(received.front(), next);
}

TEST_F(SecondLaunches, ReplaceASocketLeftByALaunchThatIsGone) {
  { const auto gone = claim_instance("test.kelvo", {}); }
  // Opening an existing socket file fails, so this passes only when the destructor above removed
  // the socket. The plain file now in its place blocks a bind to that path until the new claim
  // removes it.
  ASSERT_TRUE(::close(::open(socket_path().c_str(), O_CREAT | O_WRONLY, 0600)) == 0);
  auto first = claim_instance("test.kelvo", {});
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(*first);
}

}  // namespace
}  // namespace kelvo::desktop::window
