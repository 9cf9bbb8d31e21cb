// Test support: workbooks written with libxlsxwriter and zip archives
// written with libzip, each to a fresh temporary file that is read back
// and removed, so the readers see the exact bytes those libraries produce.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct lxw_workbook;

namespace kelvo::parsers::testing {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a workbook that `fill` builds.
[[nodiscard]] Bytes write_workbook(const std::function<void(lxw_workbook*)>& fill);

// The bytes of a zip archive of (name, content) members, deflated.
[[nodiscard]] Bytes write_zip(const std::vector<std::pair<std::string, std::string>>& members);

// The members of a workbook archive, for rewriting one part of it.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> zip_members(const Bytes& archive);

// A fresh path in the temporary folder, removed when the guard goes.
class TempPath {
 public:
  explicit TempPath(std::string_view suffix);
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  ~TempPath();
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

[[nodiscard]] Bytes read_file(const std::string& path);

}  // namespace kelvo::parsers::testing
