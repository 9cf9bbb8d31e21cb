/*
 * Answers a company's pulse, branding, statement and link requests from state held in memory. The
 * constructor installs closures on a FakeLive; company calls pass through one wrapper that locks
 * the state, checks the token and hands the matching company to the handler. The setters and the
 * routes share that state under one mutex, and because the closures own it jointly, it outlives
 * the FakeDistribution object if the server still holds them. A token must be obtained through
 * admin_token before company calls can succeed.
 */
#include "desktop/live_fake/fake_distribution.hpp"

#include "core/json/json.hpp"

#include <functional>
#include <utility>

namespace kelvo::desktop::live_fake {

// The fake answers the client's own paths and records.
using namespace live;
namespace {

Answer status(int code) { return {.status = code, .body = {}, .content_type = "text/plain"}; }

// The settings reply, keys sorted, with one key the desktop does not know.
std::string settings(std::size_t revision, const std::string& branding) {
  // The branding text is inserted as raw JSON, so it must already be valid. A new company answers
  // {"branding":null,"note":"x","revision":0}.
  return R"({"branding":)" + branding + R"(,"note":"x","revision":)" + std::to_string(revision) +
         "}";
}

// The caller must have checked that the value is an object. A missing key and a value of another
// type both give nullopt.
std::optional<std::string> string_member(const json::Value& object, std::string_view key) {
  const json::Value* member = object.find(key);
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return member->as_string();
}

}  // namespace

FakeDistribution::FakeDistribution(FakeLive& live) : state_(std::make_shared<State>()) {
  // The port is already known here, since FakeLive binds it in its own constructor.
  state_->origin = live.origin();
  // Runs `answer` on the company when the token is its own.
  const auto company = [state =
                            state_](std::function<Answer(Company&, const CompanyCall&)> answer) {
    return [state, answer = std::move(answer)](const CompanyCall& call) {
      // Held while the handler runs, so handlers use the company and the issued counter without
      // locking. Locking this mutex again inside one would deadlock.
      const std::lock_guard lock(state->mutex);
      const auto found = state->companies.find(call.company);
      if (!call.token) return status(401);
      if (found == state->companies.end() || found->second.token != *call.token) {
        // Tells a token of another company (403) from one nobody was given (401). With admin-1 for
        // company A and admin-2 for B, admin-2 on A is 403 and admin-9 is 401.
        for (const auto& [id, held] : state->companies) {
          if (held.token == *call.token) return status(403);
        }
        return status(401);
      }
      return answer(found->second, call);
    };
  };
  live.company_route(endpoints::pulse, company([](Company& held, const CompanyCall&) {
                       return Answer{.status = 200, .body = held.pulse};
                     }));
  live.company_route(endpoints::branding, company([](Company& held, const CompanyCall&) {
                       return Answer{
                           .status = 200,
                           .body = settings(held.revisions.size() - 1, held.revisions.back())};
                     }));
  live.company_route(endpoints::set_branding, company([](Company& held, const CompanyCall& call) {
                       const auto edit = json::parse(call.body);
                       if (!edit || !edit->is_object()) return status(422);
                       const json::Value* expected = edit->find("expected_revision");
                       const json::Value* logo = edit->find("logo_png_base64");
                       const auto name = string_member(*edit, "name");
                       const auto slug = string_member(*edit, "slug");
                       const auto subdomain = string_member(*edit, "subdomain");
                       // Only the logo's presence is required, not its type; the value is stored
                       // as received, so null passes too.
                       if (expected == nullptr || !expected->is_u64() || logo == nullptr || !name ||
                           !slug || !subdomain) {
                         return status(422);
                       }
                       // The current revision is the last index. With two entries stored, only
                       // expected_revision 1 is accepted, and the edit becomes revision 2; an edit
                       // based on older settings gets 409.
                       if (expected->as_u64() != held.revisions.size() - 1) return status(409);
                       // The subdomain is not stored by itself but as part of the host: "acme"
                       // becomes "acme.portal.test".
                       json::Value::Object branding{
                           {"host", json::Value(*subdomain + ".portal.test")},
                           {"logo_png_base64", *logo},
                           {"name", json::Value(*name)},
                           {"slug", json::Value(*slug)},
                       };
                       held.revisions.push_back(json::Value(std::move(branding)).to_text());
                       return Answer{
                           .status = 200,
                           .body = settings(held.revisions.size() - 1, held.revisions.back())};
                     }));
  live.company_route(endpoints::undo_branding, company([](Company& held, const CompanyCall& call) {
                       const std::string current = std::to_string(held.revisions.size() - 1);
                       // Compared as text, so "02" does not match revision 2. Refusing at size 1
                       // protects revision 0, which has no predecessor to copy.
                       if (call.rest[0] != current || held.revisions.size() == 1) {
                         return status(409);
                       }
                       // An undo appends a copy of the previous entry instead of erasing, so
                       // revision numbers only grow. From null, A, B, undoing 2 gives null, A, B,
                       // A at revision 3; undoing 3 then brings B back. push_back may take an
                       // element of its own vector.
                       held.revisions.push_back(held.revisions[held.revisions.size() - 2]);
                       return Answer{
                           .status = 200,
                           .body = settings(held.revisions.size() - 1, held.revisions.back())};
                     }));
  live.company_route(
      endpoints::statement, company([](Company& held, const CompanyCall&) {
        return Answer{.status = 200, .body = held.statement, .content_type = "application/pdf"};
      }));
  // The raw pointer is enough because the wrapper's closure owns the state, and the wrapper's lock
  // covers the counter.
  live.company_route(
      endpoints::pulse_link, company([state = state_.get()](Company&, const CompanyCall& call) {
        if (!call.body.empty()) return status(422);
        return Answer{.status = 200,
                      .body = R"({"expires":1,"url":")" + state->origin + "m/pulse/P-" +
                              std::to_string(++state->issued) + R"("})"};
      }));
  // Needs no state: the same project and segments give the same link each time.
  live.route(endpoints::portal_link, [](const ProjectCall& call) {
    if (!call.body.empty()) return status(422);
    return Answer{.status = 200,
                  .body = R"({"url":"http://client.example.net/)" + std::string(call.project) +
                          "/" + call.rest[0] + "/" + call.rest[1] + R"(?t=1"})"};
  });
  live.route(endpoints::editor_link, [state = state_](const ProjectCall& call) {
    if (!call.body.empty()) return status(422);
    // Project routes do not pass through the company wrapper, so this one takes the lock itself
    // before it touches the counter. The session was already checked by FakeLive.
    const std::lock_guard lock(state->mutex);
    return Answer{.status = 200,
                  .body = R"({"url":")" + state->origin + "m/editor/E." + call.rest[0] + "_" +
                          std::to_string(++state->issued) + R"(","x":0})"};
  });
}

// The token is made once and repeated on later calls. Its number comes from the counter the links
// also use, so a pulse link issued right after admin-1 ends in P-2.
std::string FakeDistribution::admin_token(std::string_view company) {
  const std::lock_guard lock(state_->mutex);
  Company& held = state_->companies[std::string(company)];
  if (held.token.empty()) held.token = "admin-" + std::to_string(++state_->issued);
  return held.token;
}

// Creates the company if needed, but without a token; admin_token fills that in later. The text is
// not checked to be JSON.
void FakeDistribution::set_pulse(std::string_view company, std::string text) {
  const std::lock_guard lock(state_->mutex);
  state_->companies[std::string(company)].pulse = std::move(text);
}

void FakeDistribution::set_statement(std::string_view company, std::string bytes) {
  const std::lock_guard lock(state_->mutex);
  state_->companies[std::string(company)].statement = std::move(bytes);
}

// An unknown company reads like a new one, a single "null", and is not created by asking.
std::vector<std::string> FakeDistribution::branding_revisions(std::string_view company) const {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->companies.find(company);
  return found == state_->companies.end() ? std::vector<std::string>{"null"}
                                          : found->second.revisions;
}

}  // namespace kelvo::desktop::live_fake
