// An owned POSIX file descriptor, closed on destruction (a negative one is
// nothing). Not copyable; one thread at a time.
#pragma once

#include <unistd.h>

namespace kelvo::store::files {

struct FileDescriptor {
  explicit FileDescriptor(int owned) : fd(owned) {}
  int fd = -1;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace kelvo::store::files
