// One curl multi handle per LiveHttp holds its connections; each request is
// one easy handle on it, pumped only while its caller waits.
//
// A transfer moves through three states:
//   1. head: `send` pumps until the header callback has seen the end of a
//      final (non-1xx) head, or the transfer ends, times out or is
//      cancelled. Body bytes arriving meanwhile are refused with a pause,
//      so libcurl keeps them for the reader.
//   2. paused: the Reply holds the transfer; nothing pumps it.
//   3. body: `read_bytes` sets the limit, resumes the transfer and pumps
//      until it ends; the write callback adds each chunk's length to the
//      bytes held before keeping it, and stops the transfer past the limit.
// Invariants: (a) a transfer is removed from the multi handle before its
// easy handle is freed; (b) the deadline of the whole request is fixed
// when it is sent and bounds every later wait; (c) a cancel token wakes the
// multi handle's poll, so no wait outlasts a cancellation by more than one
// pass of the loop.
#include "desktop/live/transport/transport.hpp"

#include "core/text/case_folding.hpp"
#include "desktop/live/transport/origin.hpp"
#include "url/percent.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvo::desktop::live {

using Clock = std::chrono::steady_clock;

struct FreeMulti {
  void operator()(CURLM* multi) const noexcept { curl_multi_cleanup(multi); }
};
struct FreeEasy {
  void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct FreeList {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

struct Client {
  std::unique_ptr<CURLM, FreeMulti> multi;
  TestTransport options;
  bool local_host = false;  // never through a proxy
};

struct Transfer {
  Client* client = nullptr;
  std::unique_ptr<curl_slist, FreeList> headers;
  std::unique_ptr<CURL, FreeEasy> easy;
  std::string body;  // what POSTFIELDS points at
  bool added = false;
  bool head_done = false;
  bool reading = false;
  bool done = false;
  CURLcode result = CURLE_OK;
  store::Bytes bytes;
  std::size_t limit = 0;
  bool too_large = false;
  // The final head's Content-Length, read here rather than by libcurl,
  // which takes a value past 63 bits or a malformed one as no length at all.
  std::optional<std::uint64_t> announced;  // saturated at the largest value
  bool malformed_length = false;
  Clock::time_point deadline;

  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer() {
    if (added) curl_multi_remove_handle(client->multi.get(), easy.get());
  }
};

namespace {

constexpr std::size_t longest_token = 8'192;

bool initialised() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

bool valid_token(std::string_view token) {
  return !token.empty() && token.size() <= longest_token && std::ranges::all_of(token, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x21 && byte <= 0x7E;
  });
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Decimal digits only; a value past 64 bits saturates, since any limit
// refuses it alike.
std::optional<std::uint64_t> decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    value = value > (most - digit) / 10 ? most : value * 10 + digit;
  }
  return value;
}

// One Content-Length field: a value, or a list of equal values, equal to
// any the head gave before.
void add_content_length(Transfer& transfer, std::string_view field) {
  std::size_t start = 0;
  while (start <= field.size()) {
    const std::size_t comma = std::min(field.find(',', start), field.size());
    const auto value = decimal(trimmed(field.substr(start, comma - start)));
    if (!value || (transfer.announced && *transfer.announced != *value)) {
      transfer.malformed_length = true;
      return;
    }
    transfer.announced = value;
    start = comma + 1;
  }
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         text::equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (transfer.head_done) return size * count;  // trailers
  constexpr std::string_view length_field = "content-length:";
  if (line.starts_with("HTTP/")) {  // a new head: an interim one's fields do not count
    transfer.announced.reset();
    transfer.malformed_length = false;
  } else if (starts_with_ignoring_case(line, length_field)) {
    add_content_length(transfer, line.substr(length_field.size()));
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // An interim 1xx head is followed by the real one.
    if (status >= 200 || status < 100) transfer.head_done = true;
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (!transfer.reading) return CURL_WRITEFUNC_PAUSE;
  const std::size_t held = transfer.bytes.size();
  const std::size_t total = length > std::numeric_limits<std::size_t>::max() - held
                                ? std::numeric_limits<std::size_t>::max()
                                : held + length;
  if (total > transfer.limit) {
    transfer.too_large = true;
    transfer.bytes = {};
    return 0;  // any count but `length` ends the transfer
  }
  // One copy of the chunk: an element-wise insert from char costs several times more.
  transfer.bytes.resize(held + length);
  std::memcpy(transfer.bytes.data() + held, data, length);
  return length;
}

void collect_finished(CURLM* multi) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    transfer->done = true;
    transfer->result = message->data.result;
  }
}

