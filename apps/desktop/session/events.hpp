// The two typed events and their names, declared once: emitting looks the
// name up by the payload type, the bindings list them by name.
#pragma once

#include "core/json/json.hpp"
#include "desktop/services/services.hpp"
#include "desktop/session/values.hpp"

#include <string_view>
#include <tuple>
#include <vector>

namespace kelvo::desktop {

template <class Payload>
struct TypedEvent {
  using payload_type = Payload;
  std::string_view name;
};

// In registration order; listings sort them by name.
inline constexpr auto typed_events = std::tuple{
    TypedEvent<ProjectEvents>{"project-events"},
    TypedEvent<HistoryChanged>{"history-changed"},
};

template <class Payload>
[[nodiscard]] constexpr std::string_view event_name() {
  return std::get<TypedEvent<Payload>>(typed_events).name;
}

template <class Payload>
[[nodiscard]] Outcome emit_event(EventSink& sink, const Payload& payload) {
  return sink.emit(event_name<Payload>(), json::to_text(payload));
}

struct EventDef {
  std::string_view name = {};
  json::TypeExpr payload = {};
};

// Every typed event with its payload type registered in `types`, by name.
// Stops the process with "Another event with name <name> is already
// registered!" should a name occur twice.
[[nodiscard]] std::vector<EventDef> event_defs(json::TypeRegistry& types);

}  // namespace kelvo::desktop
