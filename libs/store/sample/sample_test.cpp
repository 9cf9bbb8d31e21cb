#include "store/sample/sample.hpp"

#include "core/json/json.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kelvo::store::sample {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every entry of `folder` whose name starts with the staging prefix.
std::vector<std::string> staging_left_in(const fs::path& folder) {
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".sample-")) left.push_back(name);
  }
  return left;
}

std::string text_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OpenOrCreateSample, FirstStartBuildsTheWholeSampleAtItsPath) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  {
    auto bundle = open_or_create_sample(path);
    ASSERT_TRUE(bundle) << to_string(bundle.error());
    ASSERT_TRUE(std::move(*bundle).close());
  }
  EXPECT_TRUE(staging_left_in(dir.path()).empty());
  auto reopened = Bundle::open(path);
  ASSERT_TRUE(reopened) << to_string(reopened.error());
  const auto snapshot = reopened->project_snapshot();
  ASSERT_TRUE(snapshot) << to_string(snapshot.error());
  EXPECT_EQ(snapshot->project.id, "martini-shot");
  EXPECT_EQ(snapshot->project.title, "Martini Shot");
  EXPECT_EQ(snapshot->project.active_revision, "revision-white");
  EXPECT_EQ(reopened->history_depths(), (Result<HistoryDepths>{HistoryDepths{.undo = 1}}))
      << "the sample is one undo entry";
}

TEST(OpenOrCreateSample, LaterStartOpensTheExistingSampleWithItsEdits) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  {
    auto bundle = open_or_create_sample(path);
    ASSERT_TRUE(bundle) << to_string(bundle.error());
    const auto edited = bundle->executor().apply(
        Command{command::SetActiveRevision{.id = std::nullopt}}, executor::HistorySource::Ui);
    ASSERT_TRUE(edited) << to_string(edited.error());
    ASSERT_TRUE(std::move(*bundle).close());
  }
  auto again = open_or_create_sample(path);
  ASSERT_TRUE(again) << to_string(again.error());
  const auto snapshot = again->project_snapshot();
  ASSERT_TRUE(snapshot) << to_string(snapshot.error());
  EXPECT_EQ(snapshot->project.active_revision, std::nullopt) << "the edit was kept";
  EXPECT_EQ(again->history_depths(), (Result<HistoryDepths>{HistoryDepths{.undo = 2}}))
      << "seeded once only";
}

// Anything already at the path is opened as it is, never built over; the
// error is the one opening it gives.
TEST(OpenOrCreateSample, NeverBuildsOverWhatIsAtThePath) {
  struct Case {
    std::string_view name;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"a plain file",
       [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "not a project"; }},
      {"an empty folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a broken link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
  };
  for (const Case& c : cases) {
    const TempDir dir;
    const fs::path path = dir.path() / "sample-production.kelvo";
    c.make(path);
    const auto expected = Bundle::open(path);
    ASSERT_FALSE(expected) << c.name << ": opens as a bundle";
    const auto result = open_or_create_sample(path);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), expected.error()) << c.name << ": " << to_string(result.error());
    EXPECT_TRUE(staging_left_in(dir.path()).empty()) << c.name;
  }
}

TEST(OpenOrCreateSample, PlainFileAtThePathIsLeftUntouched) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  std::ofstream(path, std::ios::binary) << "notes";
  ASSERT_FALSE(open_or_create_sample(path));
  EXPECT_EQ(text_of(path), "notes");
}

TEST(OpenOrCreateSample, EmptyFolderAtThePathStaysEmpty) {
  const TempDir dir;
  const fs::path path = dir.path() / "sample-production.kelvo";
  fs::create_directory(path);
  ASSERT_FALSE(open_or_create_sample(path));
  EXPECT_TRUE(fs::is_empty(path));
}

TEST(OpenOrCreateSample, MissingParentFolderIsANotFoundIoError) {
  const TempDir dir;
  const auto result = open_or_create_sample(dir.path() / "absent" / "sample-production.kelvo");
  ASSERT_FALSE(result);
  ASSERT_TRUE(result.error().is<IoError>()) << debug_string(result.error());
  EXPECT_EQ(std::get<IoError>(result.error().value).code,
            std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

TEST(OpenOrCreateSample, PathWithoutParentIsBuiltInTheWorkingFolder) {
  const TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  auto bundle = open_or_create_sample("sample-production.kelvo");
  const std::vector<std::string> left = staging_left_in(".");
  fs::current_path(before);
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(fs::is_directory(dir.path() / "sample-production.kelvo"));
}

TEST(SampleInMemory, TwoSamplesAreEqualAndIndependent) {
  auto first = sample_in_memory();
  auto second = sample_in_memory();
  ASSERT_TRUE(first) << to_string(first.error());
  ASSERT_TRUE(second) << to_string(second.error());
  const auto a = first->project_snapshot();
  const auto b = second->project_snapshot();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(json::to_text(*a), json::to_text(*b));
  const auto edited = first->executor().apply(
      Command{command::SetActiveRevision{.id = std::nullopt}}, executor::HistorySource::Ui);
  ASSERT_TRUE(edited) << to_string(edited.error());
  const auto untouched = second->project_snapshot();
  ASSERT_TRUE(untouched);
  EXPECT_EQ(untouched->project.active_revision, "revision-white");
}

}  // namespace
}  // namespace kelvo::store::sample
