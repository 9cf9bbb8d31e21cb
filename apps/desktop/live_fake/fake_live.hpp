// Test support: a fake Live service on 127.0.0.1 (a free port, or the one
// given), plain or over TLS, answering the requests the desktop sends: projects and editor
// sessions for identity tokens the test sets, editor tokens it issues with
// an expiry and a project, assets checked against their SHA-256 on PUT and
// 404 when missing, and archiving (other lifecycle actions plug in). The
// sync and bootstrap endpoints plug in through `route`, the company ones
// through `company_route`, each by its entry in the client's path table. It
// routes on the raw request target, split at "/" before each segment is
// decoded (so "%2F" stays inside one), and records
// every request as it arrived. A fault script per method and raw path
// replaces the next answers with scripted ones: any status, headers and
// body, a delay before the head, a close before the head, a declared length
// with fewer bytes, a chunked body of any size, a stall after the head.
// Tests, benchmarks and kelvo-live-fake only, from any thread; routes run on
// the fake's own server threads. The destructor ends every delay and stall at
// once and stops the server.
#pragma once

#include "desktop/live/transport/service_paths.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kelvo::desktop::live_fake {

using live::ServicePath;

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct Recorded {
  std::string method = {};
  std::string target = {};  // raw, as sent
  HeaderList headers = {};
  std::string body = {};
  int peer_port = 0;  // the client's port: the same for requests on one connection
  // The first value of `name` (case-insensitive), if sent.
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
};

enum class Delivery : std::uint8_t {
  Whole,            // status, headers, body with its Content-Length
  CloseBeforeHead,  // the connection is shut without a byte of reply
  ShortBody,        // Content-Length `length`, then only `body`, then closed
  Chunked,          // chunked, `length` bytes in all: `body` repeated, or "x"
};

struct Fault {
  int status = 200;
  HeaderList headers = {};
  std::string body = {};
  Delivery delivery = Delivery::Whole;
  std::uint64_t length = 0;
  std::chrono::milliseconds delay{0};  // before the head
  std::chrono::milliseconds stall{0};  // after the head, before the body
};

// What a route answers.
struct Answer {
  int status = 200;
  std::string body = {};
  std::string content_type = "application/json";
};

// A request to v1/projects/{project}/{name}/…, its editor token checked.
// Routes match whole patterns, so `rest` has exactly the segments of the
// route's pattern after {name}; a route need not count them.
struct ProjectCall {
  std::string_view method;
  std::string_view project;
  std::span<const std::string> rest;  // decoded segments after {name}
  std::string_view body;
};
using Route = std::function<Answer(const ProjectCall&)>;

// A request to v1/companies/{company}/{name}/… ({name} empty for the
// company itself), its token left to the route; `rest` as in ProjectCall.
struct CompanyCall {
  std::string_view method;
  std::string_view company;
  std::span<const std::string> rest;      // decoded segments after {name}
  std::optional<std::string_view> token;  // the one bearer token sent, if any
  std::string_view body;
};
using CompanyRoute = std::function<Answer(const CompanyCall&)>;

// What the service keeps of one project's controls, as the office sees
// them: its phase and last control number, editor slots, recipients, the
// publications per shoot day with their confirmations, and the text-message
// allowance. Replies are written from it with their keys sorted and one
// key the desktop does not know.
struct FakeEditor {
  std::string actor_id;
  bool paid = false;
  bool owner = false;
};
struct FakeReceipt {
  std::string shoot_day_id;
  std::string recipient_id;
  std::uint32_t publication_version = 0;
  std::string confirmed_at;  // the system's form: "2026-03-02 07:15:00.0 -08:00:00"
};
// A control change the service recorded, kept so that it can be undone.
struct FakeControlChange {
  enum class Kind : std::uint8_t { Recipient, Editor, Phase, Undo } kind = Kind::Undo;
  std::string subject = {};  // the member id, or the phase before the change
  bool admitted = false;
  bool undone = false;
};
struct FakeControls {
  std::string phase = "active";
  std::optional<std::int64_t> control_seq = {};
  std::vector<FakeEditor> editors = {};
  std::uint32_t editor_seats = 2;  // slots shown, occupied or not
  bool allow_extra_editors = false;
  bool bootstrap_complete = true;
  std::vector<std::string> recipients = {};
  std::map<std::string, std::uint32_t, std::less<>> publications = {};  // shoot day -> version
  std::vector<FakeReceipt> receipts = {};
  std::uint32_t sms_used = 0;
  std::uint32_t sms_limit = 500;
  std::uint16_t topup_quantity = 100;
  std::uint16_t topup_cents = 1500;
  // Changes made through the fake, by their control number; each takes the
  // number after `control_seq`, which it becomes.
  std::map<std::int64_t, FakeControlChange> changes = {};
  // Who each publication made through the fake went to, oldest first, per
  // shoot day: a preview compares the recipients with the last of them, and
  // an undo takes it back.
  std::map<std::string, std::vector<std::vector<std::string>>, std::less<>> sent_to = {};
  std::string link_base = "https://live.example/r/";  // links: base + "{recipient}/{day}"
};

