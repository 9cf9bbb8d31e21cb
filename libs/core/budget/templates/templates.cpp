#include "core/budget/templates/templates.hpp"

#include "core/budget/groups/groups.hpp"

#include <string>

namespace kelvo {
namespace {

constexpr TemplateAccountRow aicp_accounts[] = {
    {"A", "Pre-production crew"},
    {"B", "Shooting crew"},
    {"C", "Prep and wrap costs"},
    {"D", "Locations"},
    {"E", "Props, wardrobe and animals"},
    {"F", "Studio expenses"},
    {"G", "Art department crew"},
    {"H", "Art department costs"},
    {"I", "Rental equipment"},
    {"J", "Media"},
    {"K", "Other production costs"},
    {"L", "Director fees"},
    {"M", "Talent"},
    {"FEE", "Production fee"},
    {"INS", "Insurance"},
};
constexpr TemplateAccountRow indie_accounts[] = {
    {"1000", "Above the line"},
    {"2000", "Production"},
    {"3000", "Post-production"},
    {"4000", "Other"},
};
constexpr TemplateAccountRow music_video_accounts[] = {
    {"100", "Prep"},
    {"200", "Crew and talent"},
    {"300", "Equipment and locations"},
    {"400", "Post-production"},
    {"500", "Insurance and contingency"},
};
constexpr TemplateAccountRow vertical_accounts[] = {
    {"1000", "Series development and prep"},
    {"2100", "Episode cast"},
    {"2200", "Episode crew"},
    {"2300", "Episode locations and equipment"},
    {"3100", "Episode editorial and sound"},
    {"3200", "Episode finishing and versions"},
    {"4100", "Series delivery and insurance"},
};

constexpr std::string_view shoot_days_variable = "SHOOT_DAYS";

// CONTINGENCY is read by the summary as basis points: 1000 is 10 %.
constexpr TemplateVariableRow common_variables[] = {
    {shoot_days_variable, 0}, {"PREP_DAYS", 200},    {"WRAP_DAYS", 100},
    {"OT_MULT", 150},         {"CONTINGENCY", 1000},
};
constexpr TemplateVariableRow vertical_variables[] = {
    {shoot_days_variable, 0}, {"PREP_DAYS", 200},    {"WRAP_DAYS", 100},
    {"OT_MULT", 150},         {"CONTINGENCY", 1000}, {"EPISODES", 6000},
};

constexpr TemplateFringeRow fringes[] = {
    {"fica", "FICA"},
    {"medicare", "Medicare"},
    {"fui", "FUI"},
    {"sui", "SUI"},
    {"workers-comp", "Workers\u2019 compensation"},
    {"payroll", "Payroll handling"},
    {"sag-ph", "SAG-AFTRA pension and health"},
    {"iatse-ph", "IATSE pension and health"},
};

template <class Edit, class Record>
void remove_all(const BudgetMap<Record>& map, std::vector<BudgetEdit>& out) {
  for (const auto& entry : map) {
    Edit removal;
    removal.id = entry.first;
    out.emplace_back(std::move(removal));
  }
}

}  // namespace

std::span<const TemplateAccountRow> template_account_rows(BudgetTemplate layout) {
  switch (layout) {
    case BudgetTemplate::AicpCommercial:
      return aicp_accounts;
    case BudgetTemplate::IndieNarrative:
      return indie_accounts;
    case BudgetTemplate::MusicVideoOrShort:
      return music_video_accounts;
    case BudgetTemplate::VerticalMicrodrama:
      return vertical_accounts;
  }
  return {};
}

std::span<const TemplateVariableRow> template_variable_rows(BudgetTemplate layout) {
  if (layout == BudgetTemplate::VerticalMicrodrama) return vertical_variables;
  return common_variables;
}

std::span<const TemplateFringeRow> template_fringe_rows() { return fringes; }

std::vector<BudgetEdit> template_edits(BudgetTemplate layout, std::uint32_t shoot_days) {
  std::vector<BudgetEdit> out;
  out.emplace_back(budget_edit::Template{.value = layout});
  std::uint32_t position = 0;
  for (const TemplateGroupRow& row : template_group_rows(layout)) {
    budget_edit::Group edit;
    edit.id = std::string(row.id);
    edit.value = BudgetGroup{.name = std::string(row.name), .position = position++};
    out.emplace_back(std::move(edit));
  }
  for (const TemplateAccountRow& row : template_account_rows(layout)) {
    budget_edit::Account edit;
    edit.id = std::string(row.code);
    const auto group = group_for(layout, row.code);
    edit.value =
        BudgetAccount{.code = std::string(row.code),
                      .name = std::string(row.name),
                      .fringe_ids = {},
                      .group_id = group ? std::optional(std::string(*group)) : std::nullopt};
    out.emplace_back(std::move(edit));
  }
  for (const TemplateVariableRow& row : template_variable_rows(layout)) {
    budget_edit::Variable edit;
    edit.id = std::string(row.name);
    const bool follows_schedule = row.name == shoot_days_variable;
    edit.value = BudgetVariable{
        .name = std::string(row.name),
        .hundredths = follows_schedule ? days_in_hundredths(shoot_days) : row.hundredths};
    out.emplace_back(std::move(edit));
  }
  for (const TemplateFringeRow& row : fringes) {
    budget_edit::Fringe edit;
    edit.id = std::string(row.id);
    edit.value = BudgetFringe{.name = std::string(row.name), .basis_points = 0};
    out.emplace_back(std::move(edit));
  }
  return out;
}

std::vector<BudgetEdit> replace_template_edits(const Budget& current, BudgetTemplate layout) {
  // Records that refer to others go first, so no step leaves a dangling
  // reference behind a record still to be removed.
  std::vector<BudgetEdit> out;
  remove_all<budget_edit::Payment>(current.payments, out);
  remove_all<budget_edit::PurchaseOrder>(current.purchase_orders, out);
  remove_all<budget_edit::Line>(current.lines, out);
  remove_all<budget_edit::Account>(current.accounts, out);
  remove_all<budget_edit::Group>(current.groups, out);
  remove_all<budget_edit::Fringe>(current.fringes, out);
  remove_all<budget_edit::Variable>(current.variables, out);
  out.emplace_back(budget_edit::Template{});
  auto laid = template_edits(layout, 0);
  out.insert(out.end(), std::make_move_iterator(laid.begin()), std::make_move_iterator(laid.end()));
  return out;
}

}  // namespace kelvo
