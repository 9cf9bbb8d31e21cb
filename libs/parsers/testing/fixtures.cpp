/*
 * Lets libxlsxwriter and libzip write real files and hands their bytes back to the tests. Both
 * writers follow one path: a `TempPath` guard makes a private folder, the library writes and
 * closes the file in it, `read_file` loads it, and the guard then removes the folder. A failed
 * library call that is checked here aborts the test program.
 */
#include "parsers/testing/fixtures.hpp"

#include <xlsxwriter.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kelvo::parsers::testing {

// `mkdtemp` overwrites the X's in place, so the pattern has to be a modifiable string. Only the
// folder is created; the file at `path_` does not exist until someone writes it.
TempPath::TempPath(std::string_view suffix) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-parsers-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  folder_ = pattern;
  path_ = folder_ + "/file" + std::string(suffix);
}

// The overload with an error code keeps a failed removal from throwing out of the destructor.
TempPath::~TempPath() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// A file that cannot be opened gives empty bytes, not an error.
Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes write_workbook(const std::function<void(lxw_workbook*)>& fill) {
  const TempPath file(".xlsx");
  lxw_workbook* book = workbook_new(file.path().c_str());
  if (book == nullptr) std::abort();
  fill(book);
  // Closing is what writes the file, and it also frees the workbook, so `fill` must not close it
  // and the bytes can be read only afterwards.
  if (workbook_close(book) != LXW_NO_ERROR) std::abort();
  return read_file(file.path());
}

Bytes write_zip(const std::vector<std::pair<std::string, std::string>>& members) {
  const TempPath file(".zip");
  int error = 0;
  zip_t* archive = zip_open(file.path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) std::abort();
  for (const auto& [name, content] : members) {
    // The last argument, 0, leaves the buffer with the caller. libzip reads it only in
    // `zip_close`, so `members` must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (source == nullptr || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      std::abort();
    }
  }
  if (zip_close(archive) != 0) std::abort();
  return read_file(file.path());
}

std::vector<std::pair<std::string, std::string>> zip_members(const Bytes& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) std::abort();
  std::vector<std::pair<std::string, std::string>> out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
    std::string content(stat.size, '\0');
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (file == nullptr || zip_fread(file, content.data(), content.size()) < 0) std::abort();
    zip_fclose(file);
    out.emplace_back(stat.name, std::move(content));
  }
  // Releases the archive without writing anything back.
  zip_discard(archive);
  return out;
}

}  // namespace kelvo::parsers::testing
