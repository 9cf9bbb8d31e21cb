/*
 * Tests the company header commands through TestApp::invoke, so their JSON arguments and replies
 * are covered along with what is stored. The fixture keeps sample files in a temporary folder, and
 * the default header lives in company-settings under the app's data folder, which some tests
 * inspect or damage directly. Printing is checked by calling the print functions on the same
 * preferences, with a logo reader that fails the test where no logo may be read, and once by
 * extracting the text of an exported PDF.
 */
#include "desktop/preference_commands/company_header.hpp"

#include "core/json/json.hpp"
#include "desktop/preferences/company/header.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/images.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>

namespace kelvo::desktop::preferences::company {
namespace {

namespace fs = std::filesystem;
using desktop::testing::TestApp;

// The doubled braces are fmt's form of literal ones, and json::to_text adds the quotes and
// escapes, so /tmp/a.png gives {"path":"/tmp/a.png"}.
std::string path_args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}
// An empty optional is written as {"header":null}, which is how a test clears the header.
std::string header_args(const std::optional<CompanyHeader>& header) {
  return fmt::format(R"({{"header":{}}})", json::to_text(header));
}
Reply failed(std::string_view sentence) {
  return failure_reply(ErrorForm::Message, std::string(sentence));
}
// Also what a getter answers when there is no header, since an absent optional is written as null.
const Reply done{.ok = true, .json = "null"};

// Each byte gives two lowercase digits with a leading zero where needed, so 10 becomes 0a and the
// 32 bytes of the digest give 64 characters.
std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  std::string hex;
  for (const unsigned char b : digest) hex += fmt::format("{:02x}", b);
  return hex;
}

class CompanyHeaderTest : public ::testing::Test {
 protected:
  fs::path settings_folder() const { return app.data_folder() / "company-settings"; }
  // The bytes are passed with their size, so zero bytes inside the image data do not cut the file
  // short.
  fs::path image(std::string_view name, const store::Bytes& bytes) const {
    const fs::path file = dir.path() / name;
    desktop::testing::write(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return file;
  }
  fs::path png() const {
    return image("logo.png", store::testing::solid_png(4, 2, {10, 20, 30, 255}));
  }
  // A readable file that is not an image, so its refusal is about the type and not about a missing
  // file.
  fs::path pdf_file() const {
    const fs::path file = dir.path() / "logo.pdf";
    desktop::testing::write(file, "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n");
    return file;
  }
  // Uses EXPECT because gtest's fatal assertions cannot be used in a function that returns a
  // value; a failed import is recorded and the test goes on.
  std::string import_logo(const fs::path& file) {
    const Reply reply = app.invoke("import_company_header_logo", path_args(file));
    EXPECT_TRUE(reply.ok) << reply.json;
    return json::from_text<std::string>(reply.json).value_or("");
  }
  Reply default_header() { return app.invoke("get_default_company_header"); }

  // Declared before app, so it is constructed first and destroyed last.
  store::testing::TempDir dir;
  TestApp app;
};

TEST_F(CompanyHeaderTest, TheDefaultHeaderStartsAbsentAndTheBundleOnlyOnAWrite) {
  EXPECT_EQ(default_header(), done);
  EXPECT_FALSE(fs::exists(settings_folder())) << "reading creates nothing";
  // Undo opens the bundle for writing, so the folder appears here although there is nothing to
  // take back.
  EXPECT_EQ(app.invoke("undo_default_company_header_change"), done);
  EXPECT_TRUE(fs::is_directory(settings_folder()));
  // Clearing stores an explicit null under company_header and does not drop the key; the end of
  // the test reads it straight from the bundle.
  EXPECT_EQ(app.invoke("set_default_company_header", header_args(std::nullopt)), done);
  EXPECT_EQ(default_header(), done);
  auto bundle = store::bundle::Bundle::open(settings_folder());
  ASSERT_TRUE(bundle);
  const auto snapshot = bundle->project_snapshot();
  EXPECT_EQ(snapshot->project.title, "Company settings");
  const json::Value* stored = snapshot->project.settings.find("company_header");
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->is_null());
}

TEST_F(CompanyHeaderTest, EachDefaultChangeIsOneUndoableStep) {
  const CompanyHeader first{.name = "Hollow Films", .tagline = "Since 1999"};
  const CompanyHeader second{.name = "Hollow Pictures"};
  ASSERT_EQ(app.invoke("set_default_company_header", header_args(first)), done);
  ASSERT_EQ(app.invoke("set_default_company_header", header_args(second)), done);
  // The equal header is sent again on purpose. The steps are now first, second, second, so one
  // undo still shows second and only the next one shows first.
  ASSERT_EQ(app.invoke("set_default_company_header", header_args(second)), done);
  const std::string second_json = json::to_text(second);
  EXPECT_EQ(default_header(), (Reply{.ok = true, .json = second_json}));
  ASSERT_EQ(app.invoke("undo_default_company_header_change"), done);
  EXPECT_EQ(default_header(), (Reply{.ok = true, .json = second_json}))
      << "setting the same header twice is two steps";
  ASSERT_EQ(app.invoke("undo_default_company_header_change"), done);
  EXPECT_EQ(default_header(), (Reply{.ok = true, .json = json::to_text(first)}));
}

