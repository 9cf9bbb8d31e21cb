// Test support: bytes written to a file in a scratch folder and handed to
// an outside checker (xmllint, unzip, Python), returning its exit status
// and what it printed.
#pragma once

#include "store/testing/temp_dir.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kelvo::exports::testing {

struct ToolRun {
  int status = -1;
  std::string output = {};
};

// Runs `command` through the shell with its standard error joined to the
// output. Commands are fixed texts of the tests; paths come from TempDir.
inline ToolRun run_tool(const std::string& command) {
  ToolRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  std::size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    run.output.append(buffer.data(), read);
  }
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline std::filesystem::path write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// `xmllint --noout` over `text`.
inline ToolRun xmllint(std::string_view text) {
  const store::testing::TempDir dir;
  const auto path = write_file(dir.path() / "document.xml", text);
  return run_tool("xmllint --noout '" + path.string() + "'");
}

// The page parsed by html5lib in strict mode: status 0 and the number of
// elements (scripts counted apart, "elements scripts") when it parses.
inline ToolRun html5lib(std::string_view page) {
  const store::testing::TempDir dir;
  const auto path = write_file(dir.path() / "page.html", page);
  return run_tool(
      "/usr/bin/python3 -c 'import sys, html5lib\n"
      "doc = html5lib.HTMLParser(strict=True).parse(open(sys.argv[1], \"rb\").read())\n"
      "tags = [e.tag.split(\"}\")[-1] for e in doc.iter()]\n"
      "print(len(tags), tags.count(\"script\"))' '" +
      path.string() + "'");
}

}  // namespace kelvo::exports::testing
