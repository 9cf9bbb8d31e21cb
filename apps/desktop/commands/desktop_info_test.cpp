/*
 * Checks the desktop information as the interface receives it, by invoking commands by name and
 * decoding the JSON reply. One test follows a sandbox through edit, undo and saving to disk; the
 * other starts from a project that is already on disk.
 */
#include "desktop/commands/desktop_info.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;

// The checks here do not stop the test: a failed or undecodable reply is reported with its JSON,
// and an empty record goes back to the caller.
DesktopInfo info_of(TestApp& app) {
  const Reply reply = app.invoke("desktop_info");
  EXPECT_TRUE(reply.ok) << reply.json;
  auto info = json::from_text<DesktopInfo>(reply.json);
  EXPECT_TRUE(info) << reply.json;
  return info.value_or(DesktopInfo{});
}

std::string edit_text(std::string_view id) {
  const Command edit{command::SetElement{.id = std::string(id),
                                         .value = Element{.category = "Props", .name = "Lamp"}}};
  // Doubled braces are the format library's escape for literal ones, so only the middle pair is
  // filled.
  return fmt::format(R"({{"command":{},"source":"Ui"}})", json::to_text(edit));
}

TEST(DesktopInfo, ASandboxHasUnsavedChangesOnlyWhileAnEditIsApplied) {
  const store::testing::TempDir dir;
  TestApp app;
  ASSERT_TRUE(app.invoke("create_sandbox_project", R"({"title":"Fresh"})").ok);
  // The start refusal is left out of the expected record, so the comparison also requires that
  // there is none.
  EXPECT_EQ(info_of(app),
            (DesktopInfo{.app_name = "Kelvo",
                         .bundle_path = "",
                         .offer_pdf_path = (app.data_folder() / "call-sheet.pdf").string(),
                         .smoke_mode = false,
                         .unsaved_changes = false}));
  ASSERT_TRUE(app.invoke("apply_command", edit_text("e1")).ok);
  EXPECT_TRUE(info_of(app).unsaved_changes);
  ASSERT_TRUE(app.invoke("undo").ok);
  EXPECT_FALSE(info_of(app).unsaved_changes) << "no applied history entry is left";

  // A fresh edit makes the sandbox unsaved again, so the final check shows that saving cleared the
  // flag.
  ASSERT_TRUE(app.invoke("apply_command", edit_text("e2")).ok);
  const fs::path folder = dir.path() / "Night Shoot.kelvo";
  ASSERT_TRUE(
      app.invoke("save_sandbox_as", fmt::format(R"({{"path":{}}})", json::to_text(folder.string())))
          .ok);
  const DesktopInfo saved = info_of(app);
  // Expected paths are made canonical because the temporary folder may be reached through a
  // symbolic link.
  EXPECT_EQ(saved.bundle_path, fs::canonical(folder).string());
  EXPECT_EQ(saved.offer_pdf_path, (fs::canonical(dir.path()) / "call-sheet.pdf").string());
  EXPECT_FALSE(saved.unsaved_changes);
}

TEST(DesktopInfo, AProjectOnDiskNeverHasUnsavedChangesAndIsOfferedThePdfBesideIt) {
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_TRUE(app.invoke("apply_command", edit_text("e1")).ok);
  ASSERT_TRUE(app.invoke("apply_command", edit_text("e2")).ok);
  const DesktopInfo info = info_of(app);
  EXPECT_EQ(info.bundle_path, fs::canonical(project.folder).string());
  EXPECT_EQ(info.offer_pdf_path,
            (fs::canonical(project.folder).parent_path() / "call-sheet.pdf").string());
  EXPECT_FALSE(info.unsaved_changes);
}

}  // namespace
}  // namespace kelvo::desktop
