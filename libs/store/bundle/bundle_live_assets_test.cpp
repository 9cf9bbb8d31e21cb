// Live asset content taken into bundles: the check against the declared
// record, staging of Base64 payloads with its limits at their exact values,
// and the in-memory bundles made from a baseline.
#include "core/text/base64.hpp"
#include "store/assets/digest.hpp"
#include "store/assets/live_blob.hpp"
#include "store/bundle/bundle.hpp"
#include "store/testing/images.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::bundle {
namespace {

using testing::outcome;
using testing::refused;

// An asset's bytes with the record a peer declares for them.
struct Asset {
  Bytes bytes;
  ProjectAsset record;
};

// Builds a record that agrees with the bytes. The digest and size are taken before the bytes are
// moved into the result.
Asset asset_of(Bytes bytes, std::string mime, std::optional<std::uint32_t> width,
               std::optional<std::uint32_t> height) {
  ProjectAsset record{.sha256 = assets::sha256(bytes),
                      .mime = std::move(mime),
                      .filename = "file.bin",
                      .width = width,
                      .height = height,
                      .byte_size = bytes.size()};
  return Asset{.bytes = std::move(bytes), .record = std::move(record)};
}

// The shade sets the red channel only, which gives images of one size with different digests.
Asset png(std::uint32_t width, std::uint32_t height, std::uint8_t shade = 0) {
  return asset_of(testing::solid_png(width, height, testing::Rgba{.r = shade}), "image/png", width,
                  height);
}

// A PDF of exactly `size` bytes: only its signature is read.
Asset pdf(std::size_t size, char fill = 'x') {
  // The size must be at least the nine characters of the signature, which is copied over the front
  // of the filler.
  Bytes bytes(size, static_cast<std::uint8_t>(fill));
  const std::string_view signature = "%PDF-1.4\n";
  std::copy(signature.begin(), signature.end(), bytes.begin());
  return asset_of(std::move(bytes), "application/pdf", std::nullopt, std::nullopt);
}

std::string base64(const Bytes& bytes) { return text::encode_base64(bytes); }

// Changes one field of a correct record at a time. The filename and import time are free and the
// byte size may be left out, but a digest, type, width or height that differs is a mismatch, and
// so is a missing height.
TEST(LiveBlob, BytesMustMatchTheirDeclaredRecord) {
  using Change = std::function<void(ProjectAsset&)>;
  const Asset image = png(3, 2);
  const std::string mismatch = refused(Refusal::LiveAssetMismatch);
  struct Case {
    std::string_view name;
    Change change;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"as declared", [](ProjectAsset&) {}, "ok"},
      {"any file name, any import time",
       [](ProjectAsset& a) {
         a.filename = "other name.jpg";
         a.added_at = "2025-01-01T00:00:00Z";
       },
       "ok"},
      {"no byte size declared", [](ProjectAsset& a) { a.byte_size.reset(); }, "ok"},
      {"another digest", [](ProjectAsset& a) { a.sha256[0] = a.sha256[0] == 'a' ? 'b' : 'a'; },
       mismatch},
      {"another type", [](ProjectAsset& a) { a.mime = "image/jpeg"; }, mismatch},
      {"another width", [](ProjectAsset& a) { a.width = 4; }, mismatch},
      {"another height", [](ProjectAsset& a) { a.height = 3; }, mismatch},
      {"no height declared", [](ProjectAsset& a) { a.height.reset(); }, mismatch},
      {"another byte size", [](ProjectAsset& a) { a.byte_size = *a.byte_size + 1; }, mismatch},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so changes do not add up.
    ProjectAsset declared = image.record;
    c.change(declared);
    EXPECT_EQ(outcome(assets::validate_live_blob(declared, image.bytes)), c.expected) << c.name;
  }
  // Bytes of no known format are refused as such before they are compared with the record.
  const Bytes text{'h', 'i'};
  EXPECT_EQ(outcome(assets::validate_live_blob(image.record, text)), refused(Refusal::AssetFormat));
  EXPECT_EQ(outcome(assets::validate_live_blob(pdf(100).record, pdf(100).bytes)), "ok");
}

class LiveAssets : public ::testing::Test {
 protected:
  LiveAssets() {
    auto made = Bundle::create_in_memory("p1", "Film");
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // setup stops the program.
    if (!made) std::abort();
    bundle_.emplace(std::move(*made));
  }

  Bundle& bundle() { return *bundle_; }

