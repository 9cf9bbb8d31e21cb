/*
 * Fetches the update feed over HTTPS and decides whether the published release is newer than the
 * running one. check_feed drives the path: https_url vets and normalises the feed address, libcurl
 * delivers the body piece by piece to take_chunk, parse_feed decodes it, and update_status
 * compares versions. The download record carries the reason for a stopped transfer from the
 * callback back to check_feed. Failures travel as message texts, and the functions at the end
 * expose the results to the app.
 */
#include "desktop/product/product.hpp"

#include "core/json/json.hpp"
#include "desktop/product/semver.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

namespace kelvo::desktop::product {
namespace {

// The feed forms as the reader sees them: every key required, no other key.
struct EmptyFeedForm {
  // Kept as a raw value so that decoding accepts whatever stands here; parse_feed makes the null
  // check itself.
  json::Value release = {};  // must be null
};

}  // namespace
}  // namespace kelvo::desktop::product

// The product namespace is closed around these specialisations because C++ allows them only in a
// namespace that encloses the template. They also have to come before parse_feed, which decodes
// with them.
template <>
struct kelvo::json::Describe<kelvo::desktop::product::EmptyFeedForm> {
  static constexpr std::string_view name = "EmptyFeed";
  static constexpr std::string_view module = "kelvo_desktop::product";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields =
      std::tuple{field("release", &desktop::product::EmptyFeedForm::release)};
};

template <>
struct kelvo::json::Describe<kelvo::desktop::product::Release> {
  static constexpr std::string_view name = "Release";
  static constexpr std::string_view module = "kelvo_desktop::product";
  // With unknown keys denied, an object that has version, url and a third key is not a release,
  // and parse_feed ends with the no-variant message.
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &desktop::product::Release::version),
      field("url", &desktop::product::Release::url),
  };
};

namespace kelvo::desktop::product {
namespace {

// 65536 bytes of body; a feed of exactly this size is still accepted.
constexpr std::size_t feed_cap = 64 * 1024;
// Shared by several refusals in https_url: another scheme, an absent or empty host, and a user or
// password in the address.
constexpr std::string_view credentials_refused =
    "The update URL must use HTTPS without credentials.";
// Given for text that is valid JSON but fits neither feed form.
constexpr std::string_view no_variant =
    "data did not match any variant of untagged enum UpdateFeed";

struct Reason {
  long code;
  std::string_view phrase;
};

// The standard reason phrases (RFC 9110 and its registry).
constexpr std::array reasons{
    Reason{100, "Continue"},
    Reason{101, "Switching Protocols"},
    Reason{102, "Processing"},
    Reason{103, "Early Hints"},
    Reason{200, "OK"},
    Reason{201, "Created"},
    Reason{202, "Accepted"},
    Reason{203, "Non Authoritative Information"},
    Reason{204, "No Content"},
    Reason{205, "Reset Content"},
    Reason{206, "Partial Content"},
    Reason{207, "Multi-Status"},
    Reason{208, "Already Reported"},
    Reason{226, "IM Used"},
    Reason{300, "Multiple Choices"},
    Reason{301, "Moved Permanently"},
    Reason{302, "Found"},
    Reason{303, "See Other"},
    Reason{304, "Not Modified"},
    Reason{305, "Use Proxy"},
    Reason{307, "Temporary Redirect"},
    Reason{308, "Permanent Redirect"},
    Reason{400, "Bad Request"},
    Reason{401, "Unauthorized"},
    Reason{402, "Payment Required"},
    Reason{403, "Forbidden"},
    Reason{404, "Not Found"},
    Reason{405, "Method Not Allowed"},
    Reason{406, "Not Acceptable"},
    Reason{407, "Proxy Authentication Required"},
    Reason{408, "Request Timeout"},
    Reason{409, "Conflict"},
    Reason{410, "Gone"},
    Reason{411, "Length Required"},
    Reason{412, "Precondition Failed"},
    Reason{413, "Payload Too Large"},
    Reason{414, "URI Too Long"},
    Reason{415, "Unsupported Media Type"},
    Reason{416, "Range Not Satisfiable"},
    Reason{417, "Expectation Failed"},
    Reason{418, "I'm a teapot"},
    Reason{421, "Misdirected Request"},
    Reason{422, "Unprocessable Entity"},
    Reason{423, "Locked"},
    Reason{424, "Failed Dependency"},
    Reason{426, "Upgrade Required"},
    Reason{428, "Precondition Required"},
    Reason{429, "Too Many Requests"},
    Reason{431, "Request Header Fields Too Large"},
    Reason{451, "Unavailable For Legal Reasons"},
    Reason{500, "Internal Server Error"},
    Reason{501, "Not Implemented"},
    Reason{502, "Bad Gateway"},
    Reason{503, "Service Unavailable"},
    Reason{504, "Gateway Timeout"},
    Reason{505, "HTTP Version Not Supported"},
    Reason{506, "Variant Also Negotiates"},
    Reason{507, "Insufficient Storage"},
    Reason{508, "Loop Detected"},
    Reason{510, "Not Extended"},
    Reason{511, "Network Authentication Required"},
};

// Code 404 gives "Update feed returned HTTP 404 Not Found."; a code absent from the table, such as
// 599, gives "<unknown status code>" in place of the phrase.
std::string status_text(long code) {
  const auto* found = std::ranges::find(reasons, code, &Reason::code);
  return fmt::format(
      "Update feed returned HTTP {} {}.", code,
      found == reasons.end() ? std::string_view("<unknown status code>") : found->phrase);
}

// Each deleter pairs a libcurl object with its own release function, so the unique_ptr owners
// below free it on every return.
struct FreeUrl {
  void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
struct FreeEasy {
  void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};
struct FreeCurlText {
  void operator()(char* text) const noexcept { curl_free(text); }
};
using CurlText = std::unique_ptr<char, FreeCurlText>;

// A part that is absent and a part that cannot be produced both come back as nullopt. The text
// libcurl allocates is copied and then released by the owner.
std::optional<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK) return std::nullopt;
  const CurlText text(raw);
  return std::string(text.get());
}

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "scheme:" at the start: a letter, then letters, digits, "+", "-" or ".".
bool has_scheme(std::string_view text) {
  // A colon alone is not enough: "/a:b" fails on its first character and ":x" on the empty name,
  // while "mailto:x" passes here and is left for the later scheme check.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      std::isalpha(static_cast<unsigned char>(text[0])) == 0) {
    return false;
  }
  return std::ranges::all_of(text.substr(0, colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  });
}

