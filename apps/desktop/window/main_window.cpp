/*
 * Builds the application's GTK windows, each around a WebKit view, and carries calls and events
 * between their pages and the App. Pages load over a private URL scheme answered from the preview
 * store or the asset table. A page's call enters through receive_call, which checks the bridge key
 * and the access rule, then runs a shell operation at once or passes the call to App::invoke,
 * whose answer returns through the main loop. Events go the other way, to windows whose page
 * subscribed. Work from other threads is queued to the main loop and finds the window through a
 * mutex-guarded target.
 */
#include "desktop/window/main_window.hpp"

#include "core/json/json.hpp"
#include "core/text/base64.hpp"
#include "desktop/shell/glib_owners.hpp"
#include "desktop/webview/access.hpp"
#include "desktop/webview/preview_pages.hpp"
#include "store/random_id.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <future>
#include <list>
#include <map>
#include <span>
#include <utility>

namespace kelvo::desktop::window {
namespace {

constexpr int default_width = 1440;
constexpr int default_height = 900;
constexpr int minimum_width = 1024;
constexpr int minimum_height = 640;

using shell::Owned;
using shell::OwnedText;

// The character after the origin must be a slash, or a longer host name that merely begins with
// the origin's text would pass. Equality is tested first, so a URL that reaches the index is
// longer than the origin and the index is in range.
bool same_origin(std::string_view uri) {
  return uri == origin || (uri.starts_with(origin) && uri[origin.size()] == '/');
}

}  // namespace

namespace {

// One window of ours and its page; both pointers null once it was closed.
struct WebWindow {
  MainWindow::State& shared;
  std::string label;
  WebKitWebView* view = nullptr;
  GtkWindow* window = nullptr;
  std::map<std::string, int, std::less<>> subscriptions = {};  // event -> listeners
};

}  // namespace

// What every window shares: one web context, so one URL scheme handler,
// access rule and content policy serve them all. The first window is "main".
struct MainWindow::State {
  App& app;
  webview::AssetTable assets;
  Owned<WebKitWebContext> context = {};
  std::list<WebWindow> windows = {};  // a list keeps each window's address for its callbacks
  std::string bridge_key = store::random_uuid();  // known to each window's top frame only
  webview::PreviewPages previews = {};
};

namespace {

using State = MainWindow::State;

// Answers one request for the private scheme. The preview store is asked first, and a URL it does
// not hold goes to the asset table, which supplies the status and headers in either case of
// success or failure.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& state = *static_cast<State*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  auto preview = state.previews.take(uri, origin);
  const auto response = preview ? std::move(*preview) : webview::serve(state.assets, uri, origin);
  // g_bytes_new copies the body, so WebKit can go on reading the stream after this function has
  // returned and `response` is gone.
  const shell::OwnedBytes bytes(g_bytes_new(response.body.data(), response.body.size()));
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const Owned<WebKitURISchemeResponse> answer(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(response.body.size())));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  // Not released here: webkit_uri_scheme_response_set_http_headers takes ownership of the headers.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    if (name == "Content-Type")
      webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

// Keeps each view on our own origin. Returning FALSE leaves the decision to WebKit's default,
// which lets the navigation go on; TRUE means it was settled here, by ignoring it. New windows are
// refused whatever their URL, and so is a navigation without one.
gboolean decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                       WebKitPolicyDecisionType type, gpointer /*data*/) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(navigation);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && same_origin(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// One call's reply, answered once, on the main thread, whichever thread
// produced it.
class PendingReply {
 public:
  // Takes its own references to the reply and the context, because the answer may come long after
  // the signal handler that received them has returned.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { webkit_script_message_reply_unref(reply_); }

  // `text` is {"ok": …, "value": …}.
  void answer(const std::string& text) {
    const Owned<JSCValue> value(jsc_value_new_from_json(context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

  // Raw bytes cross to the page as Base64 (a reply carries no ArrayBuffer),
  // which the page turns back into an ArrayBuffer.
  void answer_bytes(std::span<const std::uint8_t> bytes) {
    // The Base64 alphabet needs no JSON escaping, so the text goes straight between the quotes.
    // The bytes 1, 2, 3 give {"ok":true,"value":"AQID","encoding":"base64"}.
    answer(fmt::format(R"({{"ok":true,"value":"{}","encoding":"base64"}})",
                       text::encode_base64(bytes)));
  }

 private:
  WebKitScriptMessageReply* reply_;
  Owned<JSCContext> context_;
};

// `value_json` must already be JSON, as it is inserted unquoted: true with null gives
// {"ok":true,"value":null}.
std::string reply_text(bool ok, std::string_view value_json) {
  return fmt::format("{{\"ok\":{},\"value\":{}}}", ok ? "true" : "false", value_json);
}

// A missing property reads as undefined, so it gives an empty string just as a number or an object
// does; callers cannot tell these apart.
std::string property_text(JSCValue* object, const char* name) {
  const Owned<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!jsc_value_is_string(value.get())) return {};
  const OwnedText text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

// A value with no JSON form, such as undefined when the page sent no arguments, becomes an empty
// object, so the App still receives JSON text.
std::string property_json(JSCValue* object, const char* name) {
  const Owned<JSCValue> value(jsc_value_object_get_property(object, name));
  const OwnedText text(jsc_value_to_json(value.get(), 0));
  return text ? std::string(text.get()) : std::string("{}");
}

// The page's message carries no GDK event, so the drag starts from the pointer's present position
// on the screen, with button 1 and the current time.
void start_dragging(GtkWindow* window) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
}

std::string argument_text(JSCValue* message, const char* name) {
  const Owned<JSCValue> args(jsc_value_object_get_property(message, "args"));
  return jsc_value_is_object(args.get()) ? property_text(args.get(), name) : std::string();
}

std::string event_argument(JSCValue* message) { return argument_text(message, "event"); }

// A granted shell operation; its answer as JSON, null for most.
std::string run_shell(WebWindow& state, std::string_view key, JSCValue* message) {
  if (key == webview::open_preview_key) {
    return json::to_text(state.shared.previews.add(origin, argument_text(message, "html")));
  } else if (key == webview::event_listen_key) {
    // Counts listeners per event. After two listens and one unlisten the count is 1 and the event
    // is still delivered; the second unlisten erases the entry. An unlisten for an event without
    // an entry changes nothing, so the count never falls below zero.
    ++state.subscriptions[event_argument(message)];
  } else if (key == webview::event_unlisten_key) {
    const auto found = state.subscriptions.find(event_argument(message));
    if (found != state.subscriptions.end() && --found->second == 0)
      state.subscriptions.erase(found);
  } else if (key == webview::start_dragging_key) {
    start_dragging(state.window);
  } else if (key == webview::close_window_key) {
    gtk_window_close(state.window);
  }
  return "null";
}

// Hands the answer to the main loop; the reply is released there too.
void queue_answer(std::unique_ptr<PendingReply> pending, Reply result) {
  struct Queued {
    std::unique_ptr<PendingReply> pending;
    Reply result;
  };
  // GLib owns the released pointer until the destroy function below takes it back and deletes it,
  // which also happens when the source is removed without having run.
  auto queued = std::make_unique<Queued>(Queued{std::move(pending), std::move(result)});
  // Always queued, never run on the calling thread: after the main loop
  // ended, nothing may touch the view any more.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto& ready = *static_cast<Queued*>(data);
        // Only a successful result can go out as bytes; a failure is sent through its JSON even if
        // bytes are present.
        if (ready.result.ok && ready.result.bytes) {
          ready.pending->answer_bytes(*ready.result.bytes);
        } else {
          ready.pending->answer(reply_text(ready.result.ok, ready.result.json));
        }
        return G_SOURCE_REMOVE;
      },
      queued.release(),
      [](gpointer data) { std::unique_ptr<Queued>(static_cast<Queued*>(data)).reset(); });
}

// Handles one call from a page. Returning TRUE tells WebKit that the message was taken, even when
// the reply comes later: whoever answers then holds a PendingReply with its own reference.
gboolean receive_call(WebKitUserContentManager* /*manager*/, JSCValue* message,
                      WebKitScriptMessageReply* reply, gpointer data) {
  auto& state = *static_cast<WebWindow*>(data);
  // A frame inside the page was never given the key: its call goes
  // unanswered, and WebKit rejects it when the reply is dropped.
  if (!jsc_value_is_object(message) ||
      !webview::is_bridge_key(property_text(message, "key"), state.shared.bridge_key))
    return TRUE;
  JSCContext* context = jsc_value_get_context(message);
  const char* page = webkit_web_view_get_uri(state.view);
  const std::string key =
      jsc_value_is_object(message) ? property_text(message, "command") : std::string();
  // The view's current address is checked on each call, since the label alone says which window is
  // calling but not what it is showing. A view without an address counts as foreign.
  const auto route = webview::check_access(key, state.label, page != nullptr && same_origin(page));
  if (!route) {
    PendingReply(reply, context).answer(reply_text(false, json::to_text(route.error())));
    return TRUE;
  }
  if (*route == webview::Route::Shell) {
    // A shell operation runs and is answered right here, as this handler is already on the main
    // thread; only the App's answers need queue_answer.
    PendingReply(reply, context).answer(reply_text(true, run_shell(state, key, message)));
    return TRUE;
  }
  // The callback owns the pending reply, so dropping the callback unanswered also releases that
  // reference. The App may call it from another thread, because it only queues the answer.
  const bool known = state.shared.app.invoke(
      key, property_json(message, "args"), state.label,
      [waiting = std::make_unique<PendingReply>(reply, context)](Reply result) mutable {
        queue_answer(std::move(waiting), std::move(result));
      });
  // A declined call dropped its handler unanswered; WebKit still holds the reply.
  if (!known)
    PendingReply(reply, context).answer(reply_text(false, json::to_text(command_not_found(key))));
  return TRUE;
}

// Each entry becomes a named parameter of the script that deliver_in runs. The payload travels as
// a string and is parsed in the page, so quotes or line breaks in it cannot change the script's
// text.
GVariant* event_arguments(std::string_view event, const std::string& payload_json) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&builder, "{sv}", "event",
                        g_variant_new_string(std::string(event).c_str()));
  g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload_json.c_str()));
  return g_variant_builder_end(&builder);
}

