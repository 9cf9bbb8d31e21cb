/*
 * Checks the saved-session operations against real files in temporary folders. A table of cases
 * gives the file text before, one operation, its answer and the file text after, and a single loop
 * also checks modes, inodes and leftovers. Separate tests pin the exact JSON layout, concurrent
 * saves and the poisoned lock. The table and helpers use a fixed time, so expiry does not depend
 * on the system clock.
 */
#include "desktop/live/saved.hpp"

#include "desktop/live/saved_internal.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvo::desktop::live::saved {
namespace {

namespace fs = std::filesystem;

// The present for the operations under test: sessions expiring at 1000 or earlier count as
// expired, those from 1001 on as live.
constexpr std::int64_t now = 1'000;

// The token is derived from the project, so an answer shows whose session it is. control_seq is
// left unset and is written as null.
LiveEditorSession session(std::string project, std::int64_t expires_at) {
  return LiveEditorSession{.token = "editor-" + project,
                           .project_id = project,
                           .client_id = "desk",
                           .endpoint = "http://127.0.0.1:9/",
                           .expires_at = expires_at};
}

DesktopCompanySession company(std::int64_t expires_at) {
  return DesktopCompanySession{
      .token = "admin", .company_id = "co", .expires_at = expires_at, .control_seq = 7};
}

std::string editor_json(std::string project, std::int64_t expires_at) {
  return json::to_text(session(std::move(project), expires_at));
}

// The file as the program writes it.
std::string file_of(std::vector<std::pair<std::string, LiveEditorSession>> editors,
                    std::optional<DesktopCompanySession> held = std::nullopt) {
  // Goes through the same serializer as the program, so the table compares content and member
  // order but cannot notice a change of format; the literal text in
  // TheFileIsCompactWithBothKeysInOrder does that.
  Sessions sessions;
  // The map key is given apart from the session's own project_id, so a case can hold session "a"
  // under the member name "m1". The map sorts its keys, so the order of the list does not matter.
  for (auto& [name, value] : editors) sessions.editors[name] = SavedLiveSession{value};
  if (held) sessions.company = SavedCompanySession{*held};
  return json::to_text(sessions);
}

// The operation's answer as the interface would see it: the value's JSON,
// null for nothing, or the error text.
template <class T>
std::string answer(const std::expected<T, std::string>& result) {
  if (!result) return "error: " + result.error();
  // A void result has no value to dereference, so this branch must be chosen at compile time.
  if constexpr (std::is_void_v<T>) {
    return "null";
  } else {
    return json::to_text(*result);
  }
}

std::string read_text(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

struct Stat {
  ino_t inode = 0;
  mode_t mode = 0;
};
Stat stat_of(const fs::path& path) {
  struct stat info {};
  // A path that cannot be read gives zeros, which lets the loop call this for cases that start
  // without a file.
  if (::stat(path.c_str(), &info) != 0) return {};
  // The mask removes the file type bits and keeps the permission bits with setuid, setgid and
  // sticky, so a mode compares directly with 0700 or 0600.
  return Stat{info.st_ino, info.st_mode & 07777U};
}

using Operation = std::function<std::string(const fs::path& folder)>;

// Binds the id and the fixed time, leaving the folder open because each case gets its own
// temporary one.
Operation get(std::string id) {
  return [id](const fs::path& f) { return answer(get_saved_live_session(f, id, now)); };
}
Operation clear(std::string id) {
  return [id](const fs::path& f) { return answer(clear_saved_live_session(f, id, now)); };
}
Operation save(LiveEditorSession value) {
  return [value](const fs::path& f) { return answer(save_editor(f, value, now)); };
}
const Operation get_company = [](const fs::path& f) {
  return answer(get_saved_company_session(f, now));
};
const Operation clear_company = [](const fs::path& f) {
  return answer(clear_saved_company_session(f, now));
};
const Operation save_held_company = [](const fs::path& f) {
  return answer(save_company(f, company(5'000), now));
};

struct Case {
  std::string name;
  std::optional<std::string> before;  // none: no file (and no folder)
  Operation operation;
  std::string answer;
  std::optional<std::string> after;  // none: the file is left as it was (or stays absent)
};

TEST(SavedSessions, EachOperationAnswersAndWritesOnlyWhenSomethingChanged) {
  const std::string a = editor_json("a", 2'000);
  // The object in these cases is 16 characters long, and the missing member is reported at its
  // closing brace.
  const std::string missing_editors = "error: missing field `editors` at line 1 column 16";
  // An empty last member means the file must not be touched, which for refused files shows that a
  // failed load never leads to a write. In the case with two equal members, both expire after
  // 1000, so the answer's 2000 rather than 1500 shows that the later one won, while the file keeps
  // both.
  const std::vector<Case> cases = {
      {"no file: get answers none and creates nothing", std::nullopt, get("a"), "null", {}},
      {"no file: save creates folder and file", std::nullopt, save(session("a", 2'000)), "null",
       file_of({{"a", session("a", 2'000)}})},
      {"expiring exactly now is dropped, a second later is kept",
       file_of({{"a", session("a", now)}, {"b", session("b", now + 1)}}), get("b"),
       editor_json("b", now + 1), file_of({{"b", session("b", now + 1)}})},
      {"expired session answers none and is dropped", file_of({{"a", session("a", now - 5)}}),
       get("a"), "null", file_of({})},
      {"nothing expired: get leaves the file alone",
       file_of({{"a", session("a", 2'000)}}),
       get("a"),
       a,
       {}},
      {"clearing an unknown id leaves the file alone",
       file_of({{"a", session("a", 2'000)}}),
       clear("zz"),
       "null",
       {}},
      {"clearing a saved id writes", file_of({{"a", session("a", 2'000)}}), clear("a"), "null",
       file_of({})},
      {"a second project keeps the first", file_of({{"a", session("a", 2'000)}}),
       save(session("b", 3'000)), "null",
       file_of({{"a", session("a", 2'000)}, {"b", session("b", 3'000)}})},
      {"saving the same project replaces it", file_of({{"a", session("a", 2'000)}}),
       save(session("a", 3'000)), "null", file_of({{"a", session("a", 3'000)}})},
      {"an expired session is still saved", file_of({}), save(session("x", 500)), "null",
       file_of({{"x", session("x", 500)}})},
      {"saving the company drops expired editors", file_of({{"x", session("x", 500)}}),
       save_held_company, "null", file_of({}, company(5'000))},
      {"expired company answers none and is dropped",
       file_of({{"a", session("a", 2'000)}}, company(now)), get_company, "null",
       file_of({{"a", session("a", 2'000)}})},
      {"live company is answered",
       file_of({}, company(2'000)),
       get_company,
       json::to_text(company(2'000)),
       {}},
      {"clearing the company writes", file_of({}, company(2'000)), clear_company, "null",
       file_of({})},
      {"clearing no company leaves the file alone", file_of({}), clear_company, "null", {}},
      {"company key absent reads as none", R"({"editors":{}})", get_company, "null", {}},
      {"editors absent is refused", R"({"company":null})", get("a"), missing_editors, {}},
      {"editors absent refuses saves too",
       R"({"company":null})",
       save(session("a", 2'000)),
       missing_editors,
       {}},
      {"an empty file is refused",
       "",
       get("a"),
       "error: EOF while parsing a value at line 1 column 0",
       {}},
      {"a damaged file is refused",
       R"({"editors":{"a":)",
       clear("a"),
       "error: EOF while parsing a value at line 1 column 16",
       {}},
      {"text after the object is refused",
       R"({"editors":{}} x)",
       get("a"),
       "error: trailing characters at line 1 column 16",
       {}},
      {"member names are kept and looked up as stored",
       R"({"editors":{"m1":)" + a + "}}",
       get("m1"),
       a,
       {}},
      {"the project id is not a member name",
       R"({"editors":{"m1":)" + a + "}}",
       get("a"),
       "null",
       {}},
      {"a save keeps other member names", R"({"editors":{"m1":)" + a + "}}",
       save(session("b", 3'000)), "null",
       file_of({{"b", session("b", 3'000)}, {"m1", session("a", 2'000)}})},
      {"the later of two equal members wins",
       R"({"editors":{"a":)" + editor_json("a", 1'500) + R"(,"a":)" + a + "}}",
       get("a"),
       a,
       {}},
      {"positional file and session",
       R"([{"a":["editor-a","a","desk","http://127.0.0.1:9/",2000]},null])",
       get("a"),
       a,
       {}},
      {"a short positional file is refused",
       R"([{}])",
       get("a"),
       "error: invalid length 1, expected struct Sessions with 2 elements at line 1 column 4",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const store::testing::TempDir dir;
    // Two levels below the temporary directory, so a first save has to create the parent as well.
    const fs::path folder = dir.path() / "share" / "org.kelvo.desktop";
    const fs::path file = folder / file_name;
    if (c.before) {
      fs::create_directories(folder);
      // Starts wider than 0700, so the mode check after a write proves that an existing folder is
      // narrowed.
      fs::permissions(folder, fs::perms(0755), fs::perm_options::replace);
      std::ofstream(file) << *c.before;
    }
    const Stat before = stat_of(file);
    // With no bits masked, the modes checked below must come from the program itself. The mask
    // belongs to the whole process, so it is put back right after the operation.
    const mode_t mask = ::umask(0);  // the widest mask a user could have
    const std::string got = c.operation(folder);
    ::umask(mask);
    EXPECT_EQ(got, c.answer);
    if (!c.after) {
      // Holds both ways: a folder made for the case is still there, and one that was absent has
      // not been created.
      EXPECT_EQ(fs::exists(folder), c.before.has_value()) << "no folder made for nothing";
      if (c.before) {
        EXPECT_EQ(read_text(file), *c.before);
        // Equal text alone would not reveal a rewrite with the same content. Replacing the file
        // would give it a new inode.
        EXPECT_EQ(stat_of(file).inode, before.inode) << "not rewritten";
      }
      continue;
    }
    EXPECT_EQ(read_text(file), *c.after);
    EXPECT_EQ(stat_of(folder).mode, 0700U);
    EXPECT_EQ(stat_of(file).mode, 0600U);
    // The single entry allowed is the sessions file itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file left";
  }
}

TEST(SavedSessions, TheFileIsCompactWithBothKeysInOrder) {
  const store::testing::TempDir dir;
  ASSERT_TRUE(save_editor(dir.path(), session("a", 2'000), now));
  // Spelled out by hand rather than built with file_of, so a renamed, reordered or omitted member
  // fails here. Unset values are written as null, not left out.
  EXPECT_EQ(read_text(dir.path() / file_name),
            R"({"editors":{"a":{"token":"editor-a","project_id":"a","client_id":"desk",)"
            R"("endpoint":"http://127.0.0.1:9/","expires_at":2000,"control_seq":null}},)"
            R"("company":null})");
}

TEST(SavedSessions, ThreadsSavingAtOnceLoseNoSession) {
  const store::testing::TempDir dir;
  constexpr int threads = 8;
  {
    // The jthreads join when this vector leaves its block, so all the saves have ended before the
    // lookups below begin.
    std::vector<std::jthread> savers;
    for (int i = 0; i < threads; ++i) {
      savers.emplace_back([&, i] {
        // Each thread saves under its own id, p0 to p7. If load and store were not under one lock,
        // two threads could read the same file and one of the sessions would be lost.
        EXPECT_TRUE(save_editor(dir.path(), session("p" + std::to_string(i), 2'000), now));
      });
    }
  }
  for (int i = 0; i < threads; ++i) {
    const auto found = get_saved_live_session(dir.path(), "p" + std::to_string(i), now);
    ASSERT_TRUE(found);
    // The outer result says that the lookup worked, the inner optional that the session survived.
    EXPECT_TRUE(found->has_value()) << "p" << i;
  }
}

// A separate process: the poisoned lock stays poisoned for the rest of it.
TEST(SavedSessionsDeathTest, AHolderThatThrowsPoisonsEveryLaterOperation) {
  const store::testing::TempDir dir;
  // The child process exits with 0 if both a lookup and a save answer the poisoned text and no
  // file appears, so the refused save did not write. Running it in a child keeps the lock usable
  // for the other tests.
  EXPECT_EXIT(
      {
        try {
          (void)with_file_lock([]() -> std::expected<void, std::string> {
            // Thrown while with_file_lock holds the mutex, which sets the flag and rethrows; the
            // catch below lets the child go on to the later operations.
            throw std::runtime_error("failed inside");
          });
        } catch (const std::runtime_error&) {
        }
        const auto got = get_saved_live_session(dir.path(), "a", now);
        const auto saved = save_editor(dir.path(), session("a", 2'000), now);
        const bool poisoned = !got && got.error() == "poisoned lock: another task failed inside" &&
                              !saved && saved.error() == got.error() &&
                              !fs::exists(dir.path() / file_name);
        std::exit(poisoned ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvo::desktop::live::saved
