/*
 * Plays the company administration side of the Live service in memory. The constructor registers
 * one route that issues admin tokens and a table of routes that need one; a table call is locked,
 * admitted by token and company, parsed, and passed to its handler. Handlers work on the shared
 * FakeCompanyState and answer with a bare status or a JSON body. Changes are numbered by a rising
 * control sequence, which undo later looks up. The FakeCompanies methods seed and inspect the same
 * state.
 */
#include "desktop/live_fake/fake_company.hpp"

#include "core/json/json.hpp"
#include "store/random_id.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace kelvo::desktop::live_fake {

// The fake answers the client's own paths and records.
using namespace live;

namespace {
using Object = json::Value::Object;

struct FakeProject {
  std::string status = "active";
  std::string job_number = {};
  std::optional<std::string> po_number = {};
  std::string client_name = {};
};

struct FakeCompany {
  std::string name = {};
  std::string plan = {};
  std::string status = "active";
  std::map<std::string, FakeProject, std::less<>> projects = {};
  std::set<std::string, std::less<>> administrators = {};
};

Answer bare(int status) { return {.status = status, .body = {}}; }

Answer reply(Object fields) {
  fields.emplace("served_by", json::Value("fake"));
  return {.status = 200, .body = json::Value(std::move(fields)).to_text()};
}

// A non-object body, a missing key and a value of another kind give nothing alike, so one check
// covers the three.
std::optional<std::string> text_member(const json::Value& body, std::string_view key) {
  const json::Value* value = body.is_object() ? body.find(key) : nullptr;
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->as_string();
}

}  // namespace

// Shared by the route closures and FakeCompanies. Its own methods do not lock: the caller must
// hold `mutex`, also while using the pointer from `admitted`.
struct FakeCompanyState {
  mutable std::mutex mutex;
  std::vector<std::string> identities;
  std::map<std::string, FakeCompany, std::less<>> companies;
  std::map<std::string, std::string, std::less<>> admins;  // token -> company
  std::map<std::string, std::vector<std::string>, std::less<>> unresolved;
  std::map<std::string, Object, std::less<>> offboardings;  // by request id
  std::map<std::int64_t, bool> controls;                    // seq -> undone
  // The first control gets 9007199254740993, which a double would round back to 9007199254740992.
  std::int64_t seq = 9'007'199'254'740'992;                 // past 2^53: exact integers only

  // The company `call` may administer, or null.
  FakeCompany* admitted(const CompanyCall& call) {
    if (!call.token) return nullptr;
    const auto admin = admins.find(*call.token);
    if (admin == admins.end() || admin->second != call.company) return nullptr;
    // operator[] finds an existing entry here: session stores a token only once its company is in
    // the map, and companies are not removed.
    return &companies[std::string(call.company)];
  }
  Answer receipt(std::optional<std::string> status) {
    // The number is raised before use and recorded as not yet undone, which is what lets undo find
    // it.
    controls[++seq] = false;
    return reply(Object{{"control_seq", json::Value(seq)},
                        {"status", status ? json::Value(*status) : json::Value()}});
  }
};

