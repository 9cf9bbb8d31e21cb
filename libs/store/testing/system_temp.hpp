// Test support: points the system's temporary folder ($TMPDIR) at a fresh
// folder for as long as the SystemTemp lives, so that what the code under
// test leaves there can be seen and nothing outside the test is touched;
// or, as WithoutTmpdir, at none. RestoredTmpdir puts it back after either.
// One at a time per process.
#pragma once

#include "store/testing/temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvo::store::testing {

// Puts $TMPDIR back as it was when this was made.
class RestoredTmpdir {
 public:
  RestoredTmpdir() : old_(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "") {}
  RestoredTmpdir(const RestoredTmpdir&) = delete;
  RestoredTmpdir& operator=(const RestoredTmpdir&) = delete;
  ~RestoredTmpdir() {
    if (old_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", old_.c_str(), 1);
    }
  }

 private:
  std::string old_;
};

class SystemTemp {
 public:
  SystemTemp() { ::setenv("TMPDIR", dir_.path().c_str(), 1); }
  [[nodiscard]] const std::filesystem::path& path() const { return dir_.path(); }
  [[nodiscard]] bool empty() const { return std::filesystem::is_empty(dir_.path()); }

 private:
  RestoredTmpdir restored_;
  TempDir dir_;
};

// No $TMPDIR while it lives: the system's temporary folder is /tmp.
class WithoutTmpdir {
 public:
  WithoutTmpdir() { ::unsetenv("TMPDIR"); }

 private:
  RestoredTmpdir restored_;
};

}  // namespace kelvo::store::testing
