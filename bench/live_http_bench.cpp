// The Live transport beside bare libcurl on the same fake service: small
// GETs on one kept-alive connection, a 48 MiB body, and a first request
// over TLS beside plain http. Figures only.
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/certificates.hpp"
#include "store/bytes.hpp"
#include "store/testing/temp_dir.hpp"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using kelvo::desktop::live::LiveHttp;
using kelvo::desktop::live::Method;
using kelvo::desktop::live::ServicePath;
using kelvo::desktop::live_fake::Answer;
using kelvo::desktop::live_fake::FakeLive;
using kelvo::desktop::live_fake::ProjectCall;

// 50,331,648 bytes. It is both the length of the served body and the limit live_loop passes when
// reading, so the two change together.
constexpr std::size_t big_body = 48 * 1024 * 1024;

// A service whose "blob/small" and "blob/big" answer 2 bytes and 48 MiB.
struct Service {
  // With no Tls given the fake speaks plain http; first_request passes one to get https.
  explicit Service(std::optional<kelvo::desktop::live_fake::Tls> tls = std::nullopt)
      : fake(std::move(tls)) {
    token = fake.issue_editor_token("p1");
    fake.route(ServicePath{Method::Get, "v1/projects/{project}/blob/{size}"},
               [big = std::string(big_body, 'x')](const ProjectCall& call) {
                 return Answer{.status = 200, .body = call.rest[0] == "big" ? big : "{}"};
               });
  }
  // No separator is inserted, so this relies on the origin ending in a slash.
  std::string url(std::string_view which) const {
    return fake.origin() + "v1/projects/p1/blob/" + std::string(which);
  }
  FakeLive fake;
  std::string token;
};

// The body kept as the transport keeps it, so the bare loop does the same
// unavoidable copying and page-touching.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* user) {
  auto& bytes = *static_cast<kelvo::store::Bytes*>(user);
  // Taken before the resize, which changes the size and may move the storage. With 3 bytes held
  // and a chunk of 1 x 5, the buffer grows to 8 and the chunk lands at offset 3.
  const std::size_t held = bytes.size();
  bytes.resize(held + size * count);
  std::memcpy(bytes.data() + held, data, size * count);
  // libcurl treats any count other than the one it delivered as a write error and ends the
  // transfer.
  return size * count;
}

// One easy handle reused: libcurl keeps its connection alive between calls.
void bare_loop(benchmark::State& state, std::string_view which) {
  const Service service;
  CURL* easy = curl_easy_init();
  const std::string url = service.url(which);
  curl_slist* headers =
      curl_slist_append(nullptr, ("Authorization: Bearer " + service.token).c_str());
  // Options stay set on the handle between transfers, so only the write target is set again in the
  // loop.
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &keep);
  for (auto _ : state) {
    // A fresh buffer per iteration, since keep appends and would otherwise pile one body onto the
    // last.
    kelvo::store::Bytes received;
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("bare GET failed");
    benchmark::DoNotOptimize(received);
  }
  // libcurl uses the header list without copying it, so it can be freed only after the last
  // transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

void live_loop(benchmark::State& state, std::string_view which) {
  const Service service;
  // One client serves every iteration, matching the single reused handle in bare_loop.
  const auto live = LiveHttp::create(service.fake.origin());
  if (!live) {
    state.SkipWithError("this build trusts no local test host");
    return;
  }
  const std::array<std::string_view, 5> segments{"v1", "projects", "p1", "blob", which};
  for (auto _ : state) {
    // Dereferencing the temporary result yields an rvalue, so the request moves into send without
    // std::move. The empty stop token can never ask for a stop.
    auto reply = send(*live->request_query(Method::Get, segments, service.token, {}), {});
    if (!reply) {
      state.SkipWithError("GET failed");
      // SkipWithError only marks the run as failed; returning keeps the missing reply from being
      // dereferenced below.
      return;
    }
    auto bytes = read_bytes(std::move(*reply), big_body, {});
    if (!bytes) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_LiveSmallGet(benchmark::State& state) { live_loop(state, "small"); }
void BM_BareCurlSmallGet(benchmark::State& state) { bare_loop(state, "small"); }
void BM_LiveBody48MiB(benchmark::State& state) { live_loop(state, "big"); }
void BM_BareCurlBody48MiB(benchmark::State& state) { bare_loop(state, "big"); }
// The count is fixed and equal for both sides, so the first request's connection set-up is spread
// over the same 1,000 calls in each.
BENCHMARK(BM_LiveSmallGet)->Iterations(1'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlSmallGet)->Iterations(1'000)->Unit(benchmark::kMicrosecond);
// Ten iterations move 480 MiB of body in total.
BENCHMARK(BM_LiveBody48MiB)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCurlBody48MiB)->Iterations(10)->Unit(benchmark::kMillisecond);

// A new LiveHttp and its first request each time: connection set-up, and
// for https the handshake.
void first_request(benchmark::State& state, bool tls) {
  using kelvo::desktop::testing::Certificate;
  const kelvo::store::testing::TempDir dir;
  const Certificate authority = Certificate::authority("bench CA");
  const Certificate leaf = Certificate::leaf(authority, "IP:127.0.0.1");
  authority.write_certificate(dir.path() / "ca.pem");
  leaf.write_certificate(dir.path() / "leaf.pem");
  leaf.write_key(dir.path() / "key.pem");
  std::optional<kelvo::desktop::live_fake::Tls> served;
  // Stays empty for plain http, although the certificates are written in both modes; all of this
  // happens before timing starts.
  if (tls) served = {{.certificate = dir.path() / "leaf.pem", .key = dir.path() / "key.pem"}};
  const Service service(served);
  const std::array<std::string_view, 5> segments{"v1", "projects", "p1", "blob", "small"};
  for (auto _ : state) {
    // Created inside the loop so that no connection survives from the previous iteration. The CA
    // file is passed in both modes, keeping the client's options identical.
    const auto live = LiveHttp::create(service.fake.origin(), {.ca_file = dir.path() / "ca.pem"});
    if (!live) {
      state.SkipWithError("this build trusts no local test host");
      return;
    }
    auto reply = send(*live->request_query(Method::Get, segments, service.token, {}), {});
    if (!reply) {
      state.SkipWithError("first GET failed");
      return;
    }
    // A limit of 100 bytes is ample for the two-byte body.
    benchmark::DoNotOptimize(read_bytes(std::move(*reply), 100, {}));
  }
}

void BM_LiveFirstRequestHttp(benchmark::State& state) { first_request(state, false); }
void BM_LiveFirstRequestHttps(benchmark::State& state) { first_request(state, true); }
// Both variants run 50 times with the same request, so their difference shows what TLS adds.
BENCHMARK(BM_LiveFirstRequestHttp)->Iterations(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveFirstRequestHttps)->Iterations(50)->Unit(benchmark::kMicrosecond);

}  // namespace
