// The base style sheet of the HTML call sheet, which is also the first
// style element of the set pack: one light scheme for a phone screen.
#pragma once

#include <string_view>

namespace kelvo::exports::html {

extern const std::string_view base_style;

}  // namespace kelvo::exports::html