// The window's view and bridge in the shared context, showing `page`.
std::expected<WebWindow*, std::string> add_window(State& shared, const WindowRequest& request,
                                                  bool main) {
  // Each window has its own content manager, because the data bound to its signal is what tells
  // receive_call which window is calling.
  const Owned<WebKitUserContentManager> content(webkit_user_content_manager_new());
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content.get(),
                                                                              "kelvo", nullptr)) {
    return std::unexpected("The window bridge could not be installed.");
  }
  // Added only after the bridge is registered, so a failure leaves no entry behind. The signal
  // handlers below keep this entry's address, which must stay valid as long as they are connected.
  WebWindow& added =
      shared.windows.emplace_back(WebWindow{.shared = shared, .label = request.label});
  g_signal_connect(content.get(), "script-message-with-reply-received::kelvo",
                   G_CALLBACK(receive_call), &added);
  // Top frame only: the frames inside a page must never learn the key.
  const std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> key_script(
      webkit_user_script_new(webview::bridge_key_script(shared.bridge_key).c_str(),
                             WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
      &webkit_user_script_unref);
  webkit_user_content_manager_add_script(content.get(), key_script.get());

  // The new view is a floating reference, which the window takes over in gtk_container_add;
  // destroying the window therefore releases the view as well.
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shared.context.get(),
                                   "user-content-manager", content.get(), nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), nullptr);

  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_role(window, request.label.c_str());
  gtk_window_set_title(window, request.title.c_str());
  gtk_window_set_default_size(window, request.width, request.height);
  if (main) {
    GdkGeometry minimum{};
    minimum.min_width = minimum_width;
    minimum.min_height = minimum_height;
    gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Clearing both pointers marks the entry as closed for find_open and deliver_in, which would
  // otherwise use destroyed widgets. Closing the main window also ends the main loop, while other
  // windows just go. The unary plus turns each lambda into the plain function pointer that
  // G_CALLBACK casts.
  const auto closed = main ? G_CALLBACK(+[](GtkWidget*, gpointer data) {
    auto& gone = *static_cast<WebWindow*>(data);
    gone.window = nullptr;
    gone.view = nullptr;
    gtk_main_quit();
  })
                           : G_CALLBACK(+[](GtkWidget*, gpointer data) {
                               auto& gone = *static_cast<WebWindow*>(data);
                               gone.window = nullptr;
                               gone.view = nullptr;
                             });
  g_signal_connect(window, "destroy", closed, &added);

  // Both are set before the page loads, since receive_call reads the view and shell operations use
  // the window.
  added.view = view;
  added.window = window;
  webkit_web_view_load_uri(view, fmt::format("{}/{}", origin, request.page).c_str());
  gtk_widget_show_all(GTK_WIDGET(window));
  return &added;
}

