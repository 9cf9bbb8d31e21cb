/*
 * Runs the engine from view to PDF and checks the envelope's JSON, the printed result and the
 * errors. The tests that typeset successfully share small_report, and read the PDF back through
 * check_pdf or pdfimages where its content matters. The failing cases compare the error's kind and
 * text, since callers get failures as values.
 */
#include "pdf/engine/engine.hpp"

#include "pdf/dood/dood.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "store/testing/images.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace kelvo::pdf {
namespace {

// Serves as the revision of small_report and, by itself, as a view that lacks what dood.typ reads.
const reports::Revision blank{.label = {}, .color = "#ECE9E1"};

// Built anew on each call, so a test can change its copy without touching the others.
dood::DoodReport small_report() {
  return {.production = "Tide",
          .days = {{.day = 1, .date = "Monday, March 3, 2025", .short_date = "Mar 3"}},
          .rows = {{.id = "1",
                    .character = "MAYA",
                    .actor = {},
                    .codes = {"SWF"},
                    .work = 1,
                    .hold = 0,
                    .total = 1}},
          .revision = blank};
}

// No company at all is written as null, while a company with empty texts is still an object.
TEST(EnvelopeText, WritesFooterCompanyAndDataInOrder) {
  EXPECT_EQ(envelope_text(blank, {}),
            R"({"footer":"kelvo.app","company":null,"data":{"label":"","color":"#ECE9E1"}})");

  // The empty logo buffer shows that the envelope needs the file name alone.
  const PrintOptions logo_only{
      .company = PrintCompany{
          .name = {},
          .tagline = {},
          .logo = Logo{.file_name = "company-logo.png", .bytes = std::make_shared<const Bytes>()}}};
  EXPECT_EQ(envelope_text(blank, logo_only),
            R"({"footer":"kelvo.app","company":{"name":"","tagline":"","logo":"company-logo.png"},)"
            R"("data":{"label":"","color":"#ECE9E1"}})");
}

// The template kind and the view type are not tied together by the compiler, so a mismatch shows
// only when the template reads a missing key. The detail then starts with the template's name, as
// diagnostics_text writes it.
TEST(Compile, AViewWithoutTheMembersATemplateReadsFailsWithTheTemplateLine) {
  const auto pdf = compile(TemplateKind("dood.typ"), blank, {});
  ASSERT_FALSE(pdf);
  EXPECT_EQ(pdf.error().kind, PdfErrorKind::Render);
  EXPECT_TRUE(pdf.error().detail.starts_with("/dood.typ:")) << pdf.error().detail;
  EXPECT_NE(pdf.error().detail.find("does not contain key"), std::string::npos)
      << pdf.error().detail;
  EXPECT_EQ(pdf.error().detail.find(".kelvo-staging-"), std::string::npos) << pdf.error().detail;
}

// The bytes are compared whole, so a date or a random identifier in the PDF would fail here.
TEST(Compile, TheSameInputGivesTheSameBytesWithTheEmbeddedFontsOnly) {
  const auto first = dood::render_dood_with_options("dood.typ", small_report(), {});
  const auto second = dood::render_dood_with_options("dood.typ", small_report(), {});
  ASSERT_TRUE(first) << to_string(first.error());
  ASSERT_TRUE(second) << to_string(second.error());
  EXPECT_EQ(*first, *second);
  dood::DoodReport foreign_script = small_report();
  foreign_script.rows[0].character = "MAYA 東京 ∮";  // glyphs the embedded fonts lack
  const auto beyond = dood::render_dood_with_options("dood.typ", foreign_script, {});
  // Letters without a glyph must not make the compile fail.
  ASSERT_TRUE(beyond) << to_string(beyond.error());
  const auto checked = testing::check_pdf(*beyond, "engine-fonts");
  EXPECT_NE(checked.fonts.find("HankenGrotesk-SemiBold"), std::string::npos) << checked.fonts;
  EXPECT_NE(checked.fonts.find("HankenGrotesk-Regular"), std::string::npos) << checked.fonts;
  // A fallback to fonts from outside the embedded set would show as one of these families.
  for (const std::string_view foreign : {"DejaVu", "Libertine", "NewCM", "Liberation"}) {
    EXPECT_EQ(checked.fonts.find(foreign), std::string::npos) << checked.fonts;
  }
}

TEST(Compile, SeveralCompilesAtOnceEachGetTheirOwnFolder) {
  constexpr int compiles = 6;
  // Filled with errors because a default expected holds an empty value, which would pass for
  // success if a thread never stored its result.
  std::vector<std::expected<Bytes, PdfError>> results(compiles,
                                                      std::unexpected(render_error("not run")));
  {
    // The inner scope joins the threads: jthread does so in its destructor, so the results are
    // read only after the last write. Each thread writes its own element and the vector is not
    // resized, hence no lock.
    std::vector<std::jthread> threads;
    for (int i = 0; i < compiles; ++i) {
      // `i` is captured by value, as the loop changes it while the threads run.
      threads.emplace_back([&results, i] {
        results[i] = dood::render_dood_with_options("dood.typ", small_report(), {});
      });
    }
  }
  for (int i = 0; i < compiles; ++i) {
    ASSERT_TRUE(results[i]) << i << ": " << to_string(results[i].error());
    EXPECT_EQ(*results[i], *results[0]) << i;
  }
}

TEST(Compile, ServesTheCompanyLogoAndPrintsTheCompanyLine) {
  // The size of 70 by 26 is what the picture list is searched for at the end of the test.
  const auto logo = std::make_shared<const Bytes>(
      store::testing::solid_png(70, 26, {.r = 200, .g = 30, .b = 30}));
  const PrintOptions options{
      .company = PrintCompany{.name = "Harbour Pictures",
                              .tagline = "Since 1999",
                              .logo = Logo{.file_name = "company-logo.png", .bytes = logo}}};
  const auto pdf = dood::render_dood_with_options("dood.typ", small_report(), options);
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "engine-company");
  EXPECT_NE(checked.text.find("Harbour Pictures · Since 1999"), std::string::npos) << checked.text;
  int status = 0;
  const store::testing::TempDir dir;
  const auto file = dir.path() / "logo.pdf";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // pdfimages opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(pdf->data()), static_cast<std::streamsize>(pdf->size()));
  const std::string images = testing::output_of("pdfimages -list " + testing::quoted(file), status);
  EXPECT_NE(images.find(" 70    26"), std::string::npos) << images;
}

// The names cover a step out of the folder, a subfolder, the input's own name, a template's name
// and a bare folder reference. "print.typ" is refused even though the compile uses dood.typ.
TEST(Compile, APictureNameThatIsNotAPlainFileNameIsRefused) {
  const auto bytes = std::make_shared<const Bytes>(store::testing::solid_png(1, 1, {}));
  for (const std::string name :
       {"../escape.png", "sub/picture.png", "input.json", "print.typ", ".."}) {
    const auto pdf = compile(TemplateKind("dood.typ"), small_report(), {}, {{name, bytes}});
    ASSERT_FALSE(pdf) << name;
    EXPECT_EQ(pdf.error().kind, PdfErrorKind::Data) << name;
    EXPECT_NE(pdf.error().detail.find("cannot be used as a document file name"), std::string::npos)
        << name;
  }
}

TEST(Compile, AMissingProgramIsReportedAsARenderError) {
  ::setenv("KELVO_TYPST", "/nonexistent/typst", 1);
  // The variable belongs to the whole process, so it is unset before the first assertion; a
  // failing ASSERT returns at once and would leave it set for later tests.
  const auto pdf = dood::render_dood_with_options("dood.typ", small_report(), {});
  ::unsetenv("KELVO_TYPST");
  ASSERT_FALSE(pdf);
  // The whole error is compared, so the program's path and the system's reason must both reach the
  // caller.
  EXPECT_EQ(
      pdf.error(),
      render_error(
          "could not start the typesetting engine /nonexistent/typst: No such file or directory"));
}

}  // namespace
}  // namespace kelvo::pdf
