/*
 * Tests Bundle::receipt_assets on a bundle with two registered PDF files. One test covers the
 * successful result, with its order, its merging of shared ids and the empty budget; the other
 * covers an id without a record and a record without its file. The fixture registers the files
 * first, because the ids the payments refer to come from that registration.
 */
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using executor::HistorySource;
using testing::TempDir;

Bytes pdf_bytes(std::string_view text) {
  const std::string whole = "%PDF-1.4\n" + std::string(text);
  return Bytes(whole.begin(), whole.end());
}

Payment paid_with(std::vector<std::string> receipts) {
  return Payment{.line_id = "l1", .amount_cents = 100, .receipt_asset_ids = std::move(receipts)};
}

class Receipts : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = Bundle::create(folder, "p1", "Film");
    ASSERT_TRUE(created) << to_string(created.error());
    bundle.emplace(std::move(*created));
    invoice_id = stored("Invoice #3.pdf", invoice);
    fuel_id = stored("fuel.pdf", fuel);
  }

  // Uses EXPECT_TRUE because a fatal ASSERT needs a function returning void; after a failure the
  // id is empty.
  std::string stored(std::string_view name, const Bytes& bytes) {
    auto registered = bundle->register_asset_bytes(name, bytes, HistorySource::Ui, false);
    EXPECT_TRUE(registered) << to_string(registered.error());
    return registered ? registered->first : std::string();
  }

  // Declared before `folder`, which is built from it, and before `bundle`, so that the bundle is
  // destroyed before the temporary folder.
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  std::optional<Bundle> bundle;
  const Bytes invoice = pdf_bytes("invoice");
  const Bytes fuel = pdf_bytes("fuel");
  std::string invoice_id;
  std::string fuel_id;
};

TEST_F(Receipts, OnePerDistinctIdInAscendingOrderWithItsRecordedNameAndBytes) {
  Budget budget;
  budget.payments["p1"] = paid_with({invoice_id, fuel_id});
  budget.payments["p2"] = paid_with({fuel_id});  // shared receipts are read once
  budget.payments["p3"] = paid_with({});
  const auto receipts = bundle->receipt_assets(budget);
  ASSERT_TRUE(receipts) << to_string(receipts.error());
  std::vector<ReceiptAsset> expected{
      {.asset_id = invoice_id, .filename = "Invoice #3.pdf", .bytes = invoice},
      {.asset_id = fuel_id, .filename = "fuel.pdf", .bytes = fuel},
  };
  // The ids come from the registration, so the test sorts its expectation by them and assumes no
  // order of the two files.
  if (fuel_id < invoice_id) std::swap(expected[0], expected[1]);
  EXPECT_EQ(*receipts, expected);

  // No payments is a success with an empty list, not an error.
  const auto none = bundle->receipt_assets(Budget{});
  ASSERT_TRUE(none) << to_string(none.error());
  EXPECT_TRUE(none->empty());
}

TEST_F(Receipts, TheFirstUnreadableReceiptEndsTheCall) {
  Budget unknown;
  unknown.payments["p1"] = paid_with({invoice_id, "0000"});  // "0000" sorts first
  const auto missing = bundle->receipt_assets(unknown);
  ASSERT_FALSE(missing);
  EXPECT_EQ(to_string(missing.error()), "Receipt asset 0000 could not be found.");

  // The record is there but its file is gone: the read's own error passes.
  fs::remove(folder / "assets" / invoice_id);
  Budget gone;
  gone.payments["p1"] = paid_with({invoice_id});
  const auto unreadable = bundle->receipt_assets(gone);
  ASSERT_FALSE(unreadable);
  // Reading the asset directly gives the error to compare with, so the test does not depend on its
  // wording.
  const auto read = bundle->read_asset(invoice_id);
  ASSERT_FALSE(read);
  EXPECT_EQ(unreadable.error(), read.error());
}

}  // namespace
}  // namespace kelvo::store::bundle
