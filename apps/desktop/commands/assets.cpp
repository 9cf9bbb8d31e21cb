/*
 * Moves assets between the commands and the open bundle. Both imports first check their input
 * without a lock, then share import_by, which locks the session, runs the store call on the
 * editable bundle and publishes the resulting events. Reading holds the locks only while it
 * fetches the bytes and encodes them afterwards. Failures return as sentences, from the store or
 * from the desktop's own refusals.
 */
#include "desktop/commands/assets.hpp"

#include "core/text/base64.hpp"
#include "desktop/app/app.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "store/refusal.hpp"

#include <cstddef>
#include <functional>
#include <span>

namespace kelvo::desktop {
namespace {

using Imported = store::Result<std::pair<std::string, Events>>;

// The pasted text is refused by its length before any decoding: 45 MiB.
constexpr std::size_t max_pasted_text = 47'185'920;

constexpr std::string_view white_space = " \t\n\r\f\v";

// The import by the edit road: the store works under both locks, the
// events are published after the bundle is let go.
Answer<std::string> import_by(App& app,
                              const std::function<Imported(store::bundle::Bundle&)>& import) {
  auto session = app.lock_session();
  std::pair<std::string, Events> imported;
  {
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto done = import(**bundle);
    if (!done) return std::unexpected(store::to_string(done.error()));
    // Moved out of the block so that the id and the events outlive the bundle's hold; the session
    // stays locked while they are published.
    imported = std::move(*done);
  }
  session->publish(app.services(), imported.second);
  return std::move(imported.first);
}

}  // namespace

Answer<std::string> import_asset(App& app, std::string path) {
  auto absolute = absolute_path(path);
  if (!absolute) return std::unexpected(std::move(absolute.error()));
  return import_by(app, [&](store::bundle::Bundle& bundle) {
    return bundle.import_asset(*absolute, store::executor::HistorySource::Ui);
  });
}

Answer<std::string> import_asset_bytes(App& app, std::string filename, std::string data_base64) {
  // Measures the text before trimming, so blanks count. An asset of 33,554,432 bytes takes
  // 44,739,244 characters and passes with room to spare; the store still applies its own limit to
  // the decoded bytes.
  if (data_base64.size() > max_pasted_text)
    return std::unexpected(std::string(store::to_string(store::Refusal::AssetTooLarge)));
  std::string_view text = data_base64;
  // For blank text find_first_not_of gives npos, and the minimum then removes everything. In the
  // next line npos + 1 wraps to 0, which is right for the empty rest. " \nZg==\r\n" loses two
  // characters in front and two behind.
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(white_space)));
  text.remove_suffix(text.size() - (text.find_last_not_of(white_space) + 1));
  const auto decoded = text::decode_base64(text);
  if (!decoded) return refuse(Refusal::PastedAssetUndecodable);
  // A view into `decoded`, not a copy; it holds because import_by runs the import before
  // returning.
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(decoded->data()), decoded->size());
  return import_by(app, [&](store::bundle::Bundle& bundle) {
    return bundle.import_asset_bytes(filename, bytes, store::executor::HistorySource::Ui);
  });
}

Answer<std::string> read_asset(App& app, std::string id) {
  store::Bytes bytes;
  {
    auto session = app.lock_session();
    auto bundle = session->bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto read = (*bundle)->read_asset(id);
    if (!read) return std::unexpected(store::to_string(read.error()));
    bytes = std::move(*read);
  }
  return text::encode_base64(bytes);
}

}  // namespace kelvo::desktop