namespace {

using Handler = Answer (*)(FakeCompanyState&, FakeCompany&, const CompanyCall&, const json::Value&);

// Checks the identity first, then the body. An empty object asks for a session on a company that
// must exist; otherwise `name` and `plan` create a new one. Both ways end in a fresh admin token,
// and tokens issued before keep working.
Answer session(FakeCompanyState& s, const CompanyCall& call) {
  if (!call.token || std::ranges::find(s.identities, *call.token) == s.identities.end()) {
    return bare(401);
  }
  auto body = json::parse(call.body);
  if (!body || !body->is_object()) return bare(422);
  const std::string company(call.company);
  if (body->as_object().empty()) {
    if (!s.companies.contains(company)) return bare(404);
  } else {
    const auto name = text_member(*body, "name");
    const auto plan = text_member(*body, "plan");
    if (!name || !plan) return bare(422);
    if (!s.companies.try_emplace(company, FakeCompany{.name = *name, .plan = *plan}).second) {
      return bare(409);
    }
  }
  std::string token = store::random_uuid();
  std::erase(token, '-');
  s.admins[token] = company;
  return reply(Object{{"token", json::Value(token)},
                      {"company_id", json::Value(company)},
                      {"expires_at", json::Value(std::int64_t{4'102'444'800})},
                      {"control_seq", json::Value()}});
}

Answer overview(FakeCompanyState& /*s*/, FakeCompany& c, const CompanyCall& call,
                const json::Value& /*body*/) {
  json::Value::Array projects;
  for (const auto& [id, p] : c.projects) {
    projects.emplace_back(
        Object{{"project_id", json::Value(id)},
               {"status", json::Value(p.status)},
               {"job_number", json::Value(p.job_number)},
               {"po_number", p.po_number ? json::Value(*p.po_number) : json::Value()},
               {"client_name", json::Value(p.client_name)}});
  }
  return reply(Object{{"company_id", json::Value(std::string(call.company))},
                      {"owner", json::Value(true)},
                      {"name", json::Value(c.name)},
                      {"plan", json::Value(c.plan)},
                      {"status", json::Value(c.status)},
                      {"projects", json::Value(std::move(projects))}});
}

// Serves both the add and the remove route, told apart by the method. Adding someone already
// listed, or removing someone who is not, still yields a receipt with a new number.
Answer administrator(FakeCompanyState& s, FakeCompany& c, const CompanyCall& call,
                     const json::Value& /*body*/) {
  if (call.method == "PUT") {
    c.administrators.insert(call.rest[0]);
  } else {
    c.administrators.erase(call.rest[0]);
  }
  return s.receipt(std::nullopt);
}

Answer admit_project(FakeCompanyState& s, FakeCompany& c, const CompanyCall& call,
                     const json::Value& body) {
  const auto job = text_member(body, "job_number");
  const auto client = text_member(body, "client_name");
  // `po_number` must be present, but null is accepted and means none; leaving the key out gives
  // 422.
  const json::Value* po = body.is_object() ? body.find("po_number") : nullptr;
  if (!job || !client || po == nullptr) return bare(422);
  // Assignment replaces a project already under this id, so a paused one becomes active again.
  c.projects[call.rest[0]] =
      FakeProject{.job_number = *job,
                  .po_number = po->is_string() ? std::optional(po->as_string()) : std::nullopt,
                  .client_name = *client};
  return s.receipt("active");
}

Answer project_lifecycle(FakeCompanyState& s, FakeCompany& c, const CompanyCall& call,
                         const json::Value& body) {
  const auto found = c.projects.find(call.rest[0]);
  if (found == c.projects.end()) return bare(404);
  const auto action = text_member(body, "action");
  if (action == "pause") found->second.status = "paused";
  if (action == "resume") found->second.status = "active";
  if (action == "archive") found->second.status = "archived";
  return s.receipt(found->second.status);
}

Answer bind_recipient(FakeCompanyState& s, FakeCompany& c, const CompanyCall& call,
                      const json::Value& /*body*/) {
  if (!c.projects.contains(call.rest[0])) return bare(404);
  // Compares the raw text, so the same object with a space added is refused.
  if (call.body != R"({"confirmed":true})") return bare(422);
  return s.receipt(std::nullopt);
}

// Changes the company's own status and leaves its projects' alone. Admission does not look at the
// status, so a paused company can still be resumed.
Answer lifecycle(FakeCompanyState& s, FakeCompany& c, const CompanyCall& /*call*/,
                 const json::Value& body) {
  const auto action = text_member(body, "action");
  if (action == "pause") c.status = "paused";
  if (action == "resume") c.status = "active";
  if (action == "archive") c.status = "archived";
  return s.receipt(c.status);
}

// The projects the test left undecided for `actor`.
const std::vector<std::string>& unresolved_projects(const FakeCompanyState& s,
                                                    const std::string& actor) {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<std::string> none;
  const auto listed = s.unresolved.find(actor);
  return listed == s.unresolved.end() ? none : listed->second;
}

Answer offboard_preflight(FakeCompanyState& s, FakeCompany& /*c*/, const CompanyCall& call,
                          const json::Value& /*body*/) {
  const auto& projects = unresolved_projects(s, call.rest[0]);
  json::Value::Array ids(projects.begin(), projects.end());
  return reply(Object{{"unresolved_projects", json::Value(std::move(ids))}});
}

// Checks come before changes, so a refused request neither uses a number nor removes an
// administrator: shape first (422), then undecided projects (422), then a repeated request id
// (409).
Answer offboard(FakeCompanyState& s, FakeCompany& c, const CompanyCall& call,
                const json::Value& body) {
  const std::string& actor = call.rest[0];
  const auto& projects = unresolved_projects(s, actor);
  const auto request = text_member(body, "request_id");
  const json::Value* bound = body.is_object() ? body.find("recipient_ids") : nullptr;
  const json::Value* withheld = body.is_object() ? body.find("no_mobile_grants") : nullptr;
  if (!request || bound == nullptr || !bound->is_object() || withheld == nullptr ||
      !withheld->is_array()) {
    return bare(422);
  }
  // A project is decided when it is a key of `recipient_ids` or a string in `no_mobile_grants`.
  // With p1 and p2 unresolved, a p1 key and ["p2"] pass; an empty list leaves p2 undecided.
  for (const std::string& id : projects) {
    const bool decided =
        bound->find(id) != nullptr || std::ranges::any_of(withheld->as_array(), [&](const auto& v) {
          return v.is_string() && v.as_string() == id;
        });
    if (!decided) return bare(422);
  }
  if (s.offboardings.contains(*request)) return bare(409);
  const bool administrator = c.administrators.erase(actor) > 0;
  s.controls[++s.seq] = false;
  Object record{{"control_seq", json::Value(s.seq)},
                {"subject", json::Value(actor)},
                {"occurred_at", json::Value(std::int64_t{1'767'225'600'000})},
                {"editors", json::Value(std::uint64_t{projects.size()})},
                {"recipients", json::Value(std::uint64_t{bound->as_object().size()})},
                {"administrator", json::Value(administrator)}};
  // Stored before the record is moved from below; offboarding answers from this copy.
  s.offboardings[*request] = record;
  return reply(std::move(record));
}

Answer offboarding(FakeCompanyState& s, FakeCompany& /*c*/, const CompanyCall& call,
                   const json::Value& /*body*/) {
  const auto found = s.offboardings.find(call.rest[0]);
  if (found == s.offboardings.end()) return bare(404);
  return reply(found->second);
}

// Marks the control as undone without reversing its effect on companies or projects. The undo
// takes a number of its own, and a second undo of the same control gives 409.
Answer undo(FakeCompanyState& s, FakeCompany& /*c*/, const CompanyCall& call,
            const json::Value& /*body*/) {
  // Zero is not a number handed out, so empty or overflowing text, which leaves it unchanged, ends
  // in 404; "12a" fails the end test.
  std::int64_t seq = 0;
  const std::string& text = call.rest[0];
  if (std::from_chars(text.data(), text.data() + text.size(), seq).ptr !=
      text.data() + text.size()) {
    return bare(404);
  }
  const auto found = s.controls.find(seq);
  if (found == s.controls.end()) return bare(404);
  if (found->second) return bare(409);
  found->second = true;
  return s.receipt(std::nullopt);
}

Answer allowance(FakeCompanyState& /*s*/, FakeCompany& /*c*/, const CompanyCall& /*call*/,
                 const json::Value& /*body*/) {
  return reply(Object{{"used", json::Value(std::uint64_t{4'294'967'295})},
                      {"limit", json::Value(std::uint64_t{1'000})},
                      {"topup_quantity", json::Value(std::uint64_t{100})},
                      {"topup_cents", json::Value(std::uint64_t{65'535})}});
}

struct AdminRoute {
  ServicePath path;
  Handler handler;
};

// Handlers listed here run after locking and admission. The session route stays outside, since it
// is what issues the token.
constexpr AdminRoute admin_routes[] = {
    {endpoints::company_overview, overview},
    {endpoints::add_administrator, administrator},
    {endpoints::remove_administrator, administrator},
    {endpoints::admit_project, admit_project},
    {endpoints::bind_recipient, bind_recipient},
    {endpoints::company_project_lifecycle, project_lifecycle},
    {endpoints::company_lifecycle, lifecycle},
    {endpoints::offboard, offboard},
    {endpoints::offboard_preflight, offboard_preflight},
    {endpoints::offboarding, offboarding},
    {endpoints::undo_company_control, undo},
    {endpoints::company_sms_allowance, allowance},
};

}  // namespace

FakeCompanies::FakeCompanies(FakeLive& live) : state_(std::make_shared<FakeCompanyState>()) {
  // The closures share ownership of the state, so they stay usable after this object is gone.
  live.company_route(endpoints::admin_session, [state = state_](const CompanyCall& call) {
    const std::lock_guard lock(state->mutex);
    return session(*state, call);
  });
  for (const AdminRoute& route : admin_routes) {
    live.company_route(
        route.path, [state = state_, handler = route.handler](const CompanyCall& call) {
          // Held until the handler returns. std::mutex is not recursive, so a handler must not
          // call the FakeCompanies methods.
          const std::lock_guard lock(state->mutex);
          FakeCompany* company = state->admitted(call);
          if (company == nullptr) return bare(401);
          // An empty or unparsable body becomes null; the handlers then find no members in it.
          auto body =
              call.body.empty() ? json::Value() : json::parse(call.body).value_or(json::Value());
          return handler(*state, *company, call, body);
        });
  }
}

void FakeCompanies::add_identity(std::string token) {
  const std::lock_guard lock(state_->mutex);
  state_->identities.push_back(std::move(token));
}

// Replaces the actor's earlier list; an empty one leaves nothing to decide.
void FakeCompanies::set_unresolved(std::string actor, std::vector<std::string> projects) {
  const std::lock_guard lock(state_->mutex);
  state_->unresolved[std::move(actor)] = std::move(projects);
}

// A number not handed out reads the same as a control not yet undone: false.
bool FakeCompanies::undone(std::int64_t seq) const {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->controls.find(seq);
  return found != state_->controls.end() && found->second;
}

std::string FakeCompanies::status(std::string_view company) const {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->companies.find(company);
  return found == state_->companies.end() ? std::string() : found->second.status;
}

}  // namespace kelvo::desktop::live_fake
