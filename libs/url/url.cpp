/*
 * Parses absolute URL text into a Url, writes a Url back as text and puts UrlError values into
 * words. parse cleans the input into a local string and works through `rest`, a view that shrinks
 * as the fragment, authority and query are taken off, until the path is left. That order matters:
 * a '?' or '@' after the '#' belongs to the fragment, and the query must be gone before the path
 * is split. The table of special schemes decides which separators count, how the host is read and
 * which port is the default.
 */
#include "url/url.hpp"

#include "url/host.hpp"
#include "url/percent.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace kelvo::url {
namespace {

struct Special {
  std::string_view scheme;
  std::optional<std::uint16_t> port;
};

constexpr std::array specials{
    Special{"ftp", 21}, Special{"file", std::nullopt}, Special{"http", 80}, Special{"https", 443},
    Special{"ws", 80},  Special{"wss", 443},
};

// Compares exactly, so the scheme must already be in lower case, as parse makes it;
// is_special("HTTP") is false. Null means the scheme is not special.
const Special* special_of(std::string_view scheme) {
  const auto* found = std::ranges::find(specials, scheme, &Special::scheme);
  return found == specials.end() ? nullptr : found;
}

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }

// Controls and spaces go from both ends, then tabs and line breaks from anywhere, so a scheme
// broken over two lines still reads as one.
std::string cleaned(std::string_view text) {
  const auto outer = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && outer(text.front())) text.remove_prefix(1);
  while (!text.empty() && outer(text.back())) text.remove_suffix(1);
  std::string out;
  std::ranges::copy_if(text, std::back_inserter(out),
                       [](char c) { return c != '\t' && c != '\n' && c != '\r'; });
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

bool single_dot(std::string_view segment) { return segment == "." || lower(segment) == "%2e"; }

// Escaped dots count as dots, so "a/%2E./b" resolves to "b" just as "a/../b" does.
bool double_dot(std::string_view segment) {
  const std::string folded = lower(segment);
  return folded == ".." || folded == ".%2e" || folded == "%2e." || folded == "%2e%2e";
}

// The segments of `text` (the path without its leading separator).
void parse_path(std::string_view text, bool special, std::vector<std::string>& path) {
  const std::string_view separators = special ? "/\\" : "/";
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    const std::string_view segment = text.substr(start, end - start);
    const bool last = end == text.size();
    if (double_dot(segment)) {
      if (!path.empty()) path.pop_back();
      // A dot segment at the end leaves an empty one, which keeps the trailing slash: "a/b/.."
      // gives {"a", ""}, written "/a/". With nothing left to remove, ".." is ignored.
      if (last) path.emplace_back();
    } else if (single_dot(segment)) {
      if (last) path.emplace_back();
    } else {
      std::string encoded;
      percent_encode(segment, EncodeSet::Path, encoded);
      path.push_back(std::move(encoded));
    }
    if (last) return;
    start = end + 1;
  }
}

// userinfo "@" host ":" port, each part optional but the host.
std::expected<void, UrlError> parse_authority(std::string_view text, const Special* special,
                                              Url& url) {
  // The last '@' ends the userinfo, and the first ':' inside it ends the username. "a@b:c:d@h"
  // gives the username "a%40b", the password "c%3Ad" and the host "h".
  const std::size_t at = text.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userinfo = text.substr(0, at);
    const std::size_t colon = userinfo.find(':');
    percent_encode(userinfo.substr(0, colon), EncodeSet::Userinfo, url.username);
    if (colon != std::string_view::npos) {
      percent_encode(userinfo.substr(colon + 1), EncodeSet::Userinfo, url.password);
    }
    text.remove_prefix(at + 1);
    if (text.empty()) return std::unexpected(UrlError::MissingHost);
  }
  if (text.empty() && special == nullptr) {
    url.host = std::string();
    return {};
  }
  auto parsed =
      parse_host_and_port(text, special != nullptr ? HostKind::Special : HostKind::Opaque);
  if (!parsed) return std::unexpected(parsed.error());
  url.host = std::move(parsed->host);
  if (special == nullptr || special->port != parsed->port) url.port = parsed->port;
  return {};
}

