#include "desktop/live_fake/fake_live.hpp"

#include "core/json/json.hpp"
#include "store/assets/digest.hpp"
#include "store/random_id.hpp"
#include "url/percent.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>

namespace kelvo::desktop::live_fake {

// The fake answers the client's own paths and records.
using namespace live;
namespace {

constexpr std::string_view bearer = "Bearer ";
constexpr std::size_t largest_body = 64 * 1024 * 1024;
constexpr std::size_t chunk_size = 64 * 1024;

// Header names compare without case. The casts matter because tolower is undefined for a negative
// char.
bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Splits before decoding, so an encoded slash stays inside its segment: "/v1/projects/a%2Fb" gives
// "v1", "projects" and "a/b". A trailing slash adds an empty last segment.
std::vector<std::string> decoded_segments(std::string_view path) {
  std::vector<std::string> segments;
  if (path.starts_with('/')) path.remove_prefix(1);
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    // For the last segment slash is npos, and the oversized length is cut by substr to what
    // remains.
    segments.push_back(url::percent_decode(path.substr(start, slash - start)));
    if (slash == std::string_view::npos) return segments;
    start = slash + 1;
  }
}

// The request's own connection, found by its two ports, shut without a
// reply: the library offers no way to close a connection before the head.
void shut_connection(const httplib::Request& request) {
  // Looks at no more than 65,536 descriptors, even when the process may open more.
  const long open = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 0; fd < std::min(open, 65'536L); ++fd) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t size = sizeof(local);
    // Fails for descriptors that are closed or no sockets, which skips them. Matching the local
    // port first also excludes the client's end when it lives in this process, since its ports are
    // the other way round.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 ||
        local.sin_family != AF_INET || ntohs(local.sin_port) != request.local_port) {
      continue;
    }
    // getsockname has written the length it used into size, so it is set again for the next call.
    size = sizeof(peer);
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
        ntohs(peer.sin_port) != request.remote_port) {
      continue;
    }
    ::shutdown(fd, SHUT_RDWR);
    // The socket is shut down but not closed: the library still owns the descriptor, and closing
    // it here could hit a number reused by another connection.
    return;
  }
}

// Registers `answer` for `path`, in place of any answer it had.
template <class Handler>
void replace_route(std::vector<std::pair<ServicePath, Handler>>& routes, const ServicePath& path,
                   Handler answer) {
  const auto same = std::ranges::find_if(routes, [&](const auto& entry) {
    return entry.first.method == path.method && entry.first.pattern == path.pattern;
  });
  // A replaced answer keeps its place in the list, which matters because found_route takes the
  // first match in order of registration.
  if (same == routes.end()) {
    routes.emplace_back(path, std::move(answer));
  } else {
    same->second = std::move(answer);
  }
}

// The answer registered for a path that the request matches, if any.
template <class Handler>
std::optional<Handler> found_route(const std::vector<std::pair<ServicePath, Handler>>& routes,
                                   std::string_view method, std::span<const std::string> segments) {
  const auto found = std::ranges::find_if(
      routes, [&](const auto& entry) { return matches(entry.first, method, segments); });
  if (found == routes.end()) return std::nullopt;
  // Returns a copy, so the caller can run the handler after releasing the mutex, even if the route
  // is replaced meanwhile.
  return found->second;
}

Answer bare(int status) { return {.status = status, .body = {}, .content_type = "text/plain"}; }

