// Test support: points the system's temporary folder ($TMPDIR) at a fresh
// folder for as long as the SystemTemp lives, so that what the code under
// test leaves there can be seen and nothing outside the test is touched.
// One at a time per process.
#pragma once

#include "store/testing/temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelvo::store::testing {

class SystemTemp {
 public:
  SystemTemp() : old_(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "") {
    ::setenv("TMPDIR", dir_.path().c_str(), 1);
  }
  SystemTemp(const SystemTemp&) = delete;
  SystemTemp& operator=(const SystemTemp&) = delete;
  ~SystemTemp() {
    if (old_.empty()) {
      ::unsetenv("TMPDIR");
    } else {
      ::setenv("TMPDIR", old_.c_str(), 1);
    }
  }
  [[nodiscard]] const std::filesystem::path& path() const { return dir_.path(); }
  [[nodiscard]] bool empty() const { return std::filesystem::is_empty(dir_.path()); }

 private:
  TempDir dir_;
  std::string old_;
};

}  // namespace kelvo::store::testing