// Three parser errors get fixed wording; the others use libcurl's own text in lower case.
std::string parser_message(CURLUcode code) {
  switch (code) {
    case CURLUE_BAD_PORT_NUMBER:
      return "invalid port number";
    case CURLUE_NO_HOST:
      return "empty host";
    case CURLUE_BAD_HOSTNAME:
      return "invalid domain character";
    default:
      return lower(curl_url_strerror(code));
  }
}

void global_init() {
  // A function-local static is initialized once even when several threads arrive together, so
  // later calls do not repeat the global setup.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  static_cast<void>(ready);
}

}  // namespace

std::expected<UpdateFeed, std::string> parse_feed(std::string_view text) {
  // Parsed on its own first, so that a syntax error is reported with its own message rather than
  // as a feed matching no variant.
  if (auto document = json::parse(text); !document)
    return std::unexpected(json::to_string(document.error()));
  // {"release":null} is the empty feed. {"release":{}} also decodes into this form but is not
  // null, so it goes on to the Release attempt, fails there and ends as no variant.
  if (auto empty = json::from_text<EmptyFeedForm>(text); empty && empty->release.is_null())
    return EmptyFeed{};
  if (auto release = json::from_text<Release>(text)) return std::move(*release);
  return std::unexpected(std::string(no_variant));
}

