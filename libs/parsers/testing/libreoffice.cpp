#include "parsers/testing/libreoffice.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace kelvo::parsers::testing {

int libreoffice_to_xlsx(const std::filesystem::path& csv, const std::filesystem::path& out_dir) {
  std::vector<std::string> argv{
      "soffice",      "-env:UserInstallation=file://" + (out_dir / "profile").string(),
      "--headless",   "--infilter=CSV:44,34,76,1,,1033,false,true",
      "--convert-to", "xlsx",
      "--outdir",     out_dir.string(),
      csv.string()};
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace kelvo::parsers::testing
