#include "core/commands/command.hpp"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace kelvo {
namespace {

struct MoneyAnswer {
  template <class T>
  static constexpr command::Money of = command::Traits<T>::money;
};

struct ScheduleAnswer {
  template <class T>
  static constexpr command::Schedule of = command::Traits<T>::schedule;
};

// The answer the command's Traits declare for `Facet`. Declaring OfMembers
// for anything but a batch, or OnRemoval for a command without a value,
// does not compile.
template <class Facet>
bool declared(const Command& command) {
  return std::visit(
      [](const auto& c) {
        constexpr auto answer = Facet::template of<std::decay_t<decltype(c)>>;
        using Answer = std::remove_const_t<decltype(answer)>;
        if constexpr (answer == Answer::Yes || answer == Answer::No) {
          return answer == Answer::Yes;
        } else if constexpr (answer == Answer::OfMembers) {
          return std::any_of(c.commands.begin(), c.commands.end(), declared<Facet>);
        } else {
          static_assert(answer == command::Money::OnRemoval);
          return !c.value;
        }
      },
      static_cast<const CommandVariant&>(command));
}

}  // namespace

std::string_view variant_name(const Command& command) {
  return json::Codec<Command>::names[command.index()];
}

bool can_change_money(const Command& command) { return declared<MoneyAnswer>(command); }

bool touches_schedule(const Command& command) { return declared<ScheduleAnswer>(command); }

}  // namespace kelvo