// Answers the normalised address, or a message. Used both for the feed address before it is
// fetched and for the download address inside a release.
std::expected<std::string, std::string> https_url(std::string_view text) {
  if (!has_scheme(text)) return std::unexpected("relative URL without a base");
  const std::unique_ptr<CURLU, FreeUrl> url(curl_url());
  if (!url) return std::unexpected("out of memory");
  // libcurl needs a terminated string, which a string_view does not promise.
  const std::string given(text);
  // The flag lets the parser take schemes libcurl does not support, so those reach the scheme
  // check below and get its message instead of a parser error.
  if (const auto set =
          curl_url_set(url.get(), CURLUPART_URL, given.c_str(), CURLU_NON_SUPPORT_SCHEME);
      set != CURLUE_OK) {
    return std::unexpected(parser_message(set));
  }
  const auto scheme = url_part(url.get(), CURLUPART_SCHEME);
  const auto host = url_part(url.get(), CURLUPART_HOST);
  const bool credentials = url_part(url.get(), CURLUPART_USER).has_value() ||
                           url_part(url.get(), CURLUPART_PASSWORD).has_value();
  if (!scheme || lower(*scheme) != "https" || !host || host->empty() || credentials) {
    return std::unexpected(std::string(credentials_refused));
  }
  // Host names ignore case, so lower-casing gives one spelling for the same host. The flag on the
  // next call drops the port when it is the scheme's default: an explicit 443 disappears, 8443
  // stays.
  curl_url_set(url.get(), CURLUPART_HOST, lower(*host).c_str(), 0);
  auto normalised = url_part(url.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
  if (!normalised) return std::unexpected("out of memory");
  return std::move(*normalised);
}

// The release address is checked before the versions, so a bad address is an error even when the
// release is not newer. Published 1.3.0 against running 1.2.0 gives Available; equal or lower
// gives Current.
std::expected<UpdateStatus, std::string> update_status(const UpdateFeed& feed,
                                                       std::string_view running) {
  const auto* release = std::get_if<Release>(&feed);
  if (release == nullptr) return update::Current{};
  auto url = https_url(release->url);
  if (!url) return std::unexpected(std::move(url.error()));
  auto published = parse_version(release->version);
  if (!published) return std::unexpected(std::move(published.error()));
  auto ours = parse_version(running);
  if (!ours) return std::unexpected(std::move(ours.error()));
  if (precedence(*published, *ours) != std::strong_ordering::greater) return update::Current{};
  return update::Available{.version = release->version, .url = std::move(*url)};
}

namespace {

// Shared between check_feed, which owns it on its stack for the whole transfer, and take_chunk,
// which fills it. The handle is borrowed, not owned.
struct Download {
  CURL* easy = nullptr;
  std::string bytes = {};
  bool too_long = false;
  bool refused_status = false;
};

// Stays 0 when no response was received, for instance when the connection failed.
long response_code(CURL* easy) {
  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

bool successful(long code) { return code >= 200 && code <= 299; }

// Stops the transfer (by taking nothing) on a refused status or when the
// chunk would take the body past the cap, before anything is kept.
std::size_t take_chunk(char* data, std::size_t size, std::size_t count, void* user) {
  auto& download = *static_cast<Download*>(user);
  const std::size_t length = size * count;
  // The status is already known here, because the headers arrive before the body.
  if (!successful(response_code(download.easy))) {
    download.refused_status = true;
    // Taking fewer bytes than offered makes libcurl end the transfer with a write error; the flag
    // keeps the real cause for check_feed.
    return 0;
  }
  // With 65000 bytes held, a chunk of 1000 would make 66000, above 65536, and is refused whole.
  if (download.bytes.size() + length > feed_cap) {
    download.too_long = true;
    return 0;
  }
  download.bytes.append(data, length);
  return length;
}

}  // namespace

std::expected<UpdateStatus, std::string> check_feed(std::optional<std::string_view> feed,
                                                    std::string_view running,
                                                    const FetchSettings& settings) {
  // No feed address is an ordinary answer, not an error, and returns before libcurl is touched.
  if (!feed) return update::Unconfigured{};
  auto url = https_url(*feed);
  if (!url) return std::unexpected(std::move(url.error()));
  global_init();
  const std::unique_ptr<CURL, FreeEasy> easy(curl_easy_init());
  if (!easy) return std::unexpected("The HTTP client could not be created.");
  Download download{.easy = easy.get()};
  // Zeroed, so that an empty first character later means libcurl left no detailed message.
  std::array<char, CURL_ERROR_SIZE> error{};
  curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, error.data());
  curl_easy_setopt(easy.get(), CURLOPT_URL, url->c_str());
  curl_easy_setopt(easy.get(), CURLOPT_PROTOCOLS_STR, "https");
  // A redirect is not followed: a 302 lies outside 200 to 299 and is reported as a refused status,
  // so the vetted address is the one fetched.
  curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
  // Covers the whole transfer, connecting included. The option call is variadic, so the cast
  // supplies the long that libcurl reads.
  curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT_MS,
                   static_cast<long>(settings.total_timeout.count()));
  // Keeps libcurl from using signals for timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &take_chunk);
  curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &download);
  // Without a file of its own, libcurl's default certificate authorities stay in force.
  if (!settings.ca_file.empty())
    curl_easy_setopt(easy.get(), CURLOPT_CAINFO, settings.ca_file.c_str());
  const CURLcode done = curl_easy_perform(easy.get());
  // The causes recorded by take_chunk are looked at before `done`, which would show only a generic
  // write error for them.
  if (download.too_long) return std::unexpected("The update feed exceeds 64 KiB.");
  // An error answer without a body never reaches take_chunk, so the code is checked here as well.
  // Code 0 means no response and falls through to the transport error below.
  if (const long code = response_code(easy.get());
      download.refused_status || (code != 0 && !successful(code))) {
    return std::unexpected(status_text(code));
  }
  if (done != CURLE_OK) {
    // Prefers the detailed message for this transfer and falls back to the general text for the
    // result code.
    return std::unexpected(
        std::string(error[0] != '\0' ? std::string_view(error.data()) : curl_easy_strerror(done)));
  }
  auto parsed = parse_feed(download.bytes);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  return update_status(*parsed, running);
}

Answer<ProductInfo> get_product_info(App& /*app*/) {
  // update_check_configured reflects the same optional that makes check_for_updates answer
  // Unconfigured when it is empty.
  return ProductInfo{.version = std::string(version),
                     .build_date = std::string(build_date),
                     .update_check_configured = update_feed.has_value()};
}

Answer<UpdateStatus> check_for_updates(App& /*app*/) {
  return check_feed(update_feed, version, FetchSettings{});
}

// Fails on every call and ignores the error passed in.
Answer<Null> finish_smoke(App& /*app*/, std::optional<std::string> /*error*/) {
  return std::unexpected("The desktop smoke test is disabled.");
}

}  // namespace kelvo::desktop::product
