// Keeps the window application a single instance per user. The first
// launch holds an exclusive lock on "<identifier>.lock" and listens on the
// socket "<identifier>.sock", both in $XDG_RUNTIME_DIR and readable by the
// user alone. A later launch finds the lock held, sends the "kelvo:" links
// among its arguments to that socket and ends. Each side checks that the
// other runs as the same user. The listener never blocks the main loop on a
// peer: it reads what each peer has sent as it arrives, and drops a peer that
// sends more than one message's cap, ends half-way or has not finished
// within its deadline.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::window {

// Receives the links of one second launch, on the GTK main thread.
using SecondLaunch = std::function<void(std::vector<std::string> links)>;

class InstanceServer {
 public:
  InstanceServer(InstanceServer&& other) noexcept;
  InstanceServer& operator=(InstanceServer&&) = delete;
  ~InstanceServer();

  // Calls `on_launch` for every second launch while the GTK main loop runs.
  void listen(SecondLaunch on_launch);

 private:
  class Listener;
  friend std::expected<std::optional<InstanceServer>, std::string> claim_instance(
      std::string_view, std::span<const std::string>);
  InstanceServer(int lock, int socket, std::filesystem::path socket_path);

  int lock_ = -1;
  std::filesystem::path socket_path_;
  std::unique_ptr<Listener> listener_;  // the socket and the peers being read
};

// The first launch gets the server; a later one hands its links over and
// gets nothing. Without $XDG_RUNTIME_DIR there is no guard: every launch is
// a first. Fails with the system's text when the lock or socket cannot be
// made, or the running instance cannot be reached.
[[nodiscard]] std::expected<std::optional<InstanceServer>, std::string> claim_instance(
    std::string_view identifier, std::span<const std::string> arguments);

}  // namespace kelvo::desktop::window