TEST_F(CompanyHeaderTest, HeadersAreCheckedBeforeAnythingIsStored) {
  // A limit counted in bytes would already refuse this name. The second case adds one more letter
  // and so reaches 101 characters.
  std::string letters;  // 100 characters, 200 bytes
  for (int i = 0; i < 100; ++i) letters += "é";
  const std::string one_line =
      "Invalid command: Use one line for each header field with up to 100 characters in the name "
      "and 160 in the tagline.";
  struct Case {
    CompanyHeader header;
    std::string_view error;  // empty: accepted
  };
  // The tagline case is far below 160 characters and fails for its line break alone. An empty logo
  // id is still a logo id, so it is refused like an unknown one and not taken as no logo.
  const Case cases[] = {
      {{.name = letters}, ""},
      {{.name = letters + "é"}, one_line},
      {{.name = "Hollow", .tagline = "two\nlines"}, one_line},
      {{.name = "Hollow", .logo_asset_id = ""},
       "Invalid command: Choose an imported company logo image."},
      {{.name = "Hollow", .logo_asset_id = "unknown"},
       "Invalid command: Choose an imported company logo image."},
  };
  for (const Case& c : cases) {
    const Reply reply = app.invoke("set_default_company_header", header_args(c.header));
    EXPECT_EQ(reply, c.error.empty() ? done : failed(c.error))
        << c.header.name << " / " << c.header.tagline;
  }
}

TEST_F(CompanyHeaderTest, LogoImportTakesImagesOnlyAndIsOneUndoableStep) {
  EXPECT_EQ(app.invoke("import_company_header_logo", R"({"path":"logo.png"})"),
            failed("Choose an absolute file or project path."));
  EXPECT_FALSE(fs::exists(settings_folder()));
  // This path is absolute and passes the path check, so the refusal comes from the import itself.
  EXPECT_EQ(app.invoke("import_company_header_logo", path_args(pdf_file())),
            failed("Invalid command: Choose an image for the company logo."));
  const fs::path file = png();
  const std::string id = import_logo(file);
  // The asset id is the SHA-256 of the file's contents, so it depends on the bytes and not on the
  // file's name.
  EXPECT_EQ(id, sha256_hex(desktop::testing::contents(file)));
  EXPECT_EQ(import_logo(file), id) << "the same bytes again";
  const CompanyHeader header{.name = "Hollow", .logo_asset_id = id};
  ASSERT_EQ(app.invoke("set_default_company_header", header_args(header)), done);
  const auto printed = default_print_header(*app.preferences);
  ASSERT_TRUE(printed && *printed) << (printed ? "none" : printed.error());
  EXPECT_EQ((*printed)->header, header);
  ASSERT_TRUE((*printed)->logo);
  EXPECT_EQ((*printed)->logo->media_type, "image/png");

  // Two undos are enough although the import ran twice: the repeated import added no step. The
  // first takes back the header, the second the asset.
  ASSERT_EQ(app.invoke("undo_default_company_header_change"), done);
  ASSERT_EQ(app.invoke("undo_default_company_header_change"), done) << "removes the imported asset";
  // The header accepted above is refused now, which shows that the asset is really gone.
  EXPECT_EQ(app.invoke("set_default_company_header", header_args(header)),
            failed("Invalid command: Choose an imported company logo image."));
}