// file: an optional host after "//" ("localhost" reads as none), no
// credentials, no port.
std::expected<void, UrlError> parse_file(std::string_view& rest, Url& url) {
  url.host = std::string();
  if (rest.size() < 2 || (rest[0] != '/' && rest[0] != '\\') ||
      (rest[1] != '/' && rest[1] != '\\')) {
    return {};
  }
  rest.remove_prefix(2);
  const std::size_t end = std::min(rest.find_first_of("/\\?#"), rest.size());
  const std::string_view host = rest.substr(0, end);
  rest.remove_prefix(end);
  if (host.empty()) return {};
  auto parsed = parse_host(host, HostKind::Special);
  if (!parsed) return std::unexpected(parsed.error());
  if (*parsed != "localhost") url.host = std::move(*parsed);
  return {};
}

}  // namespace

bool is_special(std::string_view scheme) { return special_of(scheme) != nullptr; }

std::expected<Url, UrlError> parse(std::string_view input) {
  const std::string text = cleaned(input);
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !alpha(text[0]) ||
      !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return alpha(c) || digit(c) || c == '+' || c == '-' || c == '.';
      })) {
    return std::unexpected(UrlError::MissingScheme);
  }
  Url url;
  url.scheme = lower(std::string_view(text).substr(0, colon));
  std::string_view rest = std::string_view(text).substr(colon + 1);
  const Special* special = special_of(url.scheme);

  // Cut off before any '?' is looked for, so "a:b#c?d" has the fragment "c?d" and no query. A bare
  // '#' leaves an empty fragment, which serialize still writes.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment.emplace();
    percent_encode(rest.substr(hash + 1), EncodeSet::Fragment, *url.fragment);
    rest = rest.substr(0, hash);
  }
  const auto take_query = [&] {
    const std::size_t question = rest.find('?');
    if (question == std::string_view::npos) return;
    url.query.emplace();
    percent_encode(rest.substr(question + 1),
                   special != nullptr ? EncodeSet::SpecialQuery : EncodeSet::Query, *url.query);
    rest = rest.substr(0, question);
  };

  if (special != nullptr && special->scheme == "file") {
    if (auto file = parse_file(rest, url); !file) return std::unexpected(file.error());
  } else if (special != nullptr) {
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    const std::size_t end = std::min(rest.find_first_of("/\\?"), rest.size());
    if (auto authority = parse_authority(rest.substr(0, end), special, url); !authority) {
      return std::unexpected(authority.error());
    }
    rest.remove_prefix(end);
  } else if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t end = std::min(rest.find_first_of("/?"), rest.size());
    if (auto authority = parse_authority(rest.substr(0, end), nullptr, url); !authority) {
      return std::unexpected(authority.error());
    }
    rest.remove_prefix(end);
  } else if (!rest.starts_with('/')) {
    // With no slash to start it, as in "mailto:a@b", the path is kept whole: it is not split and
    // its dots are not resolved. The query has to come off first or it would end up in the path.
    take_query();
    url.opaque_path.emplace();
    percent_encode(rest, EncodeSet::C0Control, *url.opaque_path);
    return url;
  }

  take_query();
  if (special != nullptr) {
    if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    parse_path(rest, true, url.path);
  } else if (!rest.empty()) {
    parse_path(rest.substr(1), false, url.path);
  }
  return url;
}

std::string serialize(const Url& url) {
  std::string out = url.scheme + ':';
  if (url.host) {
    out += "//";
    if (!url.username.empty() || !url.password.empty()) {
      out += url.username;
      if (!url.password.empty()) out += ':' + url.password;
      out += '@';
    }
    out += *url.host;
    if (url.port) out += ':' + std::to_string(*url.port);
  }
  if (url.opaque_path) {
    out += *url.opaque_path;
  } else {
    // Without a host, a path starting with an empty segment would be written with "//" and read
    // back as a host. "a:/.//b" has the path {"", "b"}, so "/." goes in front and the text comes
    // out unchanged.
    if (!url.host && url.path.size() > 1 && url.path.front().empty()) out += "/.";
    for (const std::string& segment : url.path) out += '/' + segment;
  }
  if (url.query) out += '?' + *url.query;
  if (url.fragment) out += '#' + *url.fragment;
  return out;
}

// The host tests compare against this wording. The last return covers a value that matches no
// enumerator.
std::string_view to_string(UrlError error) {
  switch (error) {
    case UrlError::MissingScheme:
      return "missing scheme";
    case UrlError::MissingHost:
      return "missing host";
    case UrlError::InvalidPort:
      return "invalid port";
    case UrlError::InvalidDomain:
      return "invalid domain";
    case UrlError::InvalidIpv4:
      return "invalid IPv4 address";
    case UrlError::InvalidIpv6:
      return "invalid IPv6 address";
    case UrlError::InvalidHost:
      return "invalid host";
  }
  return "invalid URL";
}

}  // namespace kelvo::url
