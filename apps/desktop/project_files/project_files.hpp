// Commands on project bundles as whole folders: reveal one in the file
// manager, move one to the Trash, duplicate one, create a project from a
// template and save the open project as a template. Every path argument
// must be absolute ("Choose an absolute file or project path."); nothing
// is touched before that test passes. Keeping the recent-projects list up to
// date after a copy or a move never fails the command: its failures go to
// standard error.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/services/services.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::desktop {

// Shows the existing item (links followed) selected in the file manager.
[[nodiscard]] Answer<Null> reveal_in_file_manager(App& app, std::string path);

// Moves the project bundle folder to the Trash and drops it from the recent
// projects. The test against the open project and the move happen under one
// session lock, so the folder cannot become the open project in between.
[[nodiscard]] Answer<Null> delete_bundle(App& app, std::string path);

// Copies a bundle to a new folder and lists the copy in the recent projects.
[[nodiscard]] Answer<Null> duplicate_bundle(App& app, std::string source_path,
                                            std::string dest_path);

// A new project, under a fresh id, from a template bundle; not opened.
[[nodiscard]] Answer<Null> create_from_template(App& app, std::string template_path,
                                                std::string dest_path);

// A template copy of the open project under a fresh id; the project, the
// session and the recent projects stay as they were. The bundle is held for
// the whole copy.
[[nodiscard]] Answer<Null> save_as_project_template(App& app, std::string path);

namespace project_files {

// The canonical path of a bundle folder that may go to the Trash: named
// "*.kelvo" (any letter case), a real folder (not a link), neither the open
// project at `open_project` nor a folder holding it, and a readable project.
[[nodiscard]] std::expected<std::filesystem::path, std::string> bundle_to_trash(
    const std::filesystem::path& path, const std::filesystem::path& open_project);

}  // namespace project_files
}  // namespace kelvo::desktop
