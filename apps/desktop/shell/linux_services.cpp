/*
 * Shows GTK file panels and message boxes, moves items to the trash through GIO and reveals a path
 * in the file manager. Both show() methods keep the caller's answer under a number, hand a
 * heap-allocated request to the default main context and return without waiting for the user. The
 * response handler takes the request back, lets go of the dialog, then takes the answer by its
 * number and calls it. Revealing asks the file manager over D-Bus first and falls back to
 * xdg-open; both steps block the calling thread.
 */
#include "desktop/shell/linux_services.hpp"

#include "desktop/ipc/paths.hpp"
#include "desktop/shell/glib_owners.hpp"

#include <fmt/format.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <memory>
#include <system_error>
#include <utility>

// Passed to posix_spawnp, so the child starts with this process's environment.
extern char** environ;

namespace kelvo::desktop::shell {
namespace {

GtkFileChooserAction action_for(PanelMode mode) {
  switch (mode) {
    case PanelMode::Folder:
      return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case PanelMode::File:
      return GTK_FILE_CHOOSER_ACTION_OPEN;
    case PanelMode::Save:
      return GTK_FILE_CHOOSER_ACTION_SAVE;
  }
  return GTK_FILE_CHOOSER_ACTION_OPEN;
}

// "*.[pP][dD][fF]": GTK 3 patterns match case-sensitively.
std::string any_case_pattern(std::string_view extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    // The ctype functions need a value in the unsigned char range, and a plain char can be
    // negative for UTF-8 bytes. Only letters get a bracket pair: "7z" becomes "*.7[zZ]".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u) != 0) {
      pattern += fmt::format("[{}{}]", static_cast<char>(std::tolower(u)),
                             static_cast<char>(std::toupper(u)));
    } else {
      pattern += c;
    }
  }
  return pattern;
}

struct OpenPanel {
  PanelRequest request;
  // Refers to the answers_ of the GtkFileDialogs that opened the panel, so that object has to
  // outlive the open panel.
  OpenAnswers<PanelAnswer>& answers;
  std::uint64_t answer = 0;  // the number its answer is kept under
  GtkFileChooserNative* chooser = nullptr;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes the panel back from the signal data, so it is freed however the handler ends. This
  // relies on one response per panel.
  std::unique_ptr<OpenPanel> panel(static_cast<OpenPanel*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    // The name is a fresh allocation that the path copies before it is released. Cancelling, or a
    // choice without a local file name, leaves `chosen` empty, and the answer receives nullopt.
    const OwnedText name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
    if (name) chosen = std::filesystem::path(name.get());
  }
  // Gives up the reference from gtk_file_chooser_native_new, which GTK leaves to the caller. The
  // file name has to be read before this.
  g_object_unref(dialog);
  // When nothing is kept under the number any more, the choice is dropped silently.
  if (auto answer = panel->answers.take(panel->answer)) (*answer)(std::move(chosen));
}

gboolean open_panel(gpointer data) {
  auto* panel = static_cast<OpenPanel*>(data);
  const PanelRequest& request = panel->request;
  panel->chooser = gtk_file_chooser_native_new(request.title.c_str(), nullptr,
                                               action_for(request.mode), nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(panel->chooser);
  gtk_file_chooser_set_select_multiple(chooser, FALSE);
  for (const PanelFilter& filter : request.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, any_case_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
  if (request.mode == PanelMode::Save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, request.initial_name.c_str());
  }
  g_signal_connect(panel->chooser, "response", G_CALLBACK(on_response), panel);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(panel->chooser));
  // Ends a queued call after one run; a second run would use a panel that on_response may already
  // have freed.
  return G_SOURCE_REMOVE;
}

GtkMessageType message_type(MessageKind kind) {
  switch (kind) {
    case MessageKind::Info:
      return GTK_MESSAGE_INFO;
    case MessageKind::Warning:
      return GTK_MESSAGE_WARNING;
    case MessageKind::Error:
      return GTK_MESSAGE_ERROR;
  }
  return GTK_MESSAGE_INFO;
}

struct OpenMessage {
  MessageRequest request;
  OpenAnswers<MessageAnswer>& answers;
  std::uint64_t answer = 0;  // the number its answer is kept under
};

