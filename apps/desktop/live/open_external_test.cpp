/*
 * Checks the link filter by itself, then the whole command with a fake opener that records what it
 * was given. The first test needs no process: it compares allowed_url's result as text. The others
 * invoke open_external through a test application after pointing PATH at a temporary directory,
 * because the opener is looked up there by name. PATH belongs to the whole process, so each change
 * is undone before the test ends.
 */
#include "desktop/live/open_external.hpp"

#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvo::desktop::live {
namespace {

namespace fs = std::filesystem;

TEST(AllowedUrl, OpensOnlySecureAddressesOnTheServiceHosts) {
  struct Case {
    std::string_view text;
    std::string_view verdict;  // the normalised URL, or the error's JSON
  };
  // Near misses sit beside the accepted forms: the domain as a bare suffix, as a prefix, with a
  // trailing dot, and with a port other than 443.
  const Case cases[] = {
      {"https://kelvo.app/help", "https://kelvo.app/help"},
      {"https://docs.kelvo.app/a?b#c", "https://docs.kelvo.app/a?b#c"},
      {"https://a.b.kelvo.app", "https://a.b.kelvo.app/"},
      {"HTTPS://Updates.KELVO.app:443/latest.json", "https://updates.kelvo.app/latest.json"},
      {"https://notkelvo.app/", "\"HostNotAllowed\""},
      {"https://kelvo.app.example.com/", "\"HostNotAllowed\""},
      {"https://kelvo.app./", "\"HostNotAllowed\""},
      {"https://kelvo.app:8443/", "\"HostNotAllowed\""},
      {"https://user@kelvo.app/", "\"HostNotAllowed\""},
      {"https://:secret@kelvo.app/", "\"HostNotAllowed\""},
      {"https://93.184.216.34/", "\"HostNotAllowed\""},
      {"http://kelvo.app/", "\"NotHttps\""},
      {"mailto:office@kelvo.app", "\"NotHttps\""},
      {"file:///etc/passwd", "\"NotHttps\""},
      {"", "\"InvalidUrl\""},
      {"kelvo", "\"InvalidUrl\""},
      {"https://exa mple.com/", "\"InvalidUrl\""},
  };
  for (const Case& c : cases) {
    const auto allowed = allowed_url(c.text);
    const std::string verdict =
        allowed ? url::serialize(*allowed) : json::to_text(OpenExternalError(allowed.error()));
    EXPECT_EQ(verdict, c.verdict) << c.text;
  }
}

// A stand-in `xdg-open` first on PATH that writes the arguments it got,
// one per line, and exits with `status`.
class StandInOpener {
 public:
  explicit StandInOpener(int status) : saved_path_(std::getenv("PATH")) {
    const fs::path script = dir_.path() / "xdg-open";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is run.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                          << record().string() << "'\nexit " << status << "\n";
    // A file made by ofstream is not executable, so the permission has to be added for the spawn
    // to succeed.
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (dir_.path().string() + ":" + saved_path_).c_str(), 1);
  }
  // A copy would restore PATH a second time, so copying is ruled out.
  StandInOpener(const StandInOpener&) = delete;
  StandInOpener& operator=(const StandInOpener&) = delete;
  ~StandInOpener() { ::setenv("PATH", saved_path_.c_str(), 1); }

  [[nodiscard]] fs::path record() const { return dir_.path() / "arguments"; }
  [[nodiscard]] std::string received() const {
    std::ifstream in(record());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  store::testing::TempDir dir_;
  std::string saved_path_;
};

TEST(OpenExternal, HandsTheNormalisedAddressToXdgOpenAlone) {
  struct Case {
    std::string_view url;
    int status;
    std::string_view received;  // empty: the opener never ran
    desktop::Reply reply;
  };
  // The second row holds a space, a semicolon and a command substitution; one recorded line shows
  // that nothing split or ran them.
  const Case cases[] = {
      {"HTTPS://Docs.Kelvo.App:443", 0, "https://docs.kelvo.app/\n", {.ok = true, .json = "null"}},
      {"https://kelvo.app/a b;$(touch x)",
       0,
       "https://kelvo.app/a%20b;$(touch%20x)\n",
       {.ok = true, .json = "null"}},
      {"https://kelvo.app/",
       1,
       "https://kelvo.app/\n",
       {.ok = false, .json = R"({"LaunchFailed":"xdg-open returned exit status: 1."})"}},
      {"http://kelvo.app/", 0, "", {.ok = false, .json = R"("NotHttps")"}},
  };
  for (const Case& c : cases) {
    const StandInOpener opener(c.status);
    desktop::testing::TestApp app;
    EXPECT_EQ(app.invoke("open_external",
                         fmt::format(R"({{"url":{}}})", json::to_text(std::string(c.url)))),
              c.reply)
        << c.url;
    // A missing record reads back as empty text too, so a refused link is proved by the absence of
    // the file, not by received().
    EXPECT_EQ(c.received.empty() ? !fs::exists(opener.record()) : opener.received() == c.received,
              true)
        << c.url << " gave " << opener.received();
  }
}

TEST(OpenExternal, NamesTheSystemErrorWhenTheOpenerIsMissing) {
  const std::string saved = std::getenv("PATH");
  // With an empty directory as the whole of PATH, the lookup finds no opener and the spawn reports
  // ENOENT, number 2.
  const store::testing::TempDir empty;
  ::setenv("PATH", empty.path().c_str(), 1);
  desktop::testing::TestApp app;
  const desktop::Reply reply = app.invoke("open_external", R"({"url":"https://kelvo.app/"})");
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(reply, (desktop::Reply{
                       .ok = false,
                       .json = R"x({"LaunchFailed":"No such file or directory (os error 2)"})x"}));
}

}  // namespace
}  // namespace kelvo::desktop::live
