#include <string_view>

namespace kelvo::embedded {

// The built-in emergency-hospital data set. The public data set has not been
// supplied yet, so the program ships none: the empty stream fails to
// inflate and every lookup reports the table unreadable rather than
// offering hospitals nobody has checked. Supplied as a data file, the
// stream is embedded here with kelvo_embed_text.
std::string_view hospital_table_stream() { return {}; }

}  // namespace kelvo::embedded