// Closed windows stay in the list with null pointers, so the label alone is not enough. Skipping
// them lets a label be used again: after "a" is closed and reopened there are two entries, and
// only the second is found.
WebWindow* find_open(State& state, std::string_view label) {
  for (WebWindow& window : state.windows) {
    if (window.label == label && window.window != nullptr) return &window;
  }
  return nullptr;
}

Outcome no_window(std::string_view label) {
  return std::unexpected(fmt::format("window not found: {}", label));
}

// Does nothing for a closed window or one that has not subscribed to the event. A page that has
// not defined its receiving function ignores the event, and the script's result is not awaited.
void deliver_in(WebWindow& window, std::string_view event, const std::string& payload_json) {
  if (window.view == nullptr || !window.subscriptions.contains(event)) return;
  constexpr std::string_view body =
      "if (typeof __kelvoDeliver === \"function\") __kelvoDeliver(event, null, "
      "JSON.parse(payload));";
  webkit_web_view_call_async_javascript_function(
      window.view, body.data(), static_cast<gssize>(body.size()),
      event_arguments(event, payload_json), nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::open(
    App& app, webview::AssetTable assets, const std::filesystem::path& web_data) {
  // Built in place: the preview store it holds cannot move.
  auto state = std::make_unique<State>(app, assets);
  const Owned<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", (web_data / "data").c_str(), "base-cache-directory",
      (web_data / "cache").c_str(), nullptr));
  state->context =
      Owned<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
  WebKitWebContext* context = state->context.get();
  const std::string scheme_name(scheme);
  // The handler keeps the State's raw address. It stays valid because only the owning pointer
  // moves into the MainWindow below, not the State itself. Registration must come before
  // add_window, which loads a page over this scheme.
  webkit_web_context_register_uri_scheme(context, scheme_name.c_str(), serve_request, state.get(),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme_name.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme_name.c_str());

  auto added = add_window(*state,
                          WindowRequest{.label = std::string(main_label),
                                        .page = "index.html",
                                        .title = "Kelvo",
                                        .width = default_width,
                                        .height = default_height},
                          true);
  if (!added) return std::unexpected(std::move(added.error()));
  return std::unique_ptr<MainWindow>(new MainWindow(std::move(state)));  // private constructor
}

