// One Live exchange: a synchronisation pass between the open project and
// the Live service. It publishes a pending baseline (flush only), then
// trades sync pages until both sides are caught up, sending and fetching
// the asset files the operations name, and announces every page that
// changed the project with one ProjectChanged.
//
// Locks: NETWORK for the whole run, then the session, then the bundle; the
// session and bundle locks are held for store steps only, never across a
// request or a wait. Each locked step checks that the session still holds
// the bundle handle the exchange started on (by identity). Every wait and
// transfer observes the cancel token; a cancelled exchange answers the
// transport's Cancelled sentence. The exchange is run by pull and flush on
// their task threads and by the background loop on its own, each with no
// lock held; `status` by the Live commands with the bundle in hand.
#pragma once

#include "desktop/live/transport/types.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/shared_bundle.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace kelvo::desktop {
class App;
}  // namespace kelvo::desktop

namespace kelvo::desktop::live {

struct TestTransport;

enum class ExchangeMode : std::uint8_t {
  Pull = 0,   // sends no local operations; refuses while a baseline waits
  Flush = 1,  // publishes a waiting baseline, then sends until nothing is pending
};

// The bundle's attached enrollment in the interface's form; "This project is
// not attached to Live." without one, or the store error's sentence.
[[nodiscard]] std::expected<DesktopLiveStatus, std::string> status(store::bundle::Bundle& bundle);

// exchange_on with no expected bundle and a token that never stops.
[[nodiscard]] std::expected<DesktopLiveStatus, std::string> exchange(App& app,
                                                                     std::string editor_token,
                                                                     ExchangeMode mode);

// The exchange itself. With `expected` (null: none) it works only while
// the session holds that very bundle handle. The status read after the last
// page was merged, or the sentence of the first failure.
[[nodiscard]] std::expected<DesktopLiveStatus, std::string> exchange_on(
    App& app, std::string_view editor_token,
    std::shared_ptr<store::bundle::SharedBundle> expected /* null: none */, ExchangeMode mode,
    std::stop_token cancel);
// As above over an HTTP client built with test transport settings (short
// time-outs, a CA file), so that a fault such as a stalled reply ends
// quickly; the product uses the overload above.
[[nodiscard]] std::expected<DesktopLiveStatus, std::string> exchange_on(
    App& app, std::string_view editor_token,
    std::shared_ptr<store::bundle::SharedBundle> expected /* null: none */, ExchangeMode mode,
    std::stop_token cancel, const TestTransport& transport);

}  // namespace kelvo::desktop::live
