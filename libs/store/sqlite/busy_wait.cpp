#include "store/sqlite/busy_wait.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace kelvo::store::sqlite {
namespace {

using Clock = std::chrono::steady_clock;

// The byte of a mark set now.
std::int64_t now_byte() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct flock folder_bytes(short type, std::int64_t start, std::int64_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  return lock;
}

}  // namespace

BusyWait::BusyWait(std::chrono::milliseconds timeout, const std::string& folder)
    : timeout_(timeout) {
  if (!folder.empty()) folder_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

BusyWait::~BusyWait() {
  if (folder_fd_ >= 0) ::close(folder_fd_);  // releases a mark still held
}

int BusyWait::on_busy(void* self, int attempts) {
  auto& wait = *static_cast<BusyWait*>(self);
  // The write's bound began in before_write; any other wait starts its own.
  if (attempts == 0 && !wait.writing_) wait.deadline_ = Clock::now() + wait.timeout_;
  if (wait.writing_) wait.mark_attempt();
  if (Clock::now() >= wait.deadline_) return 0;
  std::this_thread::sleep_for(busy_step);
  return 1;
}

void BusyWait::before_write() {
  deadline_ = Clock::now() + timeout_;
  writing_ = true;
  while (others_waiting() && Clock::now() < deadline_) std::this_thread::sleep_for(busy_step);
}

void BusyWait::after_write() {
  writing_ = false;
  unmark();
}

bool BusyWait::others_waiting() const {
  if (folder_fd_ < 0) return false;
  const std::int64_t now = now_byte();
  const std::int64_t lifetime = mark_lifetime.count();
  const std::int64_t first = std::max<std::int64_t>(now - lifetime, 0);
  struct flock probe = folder_bytes(F_WRLCK, first, now + lifetime + 1 - first);
  if (::fcntl(folder_fd_, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

void BusyWait::mark_attempt() {
  if (folder_fd_ < 0) return;
  const std::int64_t now = now_byte();
  if (now == mark_) return;
  struct flock lock = folder_bytes(F_RDLCK, now, 1);
  // A mark that cannot be set or moved only costs this connection its turn.
  if (::fcntl(folder_fd_, F_OFD_SETLK, &lock) != 0) return;
  unmark();
  mark_ = now;
}

void BusyWait::unmark() {
  if (mark_ < 0) return;
  struct flock lock = folder_bytes(F_UNLCK, mark_, 1);
  ::fcntl(folder_fd_, F_OFD_SETLK, &lock);  // a byte left behind stops counting soon
  mark_ = -1;
}

}  // namespace kelvo::store::sqlite
