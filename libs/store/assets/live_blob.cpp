#include "store/assets/live_blob.hpp"

#include "store/assets/content.hpp"
#include "store/assets/digest.hpp"

namespace kelvo::store::assets {

Status validate_live_blob(const ProjectAsset& declared, std::span<const std::uint8_t> bytes) {
  auto type = describe(bytes);
  if (!type) return std::unexpected(type.error());
  const bool matches = sha256(bytes) == declared.sha256 && type->mime == declared.mime &&
                       type->width == declared.width && type->height == declared.height &&
                       (!declared.byte_size || *declared.byte_size == bytes.size());
  if (!matches) return refuse(Refusal::LiveAssetMismatch);
  return {};
}

}  // namespace kelvo::store::assets