  // A failed read compares unequal to the bytes, so content that is missing gives false and not an
  // error.
  bool holds(const Asset& asset) {
    return bundle().live_asset_bytes(asset.record.sha256, asset.record) == asset.bytes;
  }

  // Stages `payloads` against `declared`, by their digests.
  std::string staged(const std::vector<const Asset*>& declared,
                     const sync::InlineAssets& payloads) {
    // The map only points at the records, so the assets passed in must outlive the call.
    sync::DeclaredAssets map;
    for (const Asset* asset : declared) map.emplace(asset->record.sha256, &asset->record);
    return outcome(bundle().stage_live_blobs(map, payloads));
  }

  std::optional<Bundle> bundle_;
};

TEST_F(LiveAssets, StagingOneAssetsBytes) {
  const Asset image = png(2, 2);
  // The id belongs to another asset than the record, which is refused before the bytes are looked
  // at.
  EXPECT_EQ(
      outcome(bundle().stage_live_asset_bytes(pdf(10).record.sha256, image.record, image.bytes)),
      refused(Refusal::LiveAssetIdentity));
  // This image has the declared type and size but another colour, so the digest alone gives it
  // away.
  EXPECT_EQ(outcome(bundle().stage_live_asset_bytes(image.record.sha256, image.record,
                                                    testing::solid_png(2, 2, {.g = 9}))),
            refused(Refusal::LiveAssetMismatch));
  // The two refusals above must not have stored anything.
  EXPECT_FALSE(holds(image));
  EXPECT_EQ(
      outcome(bundle().stage_live_asset_bytes(image.record.sha256, image.record, image.bytes)),
      "ok");
  EXPECT_TRUE(holds(image));

  // The limit of 32 MiB is inclusive: 33,554,432 bytes are staged, and one byte more is refused as
  // an identity error, although the record describes those bytes correctly.
  const Asset largest = pdf(33'554'432);
  EXPECT_EQ(outcome(bundle().stage_live_asset_bytes(largest.record.sha256, largest.record,
                                                    largest.bytes)),
            "ok");
  const Asset over = pdf(33'554'433);
  EXPECT_EQ(outcome(bundle().stage_live_asset_bytes(over.record.sha256, over.record, over.bytes)),
            refused(Refusal::LiveAssetIdentity));
}

TEST_F(LiveAssets, PayloadRefusals) {
  const Asset a = png(1, 1);
  const Asset b = png(2, 1);
  // A record with the digest of one image and the other fields of another, for the case where the
  // id and the record disagree.
  ProjectAsset elsewhere = b.record;
  elsewhere.sha256 = a.record.sha256;
  std::string unpadded = base64(a.bytes);
  while (unpadded.back() == '=') unpadded.pop_back();
  // If the encoding needed no padding, stripping it would change nothing and the case below would
  // prove nothing.
  ASSERT_NE(unpadded.size(), base64(a.bytes).size());

  EXPECT_EQ(staged({&a}, {{b.record.sha256, base64(b.bytes)}}),
            refused(Refusal::LiveAssetUnreferenced));
  EXPECT_EQ(staged({&a}, {{a.record.sha256, unpadded}}), refused(Refusal::LiveAssetEncoding));
  // A trailing line break is refused too; the decoder does not skip white space.
  EXPECT_EQ(staged({&a}, {{a.record.sha256, base64(a.bytes) + "\n"}}),
            refused(Refusal::LiveAssetEncoding));
  // Valid Base64 of a good image, but not of the one declared under this id.
  EXPECT_EQ(staged({&a}, {{a.record.sha256, base64(b.bytes)}}),
            refused(Refusal::LiveAssetMismatch));
  {
    // Declared under an id whose record names another digest.
    sync::DeclaredAssets map{{b.record.sha256, &elsewhere}};
    EXPECT_EQ(outcome(bundle().stage_live_blobs(map, {{b.record.sha256, base64(b.bytes)}})),
              refused(Refusal::LiveAssetIdentity));
  }
  EXPECT_EQ(staged({&a}, {{a.record.sha256, ""}}), refused(Refusal::AssetFormat));
  // After all these refusals neither image is held, including the one whose bytes arrived under
  // the wrong id.
  EXPECT_FALSE(holds(a));
  EXPECT_FALSE(holds(b));
}

