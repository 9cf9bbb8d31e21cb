#include "desktop/window/instance.hpp"

#include "desktop/webview/instance_message.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

namespace kelvo::desktop::window {
namespace fs = std::filesystem;
namespace {

// A first launch takes the lock before it binds; a second launch that
// comes in between waits this long for the socket to appear.
constexpr auto connect_patience = std::chrono::seconds(5);
constexpr auto connect_retry = std::chrono::milliseconds(50);
// A peer that stops sending is dropped after this long.
constexpr timeval peer_timeout{.tv_sec = 1, .tv_usec = 0};

std::string errno_text() { return std::generic_category().message(errno); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool same_user(int socket) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

std::optional<sockaddr_un> address_of(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  return address;
}

bool write_all(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::expected<void, std::string> hand_over(const fs::path& socket_path,
                                           std::span<const std::string> arguments) {
  const auto address = address_of(socket_path);
  if (!address) return std::unexpected("The single-instance socket path is too long.");
  const auto give_up = std::chrono::steady_clock::now() + connect_patience;
  while (true) {
    Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return std::unexpected(errno_text());
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) ==
        0) {
      if (!same_user(socket.get()))
        return std::unexpected("The running instance belongs to another user.");
      if (!write_all(socket.get(), webview::encode_instance_message(arguments))) {
        return std::unexpected(errno_text());
      }
      return {};
    }
    if ((errno != ENOENT && errno != ECONNREFUSED) || std::chrono::steady_clock::now() > give_up) {
      return std::unexpected(errno_text());
    }
    std::this_thread::sleep_for(connect_retry);
  }
}

// Reads one message; nothing when the peer is another user, sends more
// than the cap or stops half-way.
std::optional<std::vector<std::string>> receive(int listener) {
  Fd peer(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));
  if (peer.get() < 0 || !same_user(peer.get())) return std::nullopt;
  ::setsockopt(peer.get(), SOL_SOCKET, SO_RCVTIMEO, &peer_timeout, sizeof(peer_timeout));
  std::string message;
  std::array<char, 4096> chunk{};
  while (message.size() <= webview::max_instance_message) {
    const ssize_t read = ::recv(peer.get(), chunk.data(), chunk.size(), 0);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return std::nullopt;
    if (read == 0) break;
    message.append(chunk.data(), static_cast<std::size_t>(read));
  }
  auto links = webview::decode_instance_message(message);
  if (!links) return std::nullopt;
  return std::move(*links);
}

}  // namespace

InstanceServer::InstanceServer(int lock, int socket, fs::path socket_path)
    : lock_(lock), socket_(socket), socket_path_(std::move(socket_path)) {}

InstanceServer::InstanceServer(InstanceServer&& other) noexcept
    : lock_(std::exchange(other.lock_, -1)),
      socket_(std::exchange(other.socket_, -1)),
      source_(std::exchange(other.source_, 0)),
      socket_path_(std::move(other.socket_path_)),
      on_launch_(std::move(other.on_launch_)) {}

InstanceServer::~InstanceServer() {
  if (source_ != 0) g_source_remove(source_);
  if (socket_ >= 0) {
    ::unlink(socket_path_.c_str());
    ::close(socket_);
  }
  if (lock_ >= 0) ::close(lock_);
}

void InstanceServer::listen(SecondLaunch on_launch) {
  if (socket_ < 0) return;
  on_launch_ = std::make_unique<SecondLaunch>(std::move(on_launch));
  source_ = g_unix_fd_add(
      socket_, G_IO_IN,
      [](gint fd, GIOCondition /*condition*/, gpointer data) -> gboolean {
        if (auto links = receive(fd)) (*static_cast<SecondLaunch*>(data))(std::move(*links));
        return G_SOURCE_CONTINUE;
      },
      on_launch_.get());
}

std::expected<std::optional<InstanceServer>, std::string> claim_instance(
    std::string_view identifier, std::span<const std::string> arguments) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/')
    return std::optional<InstanceServer>(InstanceServer(-1, -1, {}));
  const fs::path folder(runtime);
  const fs::path lock_path = folder / (std::string(identifier) + ".lock");
  const fs::path socket_path = folder / (std::string(identifier) + ".sock");

  Fd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return std::unexpected(errno_text());
  if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return std::unexpected(errno_text());
    if (auto handed = hand_over(socket_path, arguments); !handed)
      return std::unexpected(handed.error());
    return std::optional<InstanceServer>();
  }

  const auto address = address_of(socket_path);
  if (!address) return std::unexpected("The single-instance socket path is too long.");
  // We hold the lock, so a socket file left there belongs to a launch that
  // is gone.
  ::unlink(socket_path.c_str());
  Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) return std::unexpected(errno_text());
  const mode_t mask = ::umask(0177);  // user-only from the moment it exists
  const int bound =
      ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
  ::umask(mask);
  if (bound != 0 || ::listen(socket.get(), SOMAXCONN) != 0) return std::unexpected(errno_text());
  return std::optional<InstanceServer>(
      InstanceServer(lock.release(), socket.release(), socket_path));
}

}  // namespace kelvo::desktop::window
