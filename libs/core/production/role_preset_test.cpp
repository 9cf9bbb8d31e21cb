#include "core/production/role_preset.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kelvo {
namespace {

TEST(RolePresetForContact, MatchesWholeTrimmedAsciiFoldedKeywords) {
  struct Case {
    std::string_view dept, role;
    RolePreset preset;
  };
  const Case cases[] = {
      {"  Production  ", "Line Producer", RolePreset::ProducerUpm},
      {"PRODUCTION", "UPM", RolePreset::ProducerUpm},
      {"\u00A0production\u2003", "\tunit production manager\n", RolePreset::ProducerUpm},
      {"Production", "Executive Producer", RolePreset::CrewDayScoped},
      {"Production", "", RolePreset::CrewDayScoped},
      {"Production", " \u3000 ", RolePreset::CrewDayScoped},
      {"AD", "1st AD", RolePreset::AdDeptHead},
      {"Assistant Directors", "Assistant Director", RolePreset::AdDeptHead},
      {"Direction / AD", "Second Assistant Director", RolePreset::AdDeptHead},
      {"direction/ad", "2nd ad", RolePreset::AdDeptHead},
      {"AD", "Department Head", RolePreset::AdDeptHead},
      {"Assistant Director", "1st AD", RolePreset::CrewDayScoped},  // singular is no department
      {"Direction /AD", "AD", RolePreset::CrewDayScoped},           // spacing must match
      {"Direction  /  AD", "AD", RolePreset::CrewDayScoped},        // inner spaces never collapse
      {"AD", "1st  AD", RolePreset::CrewDayScoped},
      {"Camera", "Department Head", RolePreset::CrewDayScoped},
      {"Cast", "", RolePreset::CastAgentIsolated},
      {"Talent Agent", "Anything", RolePreset::CastAgentIsolated},
      {"cast agent", "Producer", RolePreset::CastAgentIsolated},
      {"Talent", "", RolePreset::CrewDayScoped},
      {"Client / Agency", "", RolePreset::ClientAgencyReadOnly},
      {"agency", "Producer", RolePreset::ClientAgencyReadOnly},
      {"Client/Agency", "x", RolePreset::ClientAgencyReadOnly},
      {"Client/ Agency", "", RolePreset::CrewDayScoped},
      {"", "Producer", RolePreset::CrewDayScoped},
      {"   ", "AD", RolePreset::CrewDayScoped},
      {"\u2028", "Producer", RolePreset::CrewDayScoped},
      {"CAST\u0130", "", RolePreset::CrewDayScoped},  // no folding outside ASCII
      {"Prod\u00DCction", "UPM", RolePreset::CrewDayScoped},
      {"Cast\u200B", "", RolePreset::CrewDayScoped},  // zero width space is not trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(for_contact(c.dept, c.role), c.preset)
        << "dept \"" << c.dept << "\", role \"" << c.role << "\"";
  }
}

TEST(RolePresetJson, ReadsTheFiveExactNames) {
  struct Case {
    std::string_view text;
    std::string_view outcome;  // written text, or the refusal
  };
  const Case cases[] = {
      {R"("producer_upm")", R"("producer_upm")"},
      {R"("client_agency_readonly")", R"("client_agency_readonly")"},
      {R"({"ad_dept_head":null})", R"("ad_dept_head")"},
      {R"("Producer_UPM")",
       "unknown variant `Producer_UPM`, expected one of `producer_upm`, `ad_dept_head`, "
       "`crew_day_scoped`, `cast_agent_isolated`, `client_agency_readonly` at line 1 column 14"},
      {R"("client_agency_read_only")",
       "unknown variant `client_agency_read_only`, expected one of `producer_upm`, `ad_dept_head`, "
       "`crew_day_scoped`, `cast_agent_isolated`, `client_agency_readonly` at line 1 column 25"},
  };
  for (const Case& c : cases) {
    const auto read = json::from_text<RolePreset>(c.text);
    EXPECT_EQ(read ? json::to_text(*read) : to_string(read.error()), c.outcome) << c.text;
  }
  EXPECT_EQ(json::testing::value_error<RolePreset>("3"),
            "invalid type: integer `3`, expected string or map");
}

}  // namespace
}  // namespace kelvo