// Follows one bundle through several calls, so the later ones depend on what the earlier ones
// stored.
TEST_F(LiveAssets, DeclaredAssetsMustBeHeldOrSupplied) {
  const Asset a = png(1, 1);
  const Asset b = png(2, 1);
  // With nothing declared and nothing supplied, there is nothing to refuse.
  EXPECT_EQ(staged({}, {}), "ok");
  EXPECT_EQ(staged({&a}, {}), to_string(Error::Missing{"Asset content", a.record.sha256}));
  EXPECT_EQ(staged({&a, &b}, {{a.record.sha256, base64(a.bytes)}}),
            to_string(Error::Missing{"Asset content", b.record.sha256}));
  // The call before this failed because the second asset was missing, yet the first one had been
  // stored by then and stays.
  EXPECT_TRUE(holds(a));
  // Content staged by an earlier call counts.
  EXPECT_EQ(staged({&a, &b}, {{b.record.sha256, base64(b.bytes)}}), "ok");
}

// Staging is not all or nothing: payloads are stored one by one in the order of their ids, and a
// failure stops there without taking back the earlier ones.
TEST_F(LiveAssets, AFailingPayloadKeepsThoseBeforeIt) {
  std::vector<Asset> five;
  for (std::uint8_t shade = 0; shade < 5; ++shade) five.push_back(png(1, 1, shade));
  // Sorted by digest to match the order in which staging walks the payloads. Without this, the
  // positions checked at the end would not tell which payload came before the bad one.
  std::sort(five.begin(), five.end(),
            [](const Asset& x, const Asset& y) { return x.record.sha256 < y.record.sha256; });
  std::vector<const Asset*> declared;
  sync::InlineAssets payloads;
  for (const Asset& asset : five) {
    declared.push_back(&asset);
    payloads.emplace(asset.record.sha256, base64(asset.bytes));
  }
  // The text has a valid length but characters outside the Base64 alphabet, so the third payload
  // fails in decoding.
  payloads[five[2].record.sha256] = "@@@@";
  EXPECT_EQ(staged(declared, payloads), refused(Refusal::LiveAssetEncoding));
  EXPECT_TRUE(holds(five[0]));
  EXPECT_TRUE(holds(five[1]));
  EXPECT_FALSE(holds(five[2]));
  // The fourth payload is good in itself, but staging never got to it.
  EXPECT_FALSE(holds(five[3]));
}

// The limits at their values: 50,331,648 characters in one call, 44,739,244 in one payload (the
// Base64 length of 32 MiB).
TEST_F(LiveAssets, PayloadLimits) {
  const Asset largest = pdf(33'554'432, 'a');  // 44,739,244 characters
  // 4,194,303 bytes are 1,398,101 groups of three, so this text has no padding and fills the
  // budget exactly.
  const Asset rest = pdf(4'194'303, 'b');      // 5,592,404 characters: 50,331,648 together
  const std::string large_text = base64(largest.bytes);
  ASSERT_EQ(large_text.size(), 44'739'244U);
  ASSERT_EQ(large_text.size() + base64(rest.bytes).size(), 50'331'648U);
  const Asset tiny = png(1, 1);
  // Ids sort "0…" < "f…" < "g…", so the payload over the budget comes last.
  const std::string last = std::string(64, 'f') + "z";
  // The record needs no more than an id, because the budget check comes before the record is
  // compared with anything.
  const ProjectAsset last_record{.sha256 = last};

  {
    sync::DeclaredAssets map{{largest.record.sha256, &largest.record},
                             {rest.record.sha256, &rest.record},
                             {last, &last_record}};
    sync::InlineAssets payloads{
        {largest.record.sha256, large_text}, {rest.record.sha256, base64(rest.bytes)}, {last, "A"}};
    ASSERT_LT(largest.record.sha256, last);
    ASSERT_LT(rest.record.sha256, last);
    // One character more than the budget, refused before it is decoded.
    EXPECT_EQ(outcome(bundle().stage_live_blobs(map, payloads)),
              refused(Refusal::LivePayloadTooLarge));
    // Without the extra character the two payloads use up the whole budget and are accepted. They
    // were also staged before the refusal above, and staging them again does no harm.
    payloads.erase(last);
    map.erase(last);
    EXPECT_EQ(outcome(bundle().stage_live_blobs(map, payloads)), "ok");
  }
  {
    // One character past a payload's limit, within the budget.
    sync::DeclaredAssets map{{tiny.record.sha256, &tiny.record}};
    // 44,739,245 characters fit into the budget of 50,331,648, so it is the limit for one payload
    // that refuses them.
    EXPECT_EQ(outcome(bundle().stage_live_blobs(
                  map, {{tiny.record.sha256, std::string(44'739'245, 'A')}})),
              refused(Refusal::LiveAssetIdentity));
  }
}

