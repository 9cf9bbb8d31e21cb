// The fixed texts of the set pack: its style sheet (over the call sheet's
// base), the tab script and the progress script. The scripts are the only
// ones the page carries besides the JSON progress seed.
#pragma once

#include <string_view>

namespace kelvo::exports::html::set_pack {

extern const std::string_view pack_style;
extern const std::string_view tab_script;
extern const std::string_view progress_script;

}  // namespace kelvo::exports::html::set_pack
