#include "store/sqlite/busy_wait.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace kelvo::store::sqlite {
namespace {

using Clock = std::chrono::steady_clock;

// One byte of the folder stands for "a connection is waiting to write".
struct flock mark_byte(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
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
  if (attempts == 0) {
    // The write's bound began in before_write; any other wait starts its own.
    if (!wait.writing_) wait.deadline_ = Clock::now() + wait.timeout_;
    if (wait.writing_) wait.set_mark(true);
  }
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
  if (marked_) set_mark(false);
}

bool BusyWait::others_waiting() const {
  if (folder_fd_ < 0) return false;
  struct flock probe = mark_byte(F_WRLCK);
  if (::fcntl(folder_fd_, F_OFD_GETLK, &probe) != 0) return false;
  return probe.l_type != F_UNLCK;
}

void BusyWait::set_mark(bool waiting) {
  if (folder_fd_ < 0) return;
  struct flock lock = mark_byte(waiting ? F_RDLCK : F_UNLCK);
  // A mark that cannot be set only costs this connection its turn.
  marked_ = ::fcntl(folder_fd_, F_OFD_SETLK, &lock) == 0 && waiting;
}

}  // namespace kelvo::store::sqlite