MainWindow::MainWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}

MainWindow::~MainWindow() {
  // Windows closed by the user are already destroyed; the others go with us.
  for (WebWindow& window : state_->windows) {
    if (window.window == nullptr) continue;
    GtkWidget* widget = GTK_WIDGET(window.window);
    // Without this, destroying the main window here would run its "destroy" handler and call
    // gtk_main_quit from the destructor. The widgets go before state_, so the web context outlives
    // the windows that use it.
    g_signal_handlers_disconnect_by_data(widget, &window);
    gtk_widget_destroy(widget);
  }
}

GtkWindow* MainWindow::gtk_window(std::string_view label) const {
  const WebWindow* window = find_open(*state_, label);
  return window != nullptr ? window->window : nullptr;
}
WebKitWebView* MainWindow::view(std::string_view label) const {
  const WebWindow* window = find_open(*state_, label);
  return window != nullptr ? window->view : nullptr;
}

void MainWindow::present() {
  WebWindow* window = find_open(*state_, main_label);
  if (window == nullptr) return;
  gtk_window_deiconify(window->window);
  gtk_window_present(window->window);
}

// Offers the event to each entry in the list; deliver_in leaves out those that are closed or not
// subscribed.
void MainWindow::deliver(std::string_view event, const std::string& payload_json) {
  for (WebWindow& window : state_->windows) deliver_in(window, event, payload_json);
}

