#include "desktop/live_ipc/testing/fake_controls.hpp"

#include "core/json/json.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvo::desktop::live_ipc::testing {

namespace {

// One control change, kept so that it can be taken back.
struct Control {
  enum class Kind : std::uint8_t { Recipient, Editor, Phase, Undo } kind = Kind::Undo;
  std::string subject = {};  // the member id, or the phase before the change
  bool admitted = false;
  bool undone = false;
};

struct Project {
  std::set<std::string> recipients;
  std::set<std::string> editors;
  std::string phase = "active";
  std::int64_t next_seq = 1;
  std::map<std::int64_t, Control> controls;
  std::map<std::string, std::vector<std::set<std::string>>, std::less<>> publications;
};

Answer bare(int status) { return {.status = status, .body = {}, .content_type = "text/plain"}; }

Answer reply(json::Value::Object object) {
  return {.status = 200, .body = json::Value(std::move(object)).to_text()};
}

std::optional<json::Value> body_member(std::string_view body, std::string_view key) {
  const auto value = json::parse(body);
  if (!value || !value->is_object()) return std::nullopt;
  const json::Value* member = value->find(key);
  if (member == nullptr) return std::nullopt;
  return *member;
}

}  // namespace

struct FakeControls::State {
  mutable std::mutex mutex;
  std::map<std::string, Project, std::less<>> projects;
  std::string link_base = "https://live.example/r/";

  Answer receipt(Project& project, Control control) {
    const std::int64_t seq = project.next_seq++;
    project.controls[seq] = std::move(control);
    return reply({{"seq", json::Value(seq)}});
  }

  Answer member_access(const ProjectCall& call, Control::Kind kind) {
    if (call.rest.size() != 1) return bare(404);
    const std::lock_guard lock(mutex);
    Project& project = projects[std::string(call.project)];
    auto& members = kind == Control::Kind::Recipient ? project.recipients : project.editors;
    const bool admit = call.method == "PUT";
    if (admit) {
      members.insert(call.rest[0]);
    } else {
      members.erase(call.rest[0]);
    }
    return receipt(project, {.kind = kind, .subject = call.rest[0], .admitted = admit});
  }

  Answer lifecycle(const ProjectCall& call) {
    if (!call.rest.empty()) return bare(404);
    const auto action = body_member(call.body, "action");
    if (!action || !action->is_string()) return bare(422);
    const std::string& word = action->as_string();
    const std::lock_guard lock(mutex);
    Project& project = projects[std::string(call.project)];
    const bool pause = word == "pause";
    if (!pause && word != "resume") return bare(422);
    if (project.phase != (pause ? "active" : "paused")) return bare(409);
    const std::int64_t seq = project.next_seq++;
    project.controls[seq] = {.kind = Control::Kind::Phase, .subject = project.phase};
    project.phase = pause ? "paused" : "active";
    return reply({{"status", json::Value(project.phase)}, {"control_seq", json::Value(seq)}});
  }

  Answer undo_control(const ProjectCall& call) {
    if (call.rest.size() != 2 || call.rest[1] != "undo") return bare(404);
    const std::lock_guard lock(mutex);
    Project& project = projects[std::string(call.project)];
    const auto found = std::ranges::find_if(project.controls, [&](const auto& entry) {
      return std::to_string(entry.first) == call.rest[0];
    });
    if (found == project.controls.end() || found->second.kind == Control::Kind::Undo) {
      return bare(404);
    }
    Control& control = found->second;
    if (control.undone) return bare(409);
    control.undone = true;
    switch (control.kind) {
      case Control::Kind::Recipient:
      case Control::Kind::Editor: {
        auto& members =
            control.kind == Control::Kind::Recipient ? project.recipients : project.editors;
        if (control.admitted) {
          members.erase(control.subject);
        } else {
          members.insert(control.subject);
        }
        break;
      }
      case Control::Kind::Phase:
        project.phase = control.subject;
        break;
      case Control::Kind::Undo:
        break;
    }
    return receipt(project, {});
  }

  static Answer publication(const std::vector<std::set<std::string>>& versions, bool changed) {
    const std::size_t recipients = versions.empty() ? 0 : versions.back().size();
    return reply({{"version", json::Value(static_cast<std::uint64_t>(versions.size()))},
                  {"changed", json::Value(changed)},
                  {"recipients", json::Value(static_cast<std::uint64_t>(recipients))}});
  }

