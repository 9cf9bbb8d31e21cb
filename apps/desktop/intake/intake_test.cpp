/*
 * Exercises the two reading functions on real files, pipes, sockets, links and folders, which each
 * test makes in a temporary folder of its own. The first test checks how many bytes come back
 * around the limit, the second which paths are refused and with what failure, and the third how
 * read_import turns such failures into sentences. Tables of cases drive the first two, and the
 * case's `fault` text is printed when a check fails.
 */
#include "desktop/intake/intake.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/testing/files.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace kelvo::desktop::intake {
namespace {

namespace fs = std::filesystem;
using Kind = ReadFailure::Kind;

// A listening-capable socket bound at `path`; the descriptor stays open for the test.
int bind_socket(const fs::path& path) {
  // A failed socket call needs no check of its own: bind on descriptor -1 fails too, so the caller
  // sees -1 either way.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short of the array, so the path stays
  // NUL-terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return -1;
  return fd;
}

TEST(ReadRegularFile, ReadsAtMostOneBytePastTheLimit) {
  const store::testing::TempDir dir;
  struct Case {
    std::string_view fault;
    std::size_t size;
    std::size_t read;
  };
  constexpr std::size_t limit = 100'000;  // more than one read chunk
  // With a limit of 100,000, a file of 100,001 bytes and one of 500,000 both give 100,001 bytes,
  // so a size above the limit says "over" but not by how much.
  const Case cases[] = {
      {"empty", 0, 0},
      {"exactly the limit", limit, limit},
      {"one byte over: the caller sees the extra byte", limit + 1, limit + 1},
      {"far over: reading stops one byte past", 5 * limit, limit + 1},
  };
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "data.bin";
    testing::write(file, std::string(c.size, 'x'));
    const auto bytes = read_regular_file(file, Links::Follow, limit);
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(bytes) << c.fault;
    EXPECT_EQ(bytes->size(), c.read) << c.fault;
  }
}

TEST(ReadRegularFile, RefusesWhatIsNoRegularFileWithoutBlocking) {
  const store::testing::TempDir dir;
  const fs::path file = dir.path() / "script.fountain";
  testing::write(file, "INT. HOUSE - DAY\n");
  const fs::path fifo = dir.path() / "pipe.fountain";
  // Nothing opens the write end, so a plain blocking open for reading would hang the test here
  // instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socket = dir.path() / "socket.fountain";
  const int socket_fd = bind_socket(socket);
  ASSERT_GE(socket_fd, 0);
  fs::create_directory(dir.path() / "folder.fountain");
  fs::create_symlink(file, dir.path() / "link.fountain");
  fs::create_symlink(fifo, dir.path() / "link-to-pipe.fountain");
  // The target "gone" is never created, so following this link must fail like a missing file.
  fs::create_symlink(dir.path() / "gone", dir.path() / "dangling.fountain");
  const std::string missing =
      system_text(std::make_error_code(std::errc::no_such_file_or_directory));

  struct Case {
    std::string_view fault;
    fs::path path;
    Links links;
    // Compared whole, so a NotRegular case also requires an empty `text`.
    std::expected<std::string, ReadFailure> expected;
  };
  const Case cases[] = {
      {"a regular file", file, Links::Follow, "INT. HOUSE - DAY\n"},
      {"a link to a regular file is resolved", dir.path() / "link.fountain", Links::Follow,
       "INT. HOUSE - DAY\n"},
      {"a link refused at the name", dir.path() / "link.fountain", Links::Refuse,
       std::unexpected(ReadFailure{.kind = Kind::NotRegular})},
      {"a FIFO with no writer", fifo, Links::Follow,
       std::unexpected(ReadFailure{.kind = Kind::NotRegular})},
      {"a link to a FIFO", dir.path() / "link-to-pipe.fountain", Links::Follow,
       std::unexpected(ReadFailure{.kind = Kind::NotRegular})},
      {"a character device", "/dev/null", Links::Follow,
       std::unexpected(ReadFailure{.kind = Kind::NotRegular})},
      {"a socket", socket, Links::Follow, std::unexpected(ReadFailure{.kind = Kind::NotRegular})},
      {"a folder", dir.path() / "folder.fountain", Links::Follow,
       std::unexpected(ReadFailure{.kind = Kind::NotRegular})},
      {"a missing file", dir.path() / "none.fountain", Links::Follow,
       std::unexpected(ReadFailure{.kind = Kind::System, .text = missing})},
      {"a dangling link", dir.path() / "dangling.fountain", Links::Follow,
       std::unexpected(ReadFailure{.kind = Kind::System, .text = missing})},
  };
  for (const Case& c : cases) {
    // The limit of 1024 is well above the 17 bytes of the script, so no case here is cut short.
    EXPECT_EQ(read_regular_file(c.path, c.links, 1024), c.expected) << c.fault;
  }
  ::close(socket_fd);
}

TEST(ReadImport, GivesTheSystemTextOrTheCallersRefusal) {
  const store::testing::TempDir dir;
  // The temporary folder itself serves as the path that exists but is no regular file.
  EXPECT_EQ(read_import(dir.path(), 10, Refusal::RolodexBundleNotRegular),
            std::unexpected(std::string(to_string(Refusal::RolodexBundleNotRegular))));
  // The same refusal is passed, yet the system's text must win when nothing exists at the path.
  EXPECT_EQ(
      read_import(dir.path() / "none", 10, Refusal::RolodexBundleNotRegular),
      std::unexpected(system_text(std::make_error_code(std::errc::no_such_file_or_directory))));
}

}  // namespace
}  // namespace kelvo::desktop::intake
