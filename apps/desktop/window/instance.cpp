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
#include <list>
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
// A second launch sends its whole message at once; one that has not
// finished by then is dropped.
constexpr guint peer_deadline_ms = 1'000;
// Peers read at the same time; a newcomer past this drops the oldest.
constexpr std::size_t max_pending_peers = 16;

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

}  // namespace

// The listening socket and the peers it is reading, all on the main loop.
// Invariants: (1) a peer is in `peers_` exactly while its watch and its
// deadline are on the loop; (2) no call here waits on a peer: sockets are
// non-blocking and each wake-up reads only what has arrived; (3) at most
// `max_pending_peers` are held, so a flood of connections costs bounded
// memory and descriptors.
class InstanceServer::Listener {
 public:
  explicit Listener(int socket) : socket_(socket) {}
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() {
    while (!peers_.empty()) drop(peers_.front());
    if (watch_ != 0) g_source_remove(watch_);
  }

  void start(SecondLaunch on_launch) {
    on_launch_ = std::move(on_launch);
    if (watch_ == 0) watch_ = g_unix_fd_add(socket_.get(), G_IO_IN, on_connection, this);
  }

 private:
  struct Peer {
    explicit Peer(int fd) : socket(fd) {}
    Listener* owner = nullptr;
    Fd socket;
    std::string message = {};
    unsigned watch = 0;
    unsigned deadline = 0;
  };

  static gboolean on_connection(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    static_cast<Listener*>(data)->accept_all();
    return G_SOURCE_CONTINUE;
  }

  static gboolean on_readable(gint /*fd*/, GIOCondition /*condition*/, gpointer data) {
    auto& peer = *static_cast<Peer*>(data);
    peer.owner->read(peer);
    return G_SOURCE_CONTINUE;  // read() has removed the watch when it is done
  }

  static gboolean on_deadline(gpointer data) {
    auto& peer = *static_cast<Peer*>(data);
    peer.owner->drop(peer);
    return G_SOURCE_CONTINUE;  // drop() has removed this source
  }

  void accept_all() {
    while (true) {
      Fd peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (peer.get() < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;  // EAGAIN: nothing more waiting; anything else: try at the next wake-up
      }
      if (!same_user(peer.get())) continue;
      // The oldest is the nearest its deadline; a newcomer is likelier a
      // launch that is still sending.
      if (peers_.size() >= max_pending_peers) drop(peers_.front());
      Peer& added = peers_.emplace_back(peer.release());
      added.owner = this;
      added.watch = g_unix_fd_add(added.socket.get(), G_IO_IN, on_readable, &added);
      added.deadline = g_timeout_add(peer_deadline_ms, on_deadline, &added);
    }
  }

  void read(Peer& peer) {
    std::array<char, 4096> chunk{};
    while (true) {
      const ssize_t got = ::recv(peer.socket.get(), chunk.data(), chunk.size(), 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (got == 0) {
        finish(peer);
        return;
      }
      if (got > 0) peer.message.append(chunk.data(), static_cast<std::size_t>(got));
      if (got < 0 || peer.message.size() > webview::max_instance_message) {
        drop(peer);
        return;
      }
    }
  }

  void finish(Peer& peer) {
    auto links = webview::decode_instance_message(peer.message);
    drop(peer);
    if (links) on_launch_(std::move(*links));
  }

  void drop(Peer& peer) {
    g_source_remove(peer.watch);
    g_source_remove(peer.deadline);
    peers_.remove_if([&peer](const Peer& held) { return &held == &peer; });
  }

  Fd socket_;
  SecondLaunch on_launch_;
  unsigned watch_ = 0;
  std::list<Peer> peers_;  // in the order they connected; a list keeps their addresses
};

InstanceServer::InstanceServer(int lock, int socket, fs::path socket_path)
    : lock_(lock),
      socket_path_(std::move(socket_path)),
      listener_(socket >= 0 ? std::make_unique<Listener>(socket) : nullptr) {}

InstanceServer::InstanceServer(InstanceServer&& other) noexcept
    : lock_(std::exchange(other.lock_, -1)),
      socket_path_(std::move(other.socket_path_)),
      listener_(std::move(other.listener_)) {}

InstanceServer::~InstanceServer() {
  if (listener_) {
    ::unlink(socket_path_.c_str());
    listener_.reset();
  }
  if (lock_ >= 0) ::close(lock_);
}

void InstanceServer::listen(SecondLaunch on_launch) {
  if (listener_) listener_->start(std::move(on_launch));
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
