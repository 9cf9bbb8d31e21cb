/*
 * Turns the typed_events tuple into a list sorted by name, registering each payload type in the
 * caller's registry on the way.
 */
#include "desktop/session/events.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace kelvo::desktop {

std::vector<EventDef> event_defs(json::TypeRegistry& types) {
  // The ordered map does two jobs: it sorts by name, and its emplace reports a repeated name. The
  // string_view keys point into typed_events, so they stay valid in the returned list.
  std::map<std::string_view, json::TypeExpr> by_name;
  std::apply(
      [&](const auto&... event) {
        (
            [&] {
              using Payload = typename std::decay_t<decltype(event)>::payload_type;
              if (!by_name.emplace(event.name, json::Codec<Payload>::describe(types)).second) {
                fmt::print(stderr, "Another event with name {} is already registered!\n",
                           event.name);
                std::abort();
              }
            }(),
            ...);
      },
      typed_events);
  std::vector<EventDef> defs;
  for (auto& [name, payload] : by_name)
    defs.push_back(EventDef{.name = name, .payload = std::move(payload)});
  return defs;
}

}  // namespace kelvo::desktop
