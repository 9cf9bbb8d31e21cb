// Test support: a PDF checked with the tools a reader would use. The bytes
// are written to a fresh folder, `qpdf --check` must pass, the text of every
// page comes from `pdftotext -layout`, the page count from libqpdf, and one
// page (the first unless named) is drawn with `pdftoppm` as
// {KELVO_PICTURE_DIR}/{name}.png for a reviewer to open, unless the name is
// empty.
#pragma once

#include "pdf/engine/typesetter.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::pdf::testing {

struct CheckedPdf {
  int pages = 0;
  std::vector<std::string> page_text = {};  // one per page
  std::string text = {};                    // every page
  std::string fonts = {};                   // `pdffonts` listing
};

// Runs `command` (our own fixed text and paths) and returns its output.
inline std::string output_of(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> chunk{};
  for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;)
    out.append(chunk.data(), got);
  status = ::pclose(pipe);
  return out;
}

inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline CheckedPdf check_pdf(const Bytes& pdf, const std::string& picture, int picture_page = 1) {
  const store::testing::TempDir dir;
  const auto file = dir.path() / "document.pdf";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
  CheckedPdf out;
  int status = 0;
  const std::string check = output_of("qpdf --check " + quoted(file) + " 2>&1", status);
  EXPECT_EQ(status, 0) << check;

  QPDF reader;
  reader.processMemoryFile("document.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  out.pages = static_cast<int>(reader.getAllPages().size());
  for (int page = 1; page <= out.pages; ++page) {
    out.page_text.push_back(output_of("pdftotext -layout -f " + std::to_string(page) + " -l " +
                                          std::to_string(page) + " " + quoted(file) + " -",
                                      status));
    out.text += out.page_text.back();
  }
  out.fonts = output_of("pdffonts " + quoted(file), status);

  if (picture.empty()) return out;
  const std::filesystem::path pictures = KELVO_PICTURE_DIR;
  std::filesystem::create_directories(pictures);
  const std::string page = std::to_string(picture_page);
  output_of("pdftoppm -f " + page + " -l " + page + " -r 80 -png -singlefile " + quoted(file) +
                " " + quoted(pictures / picture),
            status);
  EXPECT_TRUE(std::filesystem::exists(pictures / (picture + ".png"))) << picture;
  return out;
}

// Runs task(0) to task(count - 1) on half the cores, as many as the
// typesetter compiles at once, and returns when all are done.
inline void in_parallel(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> next = 0;
  std::vector<std::jthread> workers;
  for (unsigned w = 0; w < std::max(1U, std::thread::hardware_concurrency() / 2); ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) task(i);
    });
  }
}

}  // namespace kelvo::pdf::testing
