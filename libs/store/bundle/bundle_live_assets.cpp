/*
 * Takes asset content from a Live peer into the bundle after checking it against the declared
 * records. Staging decodes each Base64 payload, validates it and stores it, and at the end reads
 * every declared asset to make sure that its content is held.
 */
#include "core/text/base64.hpp"
#include "store/assets/content.hpp"
#include "store/assets/live_blob.hpp"
#include "store/bundle/bundle.hpp"

namespace kelvo::store::bundle {
namespace {

// All payloads of one staging call together, and one payload: the padded
// Base64 length of the largest asset.
constexpr std::size_t payload_budget = 50'331'648;
constexpr std::size_t max_payload = 44'739'244;
// (33,554,432 + 2) / 3 is 11,184,811 groups, and four characters for each make 44,739,244.
static_assert(max_payload == (assets::max_asset_bytes + 2) / 3 * 4);

}  // namespace

Result<Bytes> Bundle::live_asset_bytes(std::string_view asset_id, const ProjectAsset& asset) const {
  return read_asset_bytes(asset_id, asset);
}

Status Bundle::stage_live_asset_bytes(std::string_view asset_id, const ProjectAsset& declared,
                                      Bytes bytes) {
  // The size is checked again after decoding: a payload of 44,739,244 characters without padding
  // gives 33,554,433 bytes, one too many.
  if (bytes.size() > assets::max_asset_bytes || asset_id != declared.sha256) {
    return refuse(Refusal::LiveAssetIdentity);
  }
  if (auto valid = assets::validate_live_blob(declared, bytes); !valid) return valid;
  auto stored = store_asset_bytes(declared.filename, bytes, false);
  if (!stored) return std::unexpected(stored.error());
  return {};
}

Status Bundle::stage_live_blobs(sync::DeclaredAssets declared, const sync::InlineAssets& payloads) {
  std::size_t budget = payload_budget;
  for (const auto& [id, payload] : payloads) {
    const auto found = declared.find(id);
    if (found == declared.end()) return refuse(Refusal::LiveAssetUnreferenced);
    // Compared before the subtraction, because the unsigned budget would wrap around.
    if (payload.size() > budget) return refuse(Refusal::LivePayloadTooLarge);
    budget -= payload.size();
    const ProjectAsset& asset = *found->second;
    if (payload.size() > max_payload || id != asset.sha256) {
      return refuse(Refusal::LiveAssetIdentity);
    }
    auto decoded = text::decode_base64(payload);
    if (!decoded) return refuse(Refusal::LiveAssetEncoding);
    if (auto staged = stage_live_asset_bytes(id, asset, Bytes(decoded->begin(), decoded->end()));
        !staged) {
      return staged;
    }
  }
  // Runs after the payloads, so content from this call and from earlier ones both count.
  for (const auto& [id, asset] : declared) {
    if (auto held = read_asset_bytes(id, *asset); !held) return std::unexpected(held.error());
  }
  return {};
}

}  // namespace kelvo::store::bundle
