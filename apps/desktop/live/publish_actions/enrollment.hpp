// The Live enrollment of the open project for the publishing commands that
// name their Live project by the enrollment rather than by an access record.
// Called by those commands on their task threads, with no lock held.
#pragma once

#include "desktop/live/transport/types.hpp"

#include <expected>
#include <string>

namespace kelvo::desktop {
class App;
}

namespace kelvo::desktop::live::publish_actions {

// The open project's attached enrollment, read under the session's lock and
// then the bundle's, both released before returning. Read-only and
// in-memory projects are read too. "The active project is unavailable." for
// a poisoned bundle, the store's sentence, or "This project is not attached
// to Live.".
[[nodiscard]] std::expected<DesktopLiveStatus, std::string> attached(App& app);

}  // namespace kelvo::desktop::live::publish_actions
