/*
 * Builds the policy header of a page together with the page text that matches it. The policy is
 * parsed into a list of directives, the placeholders in the text are swapped for nonces, and
 * nonces and hashes are merged into "script-src" and "style-src" before the list is joined again.
 * Directives keep their order, and new ones go to the end.
 */
#include "desktop/webview/policy.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <ranges>
#include <vector>

namespace kelvo::desktop::webview {
namespace {

// One directive of the policy. `sources` may be empty, and then only the name is written out.
struct Directive {
  std::string name = {};
  std::vector<std::string> sources = {};
};

// Repeated or leading spaces give empty pieces, which are dropped: " style-src  'self'" yields two
// words.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  for (auto word : std::views::split(text, ' ')) {
    if (!word.empty()) out.emplace_back(word.begin(), word.end());
  }
  return out;
}

std::vector<Directive> parse(std::string_view policy) {
  std::vector<Directive> directives;
  for (auto part : std::views::split(policy, ';')) {
    auto tokens = words(std::string_view(part.begin(), part.end()));
    // Skips the empty part after a trailing ";" and the one that an empty policy consists of.
    if (tokens.empty()) continue;
    Directive directive{.name = std::move(tokens.front())};
    directive.sources.assign(std::make_move_iterator(tokens.begin() + 1),
                             std::make_move_iterator(tokens.end()));
    directives.push_back(std::move(directive));
  }
  return directives;
}

std::uint64_t random_nonce() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine();
}

// Replaces every `placeholder` in `text` by its own nonce; returns the sources.
std::vector<std::string> fill_nonces(std::string& text, std::string_view placeholder) {
  std::vector<std::string> sources;
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    const auto number = std::to_string(random_nonce());
    text.replace(at, placeholder.size(), number);
    // Continues behind the inserted number, so text already replaced is not searched again.
    at += number.size();
    sources.push_back(fmt::format("'nonce-{}'", number));
  }
  return sources;
}

void extend(std::vector<Directive>& directives, std::string_view name,
            const std::vector<std::string>& nonces, std::span<const std::string_view> hashes) {
  // Returning here keeps an unneeded directive from being created, since a new "style-src" would
  // take over from "default-src" for styles. It also leaves 'unsafe-inline' working: browsers
  // ignore it once a nonce or hash stands beside it.
  if (nonces.empty() && hashes.empty()) return;
  auto found = std::ranges::find(directives, name, &Directive::name);
  if (found == directives.end()) {
    directives.push_back(Directive{.name = std::string(name)});
    // `push_back` may move the elements, so the iterator is taken afresh.
    found = directives.end() - 1;
  }
  auto& sources = found->sources;
  if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
  sources.insert(sources.end(), nonces.begin(), nonces.end());
  sources.insert(sources.end(), hashes.begin(), hashes.end());
}

}  // namespace

ComposedPage compose_policy(std::string_view policy, std::string page_text,
                            std::span<const std::string_view> script_hashes,
                            std::span<const std::string_view> style_hashes) {
  auto directives = parse(policy);
  // Both calls edit `page_text` in place, so they must run before it is moved into the result.
  const auto script_nonces = fill_nonces(page_text, script_nonce_placeholder);
  const auto style_nonces = fill_nonces(page_text, style_nonce_placeholder);
  extend(directives, "script-src", script_nonces, script_hashes);
  extend(directives, "style-src", style_nonces, style_hashes);

  std::vector<std::string> parts;
  for (const auto& directive : directives) {
    parts.push_back(directive.sources.empty()
                        ? directive.name
                        : fmt::format("{} {}", directive.name, fmt::join(directive.sources, " ")));
  }
  return {.text = std::move(page_text), .header = fmt::format("{}", fmt::join(parts, "; "))};
}

}  // namespace kelvo::desktop::webview