gboolean open_message(gpointer data) {
  auto* message = static_cast<OpenMessage*>(data);
  const MessageRequest& request = message->request;
  // The text is never read as markup.
  GtkWidget* dialog = gtk_message_dialog_new(
      nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, message_type(request.kind),
      request.buttons ? GTK_BUTTONS_NONE : GTK_BUTTONS_OK, "%s", request.text.c_str());
  // The dialog starts without buttons here and gets cancel, then accept. With the single OK button
  // the response is GTK_RESPONSE_OK, which the handler below reports as false, the same as closing
  // the window.
  if (request.buttons) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), request.buttons->cancel.c_str(), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), request.buttons->accept.c_str(), GTK_RESPONSE_ACCEPT);
  }
  if (!request.title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
  g_signal_connect(dialog, "response",
                   G_CALLBACK(+[](GtkDialog* shown, gint response, gpointer answered) {
                     std::unique_ptr<OpenMessage> owned(static_cast<OpenMessage*>(answered));
                     // The dialog is gone before the answer runs, while `owned` keeps the request
                     // alive until the handler returns.
                     gtk_widget_destroy(GTK_WIDGET(shown));
                     if (auto kept = owned->answers.take(owned->answer)) {
                       (*kept)(response == GTK_RESPONSE_ACCEPT);
                     }
                   }),
                   message);
  gtk_widget_show_all(dialog);
  return G_SOURCE_REMOVE;
}

std::string file_uri(const std::filesystem::path& path) {
  const Owned<GFile> file(g_file_new_for_path(path.c_str()));
  const OwnedText uri(g_file_get_uri(file.get()));
  return uri.get();
}

// Asks the desktop's file manager to show the item selected.
bool show_items(const std::filesystem::path& path) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  // Adopted before the early return, so a failed connection still frees its error.
  const OwnedError bus_error(raw);
  if (bus == nullptr) return false;
  // The session bus connection is shared within the process; this releases only the reference
  // obtained here.
  const Owned<GDBusConnection> bus_owner(bus);
  const std::string uri = file_uri(path);
  // The "^as" format reads strings up to the null entry, so the terminator is required.
  const gchar* uris[] = {uri.c_str(), nullptr};
  raw = nullptr;
  // Waits at most 5,000 ms for the reply. The call consumes the floating argument variant, and a
  // null reply of any cause sends reveal to its fallback.
  const OwnedVariant reply(g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5'000, nullptr, &raw));
  const OwnedError call_error(raw);
  return reply != nullptr;
}

}  // namespace

void GtkMessageDialogs::show(MessageRequest request, MessageAnswer answer) {
  // Owned by the dialog from here on; its response takes it back.
  auto message = std::make_unique<OpenMessage>(
      OpenMessage{std::move(request), answers_, answers_.keep(std::move(answer))});
  // Runs open_message at once if this thread owns the default main context, otherwise queues it
  // there. release() comes first in either case, so ownership has already passed on.
  g_main_context_invoke(nullptr, open_message, message.release());
}

void GtkFileDialogs::show(PanelRequest request, PanelAnswer answer) {
  // Owned by the panel from here on; on_response takes it back.
  auto panel = std::make_unique<OpenPanel>(
      OpenPanel{std::move(request), answers_, answers_.keep(std::move(answer))});
  g_main_context_invoke(nullptr, open_panel, panel.release());
}

Outcome GioTrash::move_to_trash(const std::filesystem::path& path) {
  const Owned<GFile> file(g_file_new_for_path(path.c_str()));
  GError* raw = nullptr;
  const gboolean trashed = g_file_trash(file.get(), nullptr, &raw);
  const OwnedError error(raw);
  // GIO's own message is preferred; the fixed text covers a failure that set no error.
  if (trashed == FALSE)
    return std::unexpected(error ? std::string(error->message)
                                 : "The item could not be moved to the Trash.");
  return {};
}

Outcome DesktopLauncher::reveal(const std::filesystem::path& path) {
  if (show_items(path)) return {};
  // The fallback opens the containing folder without selecting the item: "/a/b.txt" opens "/a". A
  // bare "b.txt" has no parent and is passed as it stands.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : path;
  return run_file_manager({"xdg-open", folder.string()});
}

Outcome run_file_manager(const std::vector<std::string>& argv) {
  // The pointers borrow the text of argv, which stays alive through the spawn. argv needs at least
  // the program name, since pointers[0] is looked up in PATH, and the list must end in null.
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  pid_t child = 0;
  if (const int started =
          posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ);
      started != 0) {
    // posix_spawnp returns its error number instead of setting errno.
    return std::unexpected(system_text(std::error_code(started, std::generic_category())));
  }
  int status = 0;
  // Waits for the child to exit, which also reaps it. A signal can interrupt the wait with EINTR,
  // and then it is simply repeated.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return std::unexpected(system_text(std::error_code(errno, std::generic_category())));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  // An exit code of 3 reads "exit status: 3"; a child killed by signal 15 reads "signal: 15".
  const std::string how = WIFEXITED(status) ? fmt::format("exit status: {}", WEXITSTATUS(status))
                                            : fmt::format("signal: {}", WTERMSIG(status));
  return std::unexpected(fmt::format("The file manager could not reveal the project ({}).", how));
}

}  // namespace kelvo::desktop::shell
