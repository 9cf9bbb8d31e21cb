/*
 * Keeps rendered pages in a queue until they are fetched, with `mutex_` held around each use of
 * it. `add` appends a page and drops the oldest when the queue is full; `take` removes the page it
 * answers with.
 */
#include "desktop/webview/preview_pages.hpp"

#include "store/random_id.hpp"

#include <algorithm>

namespace kelvo::desktop::webview {

std::string PreviewPages::add(std::string_view origin, std::string html) {
  std::string name = store::random_uuid();
  // Must be built before `name` is moved into the queue.
  std::string address = std::string(origin) + std::string(preview_prefix) + name;
  const std::lock_guard lock(mutex_);
  if (waiting_.size() == max_waiting_previews) waiting_.pop_front();
  waiting_.emplace_back(std::move(name), std::move(html));
  return address;
}

std::optional<Response> PreviewPages::take(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return std::nullopt;
  std::string_view path = uri.substr(origin.size());
  if (!path.starts_with(preview_prefix)) return std::nullopt;
  path.remove_prefix(preview_prefix.size());
  // Drops a query or fragment, so "name?x#y" is looked up as "name".
  path = path.substr(0, path.find_first_of("?#"));

  Response response{.status = 404,
                    .headers = {{"Access-Control-Allow-Origin", std::string(origin)}}};
  const std::lock_guard lock(mutex_);
  const auto found =
      std::ranges::find_if(waiting_, [&](const auto& page) { return page.first == path; });
  if (found == waiting_.end()) return response;
  // From here the prepared 404 becomes the answer. Its headers are replaced as a whole, so the
  // page goes out without "Access-Control-Allow-Origin".
  response.status = 200;
  response.headers = {{"Content-Type", "text/html; charset=utf-8"},
                      {"Content-Security-Policy", std::string(preview_policy)},
                      {"Cache-Control", "no-store"}};
  response.body.assign(found->second.begin(), found->second.end());
  waiting_.erase(found);
  return response;
}

}  // namespace kelvo::desktop::webview