  Answer publish(const ProjectCall& call) {
    const std::lock_guard lock(mutex);
    Project& project = projects[std::string(call.project)];
    if (call.rest.size() == 1) {
      auto& versions = project.publications[call.rest[0]];
      const bool changed = versions.empty() || versions.back() != project.recipients;
      if (changed) versions.push_back(project.recipients);
      return publication(versions, changed);
    }
    if (call.rest.size() != 2 || call.rest[1] != "undo") return bare(404);
    const auto expected = body_member(call.body, "expected_version");
    if (!expected || !expected->is_u64()) return bare(422);
    auto& versions = project.publications[call.rest[0]];
    if (versions.empty() || expected->as_u64() != versions.size()) return bare(409);
    versions.pop_back();
    return publication(versions, true);
  }

  Answer preview(const ProjectCall& call) {
    if (call.rest.size() != 2 || call.rest[1] != "preview") return bare(404);
    const std::lock_guard lock(mutex);
    Project& project = projects[std::string(call.project)];
    const auto& versions = project.publications[call.rest[0]];
    const std::set<std::string> latest =
        versions.empty() ? std::set<std::string>{} : versions.back();
    bool changed = versions.empty() && !project.recipients.empty();
    json::Value::Array recipients;
    for (const std::string& id : project.recipients) {
      const bool added = !latest.contains(id);
      changed = changed || added;
      recipients.emplace_back(json::Value::Object{
          {"recipient_id", json::Value(id)},
          {"changed", json::Value(added)},
          {"diff", json::Value(json::Value::Object{{"location_changed", json::Value(false)},
                                                   {"scenes_pushed", json::Value::Array{}}})}});
    }
    json::Value::Array removed;
    for (const std::string& id : latest) {
      if (!project.recipients.contains(id)) removed.emplace_back(id);
    }
    changed = changed || !removed.empty();
    return reply({{"current_version", json::Value(static_cast<std::uint64_t>(versions.size()))},
                  {"changed", json::Value(changed)},
                  {"recipients", json::Value(std::move(recipients))},
                  {"removed_recipient_ids", json::Value(std::move(removed))}});
  }

  Answer resend(const ProjectCall& call) {
    if (call.rest.size() != 3 || call.rest[2] != "sms-resend") return bare(404);
    const auto request = body_member(call.body, "request_id");
    if (!request || !request->is_string()) return bare(422);
    const std::lock_guard lock(mutex);
    Project& project = projects[std::string(call.project)];
    const auto& versions = project.publications[call.rest[0]];
    if (versions.empty() || !versions.back().contains(call.rest[1])) return bare(404);
    return reply({{"request_id", *request}, {"state", json::Value("queued")}});
  }

  Answer link(const ProjectCall& call) {
    if (call.rest.size() != 2) return bare(404);
    const std::lock_guard lock(mutex);
    return reply({{"url", json::Value(link_base + call.rest[0] + "/" + call.rest[1])}});
  }
};

FakeControls::FakeControls(FakeLive& live) : state_(std::make_shared<State>()) {
  using Handler = Answer (State::*)(const ProjectCall&);
  const auto plug = [&](std::string_view method, std::string_view name, Handler handler) {
    live.route(method, name, [state = state_, handler](const ProjectCall& call) {
      return std::invoke(handler, *state, call);
    });
  };
  for (const std::string_view method : {"PUT", "DELETE"}) {
    live.route(method, "recipients", [state = state_](const ProjectCall& call) {
      return state->member_access(call, Control::Kind::Recipient);
    });
    live.route(method, "editors", [state = state_](const ProjectCall& call) {
      return state->member_access(call, Control::Kind::Editor);
    });
  }
  plug("POST", "lifecycle", &State::lifecycle);
  plug("POST", "controls", &State::undo_control);
  plug("POST", "publish", &State::publish);
  plug("GET", "publish", &State::preview);
  plug("POST", "confirmations", &State::resend);
  plug("POST", "links", &State::link);
}

void FakeControls::set_next_control_seq(std::string_view project, std::int64_t seq) {
  const std::lock_guard lock(state_->mutex);
  state_->projects[std::string(project)].next_seq = seq;
}

void FakeControls::set_link_base(std::string base) {
  const std::lock_guard lock(state_->mutex);
  state_->link_base = std::move(base);
}

std::set<std::string> FakeControls::recipients(std::string_view project) const {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->projects.find(project);
  return found == state_->projects.end() ? std::set<std::string>{} : found->second.recipients;
}

std::set<std::string> FakeControls::editors(std::string_view project) const {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->projects.find(project);
  return found == state_->projects.end() ? std::set<std::string>{} : found->second.editors;
}

std::string FakeControls::phase(std::string_view project) const {
  const std::lock_guard lock(state_->mutex);
  const auto found = state_->projects.find(project);
  return found == state_->projects.end() ? std::string("active") : found->second.phase;
}

}  // namespace kelvo::desktop::live_ipc::testing