struct Tls {
  std::filesystem::path certificate;  // PEM, the leaf first
  std::filesystem::path key;          // PEM
};

// The port number that asks for a free port.
inline constexpr std::uint16_t any_port = 0;

class FakeLive {
 public:
  // Listens on `port` of 127.0.0.1; port() is not positive when it could not
  // be bound (a port another server holds is refused, never shared).
  explicit FakeLive(std::optional<Tls> tls = std::nullopt, std::uint16_t port = any_port);
  FakeLive(const FakeLive&) = delete;
  FakeLive& operator=(const FakeLive&) = delete;
  ~FakeLive();

  // "http://127.0.0.1:port/" or "https://…".
  [[nodiscard]] std::string origin() const;
  [[nodiscard]] int port() const { return port_; }

  // A sign-in token accepted for creating projects and editor sessions.
  void add_identity(std::string token);
  // How long editor tokens issued from now on stay valid (default an hour).
  void set_session_lifetime(std::chrono::seconds lifetime);
  // Creates `project` if needed and issues an editor token for it.
  [[nodiscard]] std::string issue_editor_token(std::string_view project);

  // The next answers to `method` on the raw `path` (target without query),
  // one per request, in order; the service answers itself once they run out.
  void script(std::string_view method, std::string_view path, std::vector<Fault> faults);
  // Answers `path`, one under v1/projects/{project}/, from now on.
  void route(const ServicePath& path, Route answer);
  // Answers `path`, one under v1/companies/{company}, from now on.
  void company_route(const ServicePath& path, CompanyRoute answer);

  // The controls of `project` (created if needed), replaced or read.
  void set_controls(std::string_view project, FakeControls controls);
  [[nodiscard]] FakeControls controls(std::string_view project) const;

  [[nodiscard]] std::vector<Recorded> requests() const;
  // True once at least `count` requests arrived, false after `timeout`.
  [[nodiscard]] bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const;

  [[nodiscard]] std::optional<std::string> asset(std::string_view project,
                                                 std::string_view id) const;
  [[nodiscard]] bool archived(std::string_view project) const;

 private:
  struct Session {
    std::string project;
    std::chrono::system_clock::time_point expires;
  };
  struct Project {
    std::map<std::string, std::string, std::less<>> assets;
    bool archived = false;
    FakeControls controls;
  };

  void handle(const httplib::Request& request, httplib::Response& response);
  void deliver(const httplib::Request& request, httplib::Response& response, Fault fault);
  Answer serve(std::string_view method, std::span<const std::string> segments,
               const httplib::Request& request);
  Answer editor_call(std::string_view method, std::span<const std::string> segments,
                     const httplib::Request& request);
  Answer company_call(std::string_view method, std::span<const std::string> segments,
                      const httplib::Request& request);
  // The built-in answer to a control read, if the call is one; under mutex_.
  static std::optional<Answer> control_read(std::span<const std::string> segments,
                                            const ProjectCall& call, const FakeControls& controls);
  // The built-in answer to a control change, publication, preview, resend
  // or link, if the call is one: 422 for a body it cannot read, 409 where the
  // project's state refuses it (an archived project refuses them all), 404
  // for an unknown member, control or publication. Under mutex_.
  static std::optional<Answer> control_change(std::span<const std::string> segments,
                                              const ProjectCall& call, Project& project);
  std::string session_json(std::string_view project);  // under mutex_
  bool pause(std::chrono::milliseconds length);        // false when stopping

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<Recorded> requests_;
  std::vector<std::string> identities_;
  std::chrono::seconds lifetime_{3600};
  std::map<std::string, Session, std::less<>> sessions_;
  std::map<std::string, Project, std::less<>> projects_;
  std::map<std::pair<std::string, std::string>, std::deque<Fault>, std::less<>> faults_;
  std::vector<std::pair<ServicePath, Route>> routes_;
  std::vector<std::pair<ServicePath, CompanyRoute>> company_routes_;
  std::uint64_t issued_ = 0;
};

}  // namespace kelvo::desktop::live_fake