enum class Wait : std::uint8_t { Ready, Ended, TimedOut, Cancelled };

template <class Ready>
Wait pump(Transfer& transfer, Ready ready, const std::stop_token& cancel) {
  CURLM* multi = transfer.client->multi.get();
  const std::stop_callback wake(cancel, [multi] { curl_multi_wakeup(multi); });
  constexpr auto longest_poll = std::chrono::milliseconds(1'000);
  while (true) {
    if (cancel.stop_requested()) return Wait::Cancelled;
    int running = 0;
    curl_multi_perform(multi, &running);
    collect_finished(multi);
    if (ready()) return Wait::Ready;
    if (transfer.done) return Wait::Ended;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(transfer.deadline - Clock::now());
    if (left.count() <= 0) return Wait::TimedOut;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min(left, longest_poll).count()),
                    nullptr);
  }
}

bool append_header(Transfer& transfer, const std::string& line) {
  curl_slist* list = curl_slist_append(transfer.headers.get(), line.c_str());
  if (list == nullptr) return false;
  static_cast<void>(transfer.headers.release());
  transfer.headers.reset(list);
  return true;
}

bool configure(Transfer& transfer, Request& request) {
  CURL* easy = transfer.easy.get();
  const TestTransport& options = request.client->options;
  const bool has_body = request.body.has_value();
  if (!append_header(transfer, "Authorization: Bearer " + request.token) ||
      !append_header(transfer, "Expect:") ||
      !append_header(transfer, has_body ? "Content-Type: " + std::string(request.content_type)
                                        : std::string("Content-Type:"))) {
    return false;
  }
  const bool sends_body =
      has_body || request.method == Method::Post || request.method == Method::Put;
  if (sends_body) {
    transfer.body = std::move(request.body).value_or(std::string());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data());
  }
  if (request.method != Method::Get || sends_body) {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_name(request.method).data());
  }
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers.get());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(options.connect_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  if (request.client->local_host) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  if (!options.ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, options.ca_file.c_str());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  return true;
}

std::expected<void, TransportError> status_answer(long status) {
  if (status >= 200 && status <= 299) return {};
  switch (status) {
    case 400:
    case 422:
      return std::unexpected(TransportError::Rejected);
    case 401:
      return std::unexpected(TransportError::Expired);
    case 403:
      return std::unexpected(TransportError::Forbidden);
    case 409:
      return std::unexpected(TransportError::Conflict);
    default:
      return std::unexpected(TransportError::Failed);
  }
}

}  // namespace

Reply::Reply(std::unique_ptr<Transfer> transfer) : transfer_(std::move(transfer)) {}
Reply::Reply(Reply&&) noexcept = default;
Reply& Reply::operator=(Reply&&) noexcept = default;
Reply::~Reply() = default;

long Reply::status() const {
  long status = 0;
  curl_easy_getinfo(transfer_->easy.get(), CURLINFO_RESPONSE_CODE, &status);
  return status;
}

std::optional<std::uint64_t> Reply::content_length() const { return transfer_->announced; }

LiveHttp::LiveHttp(url::Url origin, std::unique_ptr<Client> client)
    : origin_(std::move(origin)), client_(std::move(client)) {}
LiveHttp::LiveHttp(LiveHttp&&) noexcept = default;
LiveHttp& LiveHttp::operator=(LiveHttp&&) noexcept = default;
LiveHttp::~LiveHttp() = default;

std::expected<LiveHttp, TransportError> LiveHttp::create(std::string_view origin) {
  return create(origin, TestTransport{});
}

std::expected<LiveHttp, TransportError> LiveHttp::create(std::string_view origin,
                                                         const TestTransport& options) {
  auto checked = checked_origin(origin);
  if (!checked) return std::unexpected(checked.error());
  if (!trusted_origin(*checked, build_live_origin())) {
    return std::unexpected(TransportError::OriginRefused);
  }
  if (!initialised()) return std::unexpected(TransportError::NetworkingUnavailable);
  std::unique_ptr<CURLM, FreeMulti> multi(curl_multi_init());
  if (!multi) return std::unexpected(TransportError::NetworkingUnavailable);
  const bool local = trusted_origin(*checked, std::nullopt);
  auto client = std::make_unique<Client>(
      Client{.multi = std::move(multi), .options = options, .local_host = local});
  return LiveHttp(std::move(*checked), std::move(client));
}