// Upper-case digits are refused, so an asset has one possible id.
bool lower_hex_digest(std::string_view id) {
  return id.size() == 64 && std::ranges::all_of(id, [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string digest_of(std::string_view body) {
  return store::assets::sha256(
      std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

// An unparsable body, a missing key and a value that is no string all give nullopt.
std::optional<std::string> string_member(std::string_view body, std::string_view key) {
  const auto value = json::parse(body);
  if (!value) return std::nullopt;
  const json::Value* member = value->find(key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->as_string();
}

}  // namespace

// Gives the first value when the header was sent more than once; the others remain in headers.
std::optional<std::string> Recorded::header(std::string_view name) const {
  const auto found = std::ranges::find_if(
      headers, [name](const auto& header) { return same_name(header.first, name); });
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

FakeLive::FakeLive(std::optional<Tls> tls, std::uint16_t port) {
  // A client that hung up must not end the process at the next write.
  std::signal(SIGPIPE, SIG_IGN);
  if (tls) {
    server_ = std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->key.c_str());
    scheme_ = "https";
  } else {
    server_ = std::make_unique<httplib::Server>();
    scheme_ = "http";
  }
  // The library refuses a longer body by itself, before any handler here runs.
  server_->set_payload_max_length(largest_body);
  server_->set_keep_alive_timeout(5);
  // Small answers leave at once instead of waiting for the client's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  // SO_REUSEADDR lets a fixed port be bound again while connections of an earlier server linger in
  // TIME_WAIT.
  server_->set_socket_options([](int socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  };
  // One handler takes every path of these methods. A method not registered, such as PATCH, does
  // not reach handle and so is missing from requests().
  server_->Get(".*", handler);
  server_->Post(".*", handler);
  server_->Put(".*", handler);
  server_->Delete(".*", handler);
  // Binding happens here and not on the thread, so origin() is valid once the constructor returns
  // and early connections wait in the listen queue. If binding fails, no thread is started.
  if (port == any_port) {
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else if (server_->bind_to_port("127.0.0.1", port)) {
    port_ = port;
  }
  if (port_ > 0) thread_ = std::thread([this] { server_->listen_after_bind(); });
}

FakeLive::~FakeLive() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex so that a waiter in pause cannot miss it between its test and its sleep.
    // Without the wake-up, the server would have to sit out each remaining stall before it could
    // stop.
    stopping_ = true;
  }
  changed_.notify_all();
  // No thread was started when binding failed, so there is nothing to stop.
  if (!thread_.joinable()) return;
  // stop() before the loop has started would leave it running.
  while (!server_->is_running()) std::this_thread::yield();
  server_->stop();
  thread_.join();
}

std::string FakeLive::origin() const {
  return scheme_ + "://127.0.0.1:" + std::to_string(port_) + "/";
}

// Identity tokens only create projects and open editor sessions; other project calls need a
// session token.
void FakeLive::add_identity(std::string token) {
  const std::lock_guard lock(mutex_);
  identities_.push_back(std::move(token));
}

// Applies to sessions issued from now on; those already issued keep their expiry.
void FakeLive::set_session_lifetime(std::chrono::seconds lifetime) {
  const std::lock_guard lock(mutex_);
  lifetime_ = lifetime;
}

// Creates the project if it is missing, without touching an existing one, and opens a session
// without any request being made or recorded.
std::string FakeLive::issue_editor_token(std::string_view project) {
  const std::lock_guard lock(mutex_);
  projects_.try_emplace(std::string(project));
  const auto session = json::parse(session_json(project));
  return session->find("token")->as_string();
}

// Faults are used up one per matching request, in order, and later calls add to the queue. The
// path must be written as the client sends it, still percent-encoded and without the query.
void FakeLive::script(std::string_view method, std::string_view path, std::vector<Fault> faults) {
  const std::lock_guard lock(mutex_);
  auto& queue = faults_[{std::string(method), std::string(path)}];
  queue.insert(queue.end(), faults.begin(), faults.end());
}

void FakeLive::route(const ServicePath& path, Route answer) {
  const std::lock_guard lock(mutex_);
  replace_route(routes_, path, std::move(answer));
}

void FakeLive::company_route(const ServicePath& path, CompanyRoute answer) {
  const std::lock_guard lock(mutex_);
  replace_route(company_routes_, path, std::move(answer));
}

std::vector<Recorded> FakeLive::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

// Counts all requests since construction, not since this call. Returns false if the timeout passes
// first.
bool FakeLive::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

// Gives a copy of the stored bytes, or nullopt when either the project or the asset is unknown.
std::optional<std::string> FakeLive::asset(std::string_view project, std::string_view id) const {
  const std::lock_guard lock(mutex_);
  const auto found = projects_.find(project);
  if (found == projects_.end()) return std::nullopt;
  const auto stored = found->second.assets.find(id);
  if (stored == found->second.assets.end()) return std::nullopt;
  return stored->second;
}

// Replaces the controls as a whole and creates the project if needed; a later request to create
// that project then gets 409.
void FakeLive::set_controls(std::string_view project, FakeControls controls) {
  const std::lock_guard lock(mutex_);
  projects_[std::string(project)].controls = std::move(controls);
}

// An unknown project yields default controls and is not created.
FakeControls FakeLive::controls(std::string_view project) const {
  const std::lock_guard lock(mutex_);
  const auto found = projects_.find(project);
  return found == projects_.end() ? FakeControls{} : found->second.controls;
}

bool FakeLive::archived(std::string_view project) const {
  const std::lock_guard lock(mutex_);
  const auto found = projects_.find(project);
  return found != projects_.end() && found->second.archived;
}

// Sleeps for the given time but wakes at once when the server is stopping. True means the full
// time passed; false tells the caller to give up its answer.
bool FakeLive::pause(std::chrono::milliseconds length) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, length, [this] { return stopping_; });
}

void FakeLive::handle(const httplib::Request& request, httplib::Response& response) {
  const std::string_view target = request.target;
  // Without a '?', find gives npos and substr keeps the whole target.
  const std::string_view path = target.substr(0, target.find('?'));
  std::optional<Fault> fault;
  {
    const std::lock_guard lock(mutex_);
    Recorded recorded{.method = request.method,
                      .target = request.target,
                      .body = request.body,
                      .peer_port = request.remote_port};
    for (const auto& [name, value] : request.headers) recorded.headers.emplace_back(name, value);
    // Recorded before anything is answered, so faulted and refused requests are counted too, and a
    // test can wait for a request whose answer is still stalled.
    requests_.push_back(std::move(recorded));
    const auto found = faults_.find(std::pair{request.method, std::string(path)});
    if (found != faults_.end() && !found->second.empty()) {
      // Removed from the queue under the lock, so two requests at the same time cannot get the
      // same fault.
      fault = std::move(found->second.front());
      found->second.pop_front();
    }
  }
  // Wakes wait_for_requests. The lock is already released, since the answer may stall for long and
  // must not block other requests.
  changed_.notify_all();
  if (fault) {
    deliver(request, response, std::move(*fault));
    return;
  }
  // The segments are a temporary that lives until serve returns, so the views in the calls built
  // from it are valid only while the answer is made. A route must copy what it keeps.
  const Answer answer = serve(request.method, decoded_segments(path), request);
  response.status = answer.status;
  // Only an empty 204 goes out without content; an empty error answer still gets its content type.
  if (!answer.body.empty() || answer.status != 204) {
    response.set_content(answer.body, answer.content_type);
  }
}

void FakeLive::deliver(const httplib::Request& request, httplib::Response& response, Fault fault) {
  // This delay comes before the head, unlike stall, which falls between the head and the body.
  if (fault.delay.count() > 0 && !pause(fault.delay)) return;
  if (fault.delivery == Delivery::CloseBeforeHead) {
    shut_connection(request);
    return;
  }
  response.status = fault.status;
  std::string content_type = "application/json";
  for (auto& [name, value] : fault.headers) {
    // Content-Type is kept aside because the content setters below take it as an argument; setting
    // it as a header as well would send it twice.
    if (same_name(name, "Content-Type")) {
      content_type = value;
    } else {
      response.set_header(name, value);
    }
  }
  const auto stall = fault.stall;
  switch (fault.delivery) {
    case Delivery::Whole:
    // CloseBeforeHead has already returned above; the label keeps the switch complete.
    case Delivery::CloseBeforeHead:
      if (stall.count() == 0) {
        response.set_content(fault.body, content_type);
        return;
      }
      // A content provider runs after the head has been sent, so the client sees status and
      // headers and then waits. The body is copied into the closure because the fault is gone by
      // then.
      response.set_content_provider(
          fault.body.size(), content_type,
          [this, stall, body = fault.body](std::size_t, std::size_t, httplib::DataSink& sink) {
            return pause(stall) && sink.write(body.data(), body.size());
          });
      return;
    case Delivery::ShortBody:
      // Announces fault.length but sends only the body, so length has to be larger than the body
      // for the answer to fall short.
      response.set_content_provider(
          static_cast<std::size_t>(fault.length), content_type,
          [this, stall, body = fault.body](std::size_t, std::size_t, httplib::DataSink& sink) {
            if (stall.count() > 0 && !pause(stall)) return false;
            sink.write(body.data(), body.size());
            return false;  // ends the connection short of the announced length
          });
      return;
    case Delivery::Chunked:
      // The body serves as a pattern repeated up to fault.length, made piece by piece so that a
      // huge answer needs little memory. An empty body becomes "x", which also keeps the modulo
      // below from dividing by zero.
      response.set_chunked_content_provider(
          content_type, [this, stall, total = fault.length,
                         pattern = fault.body.empty() ? std::string("x") : fault.body](
                            std::size_t offset, httplib::DataSink& sink) {
            // The provider is called once per chunk; testing the offset makes the stall happen
            // before the first one only.
            if (offset == 0 && stall.count() > 0 && !pause(stall)) return false;
            if (offset >= total) {
              sink.done();
              return true;
            }
            // A total of 150,000 goes out as 65,536, 65,536 and 18,928 bytes.
            const std::size_t size = std::min<std::uint64_t>(chunk_size, total - offset);
            std::string chunk(size, '\0');
            // Indexing by the overall offset carries the pattern across chunks: with "abc" the
            // first chunk ends in 'a' and the second begins with 'b', as 65,536 % 3 is 1.
            for (std::size_t i = 0; i < size; ++i)
              chunk[i] = pattern[(offset + i) % pattern.size()];
            return sink.write(chunk.data(), chunk.size());
          });
      return;
  }
}

Answer FakeLive::serve(std::string_view method, std::span<const std::string> segments,
                       const httplib::Request& request) {
  // A company path of only two segments falls through to the 404 below.
  if (segments.size() >= 3 && segments[0] == "v1" && segments[1] == "companies") {
    return company_call(method, segments, request);
  }
  if (segments.size() < 2 || segments[0] != "v1" || segments[1] != "projects") return bare(404);
  // Creating a project and opening an editor session take an identity token; every other project
  // path goes to editor_call.
  const bool creation = matches(endpoints::create_project, method, segments);
  const bool identity_call = creation || matches(endpoints::editor_session, method, segments);
  if (!identity_call) return editor_call(method, segments, request);

  const auto values = request.get_header_value_count("Authorization");
  const std::string authorization = request.get_header_value("Authorization");
  const std::lock_guard lock(mutex_);
  // Exactly one Authorization header is accepted, so a client that sends it twice gets 401 instead
  // of having one picked.
  if (values != 1 || !authorization.starts_with(bearer) ||
      std::ranges::find(identities_, authorization.substr(bearer.size())) == identities_.end()) {
    return bare(401);
  }
  if (creation) {
    const auto project = string_member(request.body, "project_id");
    if (!project || project->empty()) return bare(422);
    // try_emplace both tests and creates, so a taken project_id gets 409 and the existing project
    // stays as it was.
    if (!projects_.try_emplace(*project).second) return bare(409);
    return {.status = 200, .body = session_json(*project)};
  }
  if (!projects_.contains(segments[2])) return bare(404);
  // The body must be these two characters exactly; an equivalent such as "{ }" is refused.
  if (request.body != "{}") return bare(422);
  return {.status = 200, .body = session_json(segments[2])};
}

Answer FakeLive::editor_call(std::string_view method, std::span<const std::string> segments,
                             const httplib::Request& request) {
  // Guarantees the segments read below and makes subspan(4) valid; it is empty when nothing
  // follows the fourth segment.
  if (segments.size() < 4) return bare(404);
  const std::string& project = segments[2];
  Route plugged;
  {
    const std::string authorization = request.get_header_value("Authorization");
    const std::lock_guard lock(mutex_);
    if (request.get_header_value_count("Authorization") != 1 ||
        !authorization.starts_with(bearer)) {
      return bare(401);
    }
    const auto session = sessions_.find(std::string_view(authorization).substr(bearer.size()));
    // A session is refused from the very moment it expires, so a lifetime of zero gives tokens
    // that never work.
    if (session == sessions_.end() || session->second.expires <= std::chrono::system_clock::now()) {
      return bare(401);
    }
    // A valid token for another project is 403, while an unknown or expired one is 401.
    if (session->second.project != project) return bare(403);
    Project& held = projects_[project];
    // Archiving is the service's own; other actions go to a plugged-in route
    // or the built-in controls.
    if (matches(endpoints::project_lifecycle, method, segments) &&
        string_member(request.body, "action") == "archive") {
      // Archiving a second time is 409. Nothing here sets archived back to false.
      if (held.archived) return bare(409);
      held.archived = true;
      return bare(204);
    }
    if (matches(endpoints::upload_asset, method, segments)) {
      const std::string& id = segments[4];
      // The archived check comes before the digest check, so an archived project answers 409 even
      // to a bad upload.
      if (held.archived) return bare(409);
      // The id must be the SHA-256 of the body, so uploading the same asset again stores the same
      // bytes under the same id and is answered 204 as well.
      if (!lower_hex_digest(id) || digest_of(request.body) != id) return bare(422);
      held.assets[id] = request.body;
      return bare(204);
    }
    if (matches(endpoints::download_asset, method, segments)) {
      const auto stored = held.assets.find(segments[4]);
      if (stored == held.assets.end()) return bare(404);
      return {.status = 200, .body = stored->second, .content_type = "application/octet-stream"};
    }
    // Routes are looked up before the built-in controls, so a test can replace any of those
    // answers with its own. Archiving and the two asset calls above cannot be replaced.
    auto found = found_route(routes_, method, segments);
    if (!found) {
      const ProjectCall call{
          .method = method, .project = project, .rest = segments.subspan(4), .body = request.body};
      // The built-in controls answer while the mutex is still held, because they work on the
      // project in place.
      if (auto read = control_read(segments, call, held.controls)) return *read;
      return control_change(segments, call, held).value_or(bare(404));
    }
    if (held.archived && method != "GET") return bare(409);
    plugged = std::move(*found);
  }
  // Called without the mutex, so a route may call back into this object and a slow one does not
  // hold up other requests.
  return plugged(ProjectCall{
      .method = method, .project = project, .rest = segments.subspan(4), .body = request.body});
}

Answer FakeLive::company_call(std::string_view method, std::span<const std::string> segments,
                              const httplib::Request& request) {
  CompanyRoute plugged;
  {
    const std::lock_guard lock(mutex_);
    auto found = found_route(company_routes_, method, segments);
    // An unregistered company path is 404 whatever token it carries, since the token is judged by
    // the route and not here.
    if (!found) return bare(404);
    plugged = std::move(*found);
  }
  const std::string authorization = request.get_header_value("Authorization");
  std::optional<std::string_view> token;
  if (request.get_header_value_count("Authorization") == 1 && authorization.starts_with(bearer)) {
    // Left empty when the header is missing, repeated or not a bearer token, so the route sees one
    // case for all three.
    token = std::string_view(authorization).substr(bearer.size());
  }
  // A path may end at the company id; the minimum then makes rest empty where subspan(4) would be
  // out of range.
  return plugged(CompanyCall{.method = method,
                             .company = segments[2],
                             .rest = segments.subspan(std::min<std::size_t>(segments.size(), 4)),
                             .token = token,
                             .body = request.body});
}

// Creates and stores a session and returns the reply that describes it. The caller must hold the
// mutex, as sessions_ and issued_ change here, and must have made sure that the project exists.
std::string FakeLive::session_json(std::string_view project) {
  std::string token = store::random_uuid() + store::random_uuid();
  std::erase(token, '-');
  const auto expires = std::chrono::system_clock::now() + lifetime_;
  sessions_[token] = Session{.project = std::string(project), .expires = expires};
  json::Value::Object session{
      {"token", json::Value(token)},
      {"project_id", json::Value(project)},
      {"client_id", json::Value("desktop-" + std::to_string(++issued_))},
      {"expires_at",
       json::Value(static_cast<std::int64_t>(
           std::chrono::duration_cast<std::chrono::seconds>(expires.time_since_epoch()).count()))},
      {"control_seq", json::Value()},
  };
  return json::Value(std::move(session)).to_text();
}

}  // namespace kelvo::desktop::live_fake