// Baselines restored into new in-memory bundles, with their assets.
class FromBaseline : public ::testing::Test {
 protected:
  // Takes the snapshot of an empty project and adds two asset records to it. No content is stored
  // here, so the restored bundles can only get it from the payloads or blobs.
  FromBaseline() : image_(png(4, 3)), other_(png(5, 3)) {
    auto made = Bundle::create_in_memory("p1", "Film");
    if (!made) std::abort();
    auto snapshot = made->project_snapshot();
    if (!snapshot) std::abort();
    snapshot_ = std::move(*snapshot);
    for (const Asset* asset : {&image_, &other_}) {
      snapshot_.assets.emplace_back(asset->record.sha256, asset->record);
    }
    // The store keeps assets by id.
    std::sort(snapshot_.assets.begin(), snapshot_.assets.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
  }

  std::map<std::string, Bytes> blobs() const {
    return {{image_.record.sha256, image_.bytes}, {other_.record.sha256, other_.bytes}};
  }

  // On success the new bundle must give back the same snapshot and the content of each asset in
  // it. On failure these checks are skipped and only the outcome text is returned.
  std::string restored(Result<Bundle> made) {
    if (made) {
      EXPECT_EQ(made->project_snapshot(), snapshot_);
      const auto bytes = blobs();
      for (const auto& [id, asset] : snapshot_.assets) {
        EXPECT_EQ(made->live_asset_bytes(id, asset), bytes.at(id));
      }
    }
    return outcome(made);
  }

  Asset image_;
  Asset other_;
  ProjectSnapshot snapshot_;
};

TEST_F(FromBaseline, FromBase64Payloads) {
  sync::Bootstrap bootstrap{.snapshot = snapshot_, .assets = {}};
  for (const auto& [id, bytes] : blobs()) bootstrap.assets.emplace(id, base64(bytes));
  EXPECT_EQ(restored(Bundle::from_live_bootstrap(bootstrap)), "ok");

  // Both the payloads and the snapshot's assets are sorted by id, so the payload erased here
  // belongs to the first asset, the one named in the expected message.
  bootstrap.assets.erase(bootstrap.assets.begin());
  EXPECT_EQ(restored(Bundle::from_live_bootstrap(bootstrap)),
            to_string(Error::Missing{"Asset content", snapshot_.assets[0].first}));

  sync::Bootstrap bare{.snapshot = snapshot_, .assets = {}};
  bare.snapshot.assets.clear();
  // The expected snapshot is emptied as well, because the helper compares the restored bundle with
  // it.
  snapshot_.assets.clear();
  EXPECT_EQ(restored(Bundle::from_live_bootstrap(bare)), "ok");
}

TEST_F(FromBaseline, FromDownloadedBlobs) {
  EXPECT_EQ(restored(Bundle::from_live_bootstrap_blobs(snapshot_, blobs())), "ok");

  auto short_one = blobs();
  // A missing blob has a refusal of its own here, unlike a missing payload in the Base64 route,
  // which names the asset.
  short_one.erase(image_.record.sha256);
  EXPECT_EQ(restored(Bundle::from_live_bootstrap_blobs(snapshot_, short_one)),
            refused(Refusal::LiveBaselineAssetMissing));

  auto extra = blobs();
  const Asset unlisted = png(1, 1);
  // A blob that the snapshot does not list is refused, even though its bytes match its id.
  extra.emplace(unlisted.record.sha256, unlisted.bytes);
  EXPECT_EQ(restored(Bundle::from_live_bootstrap_blobs(snapshot_, extra)),
            refused(Refusal::LiveAssetUnreferenced));

  auto damaged = blobs();
  // A good image under the id of the other one: the format passes and the comparison with the
  // record fails.
  damaged[other_.record.sha256] = image_.bytes;
  EXPECT_EQ(restored(Bundle::from_live_bootstrap_blobs(snapshot_, damaged)),
            refused(Refusal::LiveAssetMismatch));

  // The blobs are complete, so the blank title of the project is the only thing left to refuse.
  ProjectSnapshot blank = snapshot_;
  blank.project.title = " ";
  EXPECT_EQ(outcome(Bundle::from_live_bootstrap_blobs(blank, blobs())),
            to_string(Error::BlankTitle{}));
}

}  // namespace
}  // namespace kelvo::store::bundle