bool MainWindow::has_window(std::string_view label) const {
  return find_open(*state_, label) != nullptr;
}

Outcome MainWindow::open_window(const WindowRequest& request) {
  if (has_window(request.label)) {
    return std::unexpected(
        fmt::format("a window with the label `{}` already exists", request.label));
  }
  auto added = add_window(*state_, request, false);
  if (!added) return std::unexpected(std::move(added.error()));
  return {};
}

Outcome MainWindow::unminimize(std::string_view label) {
  WebWindow* window = find_open(*state_, label);
  if (window == nullptr) return no_window(label);
  gtk_window_deiconify(window->window);
  return {};
}

Outcome MainWindow::focus(std::string_view label) {
  WebWindow* window = find_open(*state_, label);
  if (window == nullptr) return no_window(label);
  gtk_window_present(window->window);
  return {};
}

Outcome MainWindow::close(std::string_view label) {
  WebWindow* window = find_open(*state_, label);
  if (window == nullptr) return no_window(label);
  gtk_window_close(window->window);
  return {};
}

// Success means that the window is open, not that its page took the event: a window without a
// subscription also gives success.
Outcome MainWindow::deliver_to(std::string_view label, std::string_view event,
                               const std::string& payload_json) {
  WebWindow* window = find_open(*state_, label);
  if (window == nullptr) return no_window(label);
  deliver_in(*window, event, payload_json);
  return {};
}

// Null detaches the window. Events already queued then find no window and are discarded.
void WindowEvents::attach(MainWindow* window) {
  const std::lock_guard lock(target_->mutex);
  target_->window = window;
}

// Can be called from any thread: it copies the name, takes over the payload and returns success
// before anything is delivered. The shared target keeps the mutex and the window pointer alive for
// a delivery that runs after this object is gone.
Outcome WindowEvents::emit(std::string_view name, std::string payload_json) {
  struct Delivery {
    std::shared_ptr<Target> target;
    std::string name;
    std::string payload;
  };
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        const auto& delivery = *static_cast<Delivery*>(data);
        const std::lock_guard lock(delivery.target->mutex);
        if (delivery.target->window != nullptr)
          delivery.target->window->deliver(delivery.name, delivery.payload);
        return G_SOURCE_REMOVE;
      },
      std::make_unique<Delivery>(Delivery{target_, std::string(name), std::move(payload_json)})
          .release(),
      [](gpointer data) { std::unique_ptr<Delivery>(static_cast<Delivery*>(data)).reset(); });
  return {};
}

// One call waiting for the main loop, shared by the waiting list and the queued source. `answered`
// ensures that the promise is set once, by the source or by attach(nullptr), since a second
// set_value would throw.
struct GtkWindows::Call {
  std::move_only_function<Outcome(MainWindow&)> body;
  std::promise<Outcome> done = {};
  bool answered = false;  // guarded by the target's mutex
};

