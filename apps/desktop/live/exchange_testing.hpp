// For tests and benchmarks only: the exchange with an HTTP client built
// under test transport settings (short time-outs, a CA file), so faults
// such as a stalled reply end quickly. Nothing in the product calls it;
// tests and benchmarks call it from their own thread, with no lock held.
#pragma once

#include "desktop/live/exchange.hpp"
#include "desktop/live/transport/transport.hpp"

namespace kelvo::desktop::live {

// exchange_on with `transport` (null: the product's settings).
[[nodiscard]] std::expected<DesktopLiveStatus, std::string> exchange_with_transport(
    App& app, std::string_view editor_token, std::shared_ptr<store::bundle::SharedBundle> expected,
    ExchangeMode mode, std::stop_token cancel, const TestTransport* transport);

}  // namespace kelvo::desktop::live