std::string LiveHttp::origin() const { return url::serialize(origin_); }

std::expected<Request, TransportError> LiveHttp::request_query(
    Method method, std::span<const std::string_view> segments, std::string_view token,
    const QueryPairs& query) const {
  if (!valid_token(token)) return std::unexpected(TransportError::InvalidSession);
  std::string target = origin();
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const std::string_view segment = segments[i];
    if (segment.empty() || segment == "." || segment == "..") {
      return std::unexpected(TransportError::InvalidIdentifier);
    }
    if (i > 0) target += '/';
    target += url::encode_segment(segment);
  }
  if (!query.empty()) target += '?' + url::form_urlencoded(query);
  return Request{.client = client_.get(),
                 .method = method,
                 .url = std::move(target),
                 .token = std::string(token)};
}

std::expected<Request, TransportError> LiveHttp::request_path(
    const ServicePath& path, std::span<const std::string_view> values, std::string_view token,
    const QueryPairs& query) const {
  const std::vector<std::string_view> segments = filled_segments(path.pattern, values);
  if (segments.empty()) return std::unexpected(TransportError::InvalidIdentifier);
  return request_query(path.method, segments, token, query);
}

std::expected<Request, TransportError> with_json_text(Request request, std::string json) {
  if (json.size() > sync_payload_limit) return std::unexpected(TransportError::PayloadTooLarge);
  request.body = std::move(json);
  request.content_type = "application/json";
  return request;
}

Request with_bytes(Request request, std::span<const std::uint8_t> bytes,
                   std::string_view content_type) {
  request.body = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  request.content_type = content_type;
  return request;
}

std::expected<Reply, TransportError> send(Request request, std::stop_token cancel) {
  auto transfer = std::make_unique<Transfer>();
  transfer->client = request.client;
  transfer->deadline = Clock::now() + request.client->options.total_timeout;
  transfer->easy.reset(curl_easy_init());
  if (!transfer->easy || !configure(*transfer, request)) {
    return std::unexpected(TransportError::NetworkingUnavailable);
  }
  if (curl_multi_add_handle(request.client->multi.get(), transfer->easy.get()) != CURLM_OK) {
    return std::unexpected(TransportError::NetworkingUnavailable);
  }
  transfer->added = true;
  Transfer& ongoing = *transfer;
  switch (pump(
      ongoing, [&ongoing] { return ongoing.head_done; }, cancel)) {
    case Wait::Ready:
      break;
    case Wait::Cancelled:
      return std::unexpected(TransportError::Cancelled);
    case Wait::Ended:
    case Wait::TimedOut:
      return std::unexpected(TransportError::Unreachable);
  }
  Reply reply(std::move(transfer));
  if (auto answer = status_answer(reply.status()); !answer) {
    return std::unexpected(answer.error());
  }
  return reply;
}

std::expected<store::Bytes, TransportError> read_bytes(Reply reply, std::size_t limit,
                                                       std::stop_token cancel) {
  Transfer& transfer = *reply.transfer_;
  if (transfer.malformed_length) return std::unexpected(TransportError::InvalidResponse);
  if (const auto announced = reply.content_length()) {
    if (*announced > limit) return std::unexpected(TransportError::ResponseTooLarge);
    // One allocation for a declared length: a large body is not copied at every growth.
    transfer.bytes.reserve(transfer.bytes.size() + *announced);
  }
  transfer.limit = limit;
  transfer.reading = true;
  if (!transfer.done) curl_easy_pause(transfer.easy.get(), CURLPAUSE_CONT);
  const Wait wait = pump(
      transfer, [&transfer] { return transfer.done; }, cancel);
  if (wait == Wait::Cancelled) return std::unexpected(TransportError::Cancelled);
  if (transfer.too_large) return std::unexpected(TransportError::ResponseTooLarge);
  if (wait == Wait::TimedOut || transfer.result != CURLE_OK) {
    return std::unexpected(TransportError::Interrupted);
  }
  return std::move(transfer.bytes);
}

}  // namespace kelvo::desktop::live