namespace {

Outcome closing() { return std::unexpected("The application is closing."); }

struct QueuedCall {
  std::shared_ptr<GtkWindows::Target> target;
  std::shared_ptr<GtkWindows::Call> call;
};

}  // namespace

// Detaching answers the waiting calls with the closing error, which frees the threads blocked in
// on_main_loop. Their sources may still run later, but find `answered` set and leave the body
// alone.
void GtkWindows::attach(MainWindow* window) {
  const std::lock_guard lock(target_->mutex);
  target_->window = window;
  if (window != nullptr) return;
  // Nobody is left waiting for a loop that may not run again.
  for (const auto& call : target_->waiting) {
    call->answered = true;
    call->done.set_value(closing());
  }
  target_->waiting.clear();
}

// Runs `body` on the main loop's thread and returns its outcome, blocking any other thread until
// then. On the loop's own thread the body runs directly, because waiting there would stop the very
// loop that has to answer. The mutex is held while the body runs, so the window cannot be detached
// in the middle of it.
Outcome GtkWindows::on_main_loop(std::move_only_function<Outcome(MainWindow&)> body) {
  if (g_main_context_is_owner(g_main_context_default())) {
    const std::lock_guard lock(target_->mutex);
    return target_->window != nullptr ? body(*target_->window) : closing();
  }
  auto call = std::make_shared<Call>(Call{.body = std::move(body)});
  auto answer = call->done.get_future();
  {
    // One lock covers the check, the entry in the waiting list and the queueing. Otherwise
    // attach(nullptr) could clear the list between check and entry, and this call would wait for
    // an answer that never comes.
    const std::lock_guard lock(target_->mutex);
    if (target_->window == nullptr) return closing();
    target_->waiting.push_back(call);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          const auto& queued = *static_cast<QueuedCall*>(data);
          Target& target = *queued.target;
          const std::lock_guard held(target.mutex);
          Call& waiting = *queued.call;
          if (waiting.answered) return G_SOURCE_REMOVE;
          waiting.answered = true;
          waiting.done.set_value(target.window != nullptr ? waiting.body(*target.window)
                                                          : closing());
          target.waiting.remove(queued.call);
          return G_SOURCE_REMOVE;
        },
        std::make_unique<QueuedCall>(QueuedCall{target_, std::move(call)}).release(),
        [](gpointer data) { std::unique_ptr<QueuedCall>(static_cast<QueuedCall*>(data)).reset(); });
  }
  // Waits only after the lock is released, as the queued source needs the same mutex to answer.
  return answer.get();
}

// The empty error only means "not found" and is dropped by has_value(). A closing application also
// gives false.
bool GtkWindows::find(std::string_view label) {
  return on_main_loop([label = std::string(label)](MainWindow& window) -> Outcome {
           if (window.has_window(label)) return {};
           return std::unexpected(std::string());
         })
      .has_value();
}

// Capturing by reference works because this thread waits for the answer while `request` is alive,
// and a call answered by attach(nullptr) never runs its body. The string views captured below rely
// on the same rule.
Outcome GtkWindows::create(const WindowRequest& request) {
  return on_main_loop([&request](MainWindow& window) { return window.open_window(request); });
}

Outcome GtkWindows::unminimize(std::string_view label) {
  return on_main_loop([label](MainWindow& window) { return window.unminimize(label); });
}

Outcome GtkWindows::focus(std::string_view label) {
  return on_main_loop([label](MainWindow& window) { return window.focus(label); });
}

Outcome GtkWindows::close(std::string_view label) {
  return on_main_loop([label](MainWindow& window) { return window.close(label); });
}

Outcome GtkWindows::emit_to(std::string_view label, std::string_view name,
                            std::string payload_json) {
  return on_main_loop([label, name, payload = std::move(payload_json)](MainWindow& window) {
    return window.deliver_to(label, name, payload);
  });
}

}  // namespace kelvo::desktop::window