TEST_F(CompanyHeaderTest, AProjectHeaderIsAnEditOfTheProjectAndWinsWhenPrinting) {
  const CompanyHeader fallback{.name = "Default Co"};
  ASSERT_EQ(app.invoke("set_default_company_header", header_args(fallback)), done);
  // Passed as the logo reader. No header printed in this test names a logo, so a call is a
  // failure; the returned error only satisfies the return type.
  const auto none = [](std::string_view) -> std::expected<pdf::Bytes, std::string> {
    ADD_FAILURE() << "no logo to read";
    return std::unexpected("unused");
  };
  {
    // The lock is a temporary that ends with this statement, so the commands invoked later can
    // lock the session themselves.
    auto snapshot = app.app().lock_session()->snapshot();
    const auto printed = print_header(*snapshot, *app.preferences, none);
    ASSERT_TRUE(printed && *printed);
    EXPECT_EQ((*printed)->header, fallback) << "a project without a header prints the default";
  }
  EXPECT_EQ(app.invoke("get_company_header"), done);
  const CompanyHeader own{.name = "Own Co", .tagline = "Nights"};
  // Drops what was recorded so far, so the two events counted below come from this one command.
  app.events.clear();
  EXPECT_EQ(app.invoke("set_company_header", header_args(own)),
            (Reply{.ok = true, .json = R"(["ProjectChanged"])"}));
  const auto emitted = app.events.emitted();
  ASSERT_EQ(emitted.size(), 2u);
  // The depth of 1 counts the project edit alone: the default header set at the start belongs to
  // the history of company-settings.
  EXPECT_EQ(emitted[0].payload, R"({"undo_depth":1,"redo_depth":0})");
  EXPECT_EQ(emitted[1],
            (testing::RecordingEvents::Emitted{"project-events", R"(["ProjectChanged"])"}));
  EXPECT_EQ(app.invoke("get_company_header"), (Reply{.ok = true, .json = json::to_text(own)}));
  auto snapshot = app.app().lock_session()->snapshot();
  const auto printed = print_header(*snapshot, *app.preferences, none);
  ASSERT_TRUE(printed && *printed);
  EXPECT_EQ((*printed)->header, own);
  EXPECT_FALSE((*printed)->logo) << "never merged with the default";

  // The import succeeds, but only into company-settings. The project's own assets do not hold this
  // id, so its header cannot name it.
  const std::string default_logo = import_logo(png());
  EXPECT_EQ(app.invoke("set_company_header",
                       header_args(CompanyHeader{.name = "Own", .logo_asset_id = default_logo})),
            failed("Invalid command: Choose an imported company logo image."))
      << "a logo of company-settings is not the project's";
}

TEST_F(CompanyHeaderTest, AnUnreadableDefaultLogoFailsThePrint) {
  const std::string id = import_logo(png());
  ASSERT_EQ(app.invoke("set_default_company_header",
                       header_args(CompanyHeader{.name = "Co", .logo_asset_id = id})),
            done);
  // Deletes the stored image files without going through the bundle, so the header still names its
  // logo and only reading the bytes can fail.
  for (const auto& entry : fs::recursive_directory_iterator(settings_folder() / "assets")) {
    if (entry.is_regular_file()) fs::remove(entry.path());
  }
  const auto printed = default_print_header(*app.preferences);
  ASSERT_FALSE(printed.has_value());
  EXPECT_TRUE(printed.error().starts_with("Could not read the company logo: ")) << printed.error();
}

TEST_F(CompanyHeaderTest, ExportedDocumentsPrintTheDefaultHeader) {
  ASSERT_EQ(app.invoke("set_default_company_header",
                       header_args(CompanyHeader{.name = "Hollow Default Films",
                                                 .logo_asset_id = import_logo(png())})),
            done);
  const fs::path target = dir.path() / "board.pdf";
  ASSERT_EQ(app.invoke("export_pdf", fmt::format(R"({{"report":"Stripboard","path":{}}})",
                                                 json::to_text(target.string()))),
            done);
  std::string text;
  // Needs pdftotext on the machine. The final dash sends the text to standard output, where the
  // pipe picks it up.
  FILE* pipe = ::popen(fmt::format("pdftotext '{}' -", target.string()).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 4096> buffer{};
  // fread returns 0 at the end of the output, which ends the loop. The buffer is not terminated,
  // so exactly n bytes are appended.
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    text.append(buffer.data(), n);
  // popen succeeds even when the shell cannot find the tool; that shows only here, as a nonzero
  // exit status.
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_NE(text.find("Hollow Default Films"), std::string::npos) << text;
}

TEST_F(CompanyHeaderTest, APdfAssetNamedAsLogoGivesNoLogoAndNoRead) {
  // Built by hand because the import command refuses a PDF. The id is known to this snapshot, so
  // the asset is turned down for its media type and not for being missing.
  ProjectSnapshot snapshot;
  snapshot.assets.emplace_back("pdf1", ProjectAsset{.sha256 = "pdf1", .mime = "application/pdf"});
  const auto none = [](std::string_view) -> std::expected<pdf::Bytes, std::string> {
    ADD_FAILURE() << "the reader is not called";
    return std::unexpected("unused");
  };
  EXPECT_EQ(logo(snapshot, CompanyHeader{.logo_asset_id = "pdf1"}, none), std::nullopt);
  EXPECT_EQ(logo(snapshot, CompanyHeader{}, none), std::nullopt);
  EXPECT_EQ(company_header_command(snapshot, CompanyHeader{.logo_asset_id = "pdf1"}).error(),
            "Choose an imported company logo image.");
}

}  // namespace
}  // namespace kelvo::desktop::preferences::company
