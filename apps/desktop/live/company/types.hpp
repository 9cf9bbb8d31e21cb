// The records of a production company's administration on Live. Replies
// are read leniently: a key a record does not name is skipped and never
// reaches the interface; a missing or repeated key, a wrong JSON type or an
// integer outside its field's width fails the whole reply. Records are also
// read from the array of their fields in order; enumerations from their
// string or {"name": null}. Control sequence numbers travel as JSON
// integers, in full. Plain values: nothing here is stored; any thread.
#pragma once

#include "core/json/json.hpp"
#include "desktop/live/company_session.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::desktop::live::company {

// The "access" argument of every company command: never written back.
struct DesktopCompanyAccess {
  // Fills the first slot of every company endpoint, so it must pass checked_id.
  std::string company_id = {};
  // Sent as the bearer credential; it is the token of the session that start_session_at returns.
  std::string admin_token = {};
};

// Each pair joins an enumerator to its JSON name. The list is expanded twice, for the enum here
// and for its description below, so a new value is added in this one place.
#define KELVO_COMPANY_PLAN(X) X(Pooled, "pooled") X(JobCoded, "job_coded")
enum class DesktopCompanyPlan : std::uint8_t { KELVO_COMPANY_PLAN(KELVO_ENUMERATOR) };

// The first entry has the value zero and is also the default of the status fields below.
#define KELVO_COMPANY_STATUS(X) \
  X(Draft, "draft") X(Active, "active") X(Paused, "paused") X(Archived, "archived")
enum class DesktopCompanyStatus : std::uint8_t { KELVO_COMPANY_STATUS(KELVO_ENUMERATOR) };

// These are actions and not states: "pause" is what is asked for, "paused" is the status that
// comes back.
#define KELVO_COMPANY_LIFECYCLE(X) X(Pause, "pause") X(Resume, "resume") X(Archive, "archive")
enum class DesktopCompanyLifecycle : std::uint8_t { KELVO_COMPANY_LIFECYCLE(KELVO_ENUMERATOR) };

// What a new company is created with.
struct DesktopCompanyCreation {
  std::string name = {};
  // The plan is sent by its JSON name, for example "job_coded" for JobCoded.
  DesktopCompanyPlan plan = DesktopCompanyPlan::Pooled;
};

struct DesktopCompanyProject {
  std::string project_id = {};
  // The default serves only records built in code; a reply without this key fails to decode.
  DesktopCompanyStatus status = DesktopCompanyStatus::Draft;
  std::string job_number = {};
  // Empty when the service sends null, and written back to the interface as null with the key
  // kept.
  std::optional<std::string> po_number = {};
  std::string client_name = {};
  friend bool operator==(const DesktopCompanyProject&, const DesktopCompanyProject&) = default;
};

struct DesktopCompanyOverview {
  std::string company_id = {};
  bool owner = false;
  std::string name = {};
  DesktopCompanyPlan plan = DesktopCompanyPlan::Pooled;
  DesktopCompanyStatus status = DesktopCompanyStatus::Draft;
  // Kept in the order of the reply; nothing here sorts or merges projects.
  std::vector<DesktopCompanyProject> projects = {};
  friend bool operator==(const DesktopCompanyOverview&, const DesktopCompanyOverview&) = default;
};

struct DesktopCompanyControlReceipt {
  // A 64-bit integer because values may pass 2^53: 9007199254740993 could not be held exactly in a
  // double.
  std::int64_t control_seq = 0;
  // Empty when the reply holds null, as the tests show for administrator, recipient and undo
  // changes; lifecycle changes and admissions bring a status.
  std::optional<DesktopCompanyStatus> status = {};
  friend bool operator==(const DesktopCompanyControlReceipt&,
                         const DesktopCompanyControlReceipt&) = default;
};

struct DesktopCompanyOffboarding {
  std::int64_t control_seq = 0;
  // The actor id of the member who was offboarded, as in "m-7" for a request on offboard/m-7.
  std::string subject = {};
  std::int64_t occurred_at = 0;  // the service's unit, passed on as it came
  // Unsigned 32 bits: a count of 4294967296 or a negative one fails the whole reply and is not cut
  // down to fit.
  std::uint32_t editors = 0;
  std::uint32_t recipients = 0;
  bool administrator = false;
  friend bool operator==(const DesktopCompanyOffboarding&,
                         const DesktopCompanyOffboarding&) = default;
};

struct DesktopCompanyOffboardingPreflight {
  std::vector<std::string> unresolved_projects = {};  // the service's order, repeats kept
  friend bool operator==(const DesktopCompanyOffboardingPreflight&,
                         const DesktopCompanyOffboardingPreflight&) = default;
};

struct DesktopCompanySmsAllowance {
  // Not held to the limit below; a reply with more used than allowed is passed on as it is.
  std::uint32_t used = 0;
  std::uint32_t limit = 0;
  // This and the next field are 16 bits wide, so 65535 is the largest value read and 65536 fails
  // the reply.
  std::uint16_t topup_quantity = 0;
  std::uint16_t topup_cents = 0;
  friend bool operator==(const DesktopCompanySmsAllowance&,
                         const DesktopCompanySmsAllowance&) = default;
};

// One change of the company's administration, as the interface asks for it.
namespace change {
// Goes out without a body: the actor id is in the path, and the flag alone selects the method.
struct Administrator {
  std::string actor_id = {};
  // True sends PUT and false sends DELETE to the same target.
  bool enabled = false;
};
// The project id becomes part of the path, and the other three fields form the body.
struct Admit {
  std::string project_id = {};
  std::string job_number = {};
  // May be left out or null in the interface's change; the request then carries an explicit null.
  std::optional<std::string> po_number = {};
  std::string client_name = {};
};
struct ProjectLifecycle {
  std::string project_id = {};
  DesktopCompanyLifecycle action = DesktopCompanyLifecycle::Pause;
};
// Applies to the company as a whole. A project_id given beside the action is skipped like any
// unknown key, so the change still reaches every project's company and not one project.
struct CompanyLifecycle {
  DesktopCompanyLifecycle action = DesktopCompanyLifecycle::Pause;
};
// All three ids go into the path, where each must pass checked_id; the body only says
// {"confirmed":true}.
struct BindRecipient {
  std::string actor_id = {};
  std::string project_id = {};
  std::string recipient_id = {};
};
struct Offboard {
  std::string actor_id = {};
  // Chosen by the caller and sent in the body; offboarding_at later finds the record by it.
  std::string request_id = {};
  // Required even when empty. The map sorts by project id, so the body lists p-0 before p-2
  // whatever order the interface used.
  std::map<std::string, std::string> recipient_ids = {};  // project id -> recipient id
  // Project ids for which no recipient is named. The key may be absent, which gives an empty list,
  // but null is refused.
  std::vector<std::string> no_mobile_grants = {};
};
struct Undo {
  // The number from the receipt or offboarding record of the change to undo; the undo itself
  // receives a new one.
  std::int64_t control_seq = 0;
};
using Variant = std::variant<Administrator, Admit, ProjectLifecycle, CompanyLifecycle,
                             BindRecipient, Offboard, Undo>;
}  // namespace change

// Read only from an object with one key naming a variant whose value is
// an object: every variant carries fields, so neither a bare name nor an
// array of fields stands for one.
struct DesktopCompanyChange {
  // A default-constructed change holds the first alternative, Administrator, with an empty actor
  // id.
  change::Variant change = {};
};

// What change_live_company answers: the offboarding record for Offboard,
// the receipt for every other change.
struct Changed {
  // Changed and Offboarded are wrappers that exist to give the two answers their names in JSON;
  // the member name itself is not written.
  DesktopCompanyControlReceipt receipt = {};
};
struct Offboarded {
  DesktopCompanyOffboarding offboarding = {};
};
using DesktopCompanyOutcome = std::variant<Changed, Offboarded>;

}  // namespace kelvo::desktop::live::company

namespace kelvo::json {

inline constexpr std::string_view live_company_module = "kelvo_desktop::live::company";

// The alias T lets each field list write &T::name without the full type. The name is the argument
// as written, so change::Admit keeps its prefix. The order of the fields is the order in which
// they are written, and in which an array of them is read.
#define KELVO_COMPANY_RECORD(Type, ...)                             \
  template <>                                                       \
  struct Describe<desktop::live::company::Type> {                   \
    using T = desktop::live::company::Type;                         \
    static constexpr std::string_view name = #Type;                 \
    static constexpr std::string_view module = live_company_module; \
    static constexpr auto fields = std::tuple{__VA_ARGS__};         \
  };
// Expands the same list that declared the enum, so the JSON names cannot drift from the
// enumerators.
#define KELVO_COMPANY_ENUM(Type, LIST)                                                     \
  template <>                                                                              \
  struct Describe<desktop::live::company::Type> {                                          \
    static constexpr std::string_view name = #Type;                                        \
    static constexpr std::string_view module = live_company_module;                        \
    static constexpr auto variants = KELVO_ENUM_NAMES(desktop::live::company::Type, LIST); \
  };

// Must stand before the list macros are undefined at the end of the header.
KELVO_COMPANY_ENUM(DesktopCompanyPlan, KELVO_COMPANY_PLAN)
KELVO_COMPANY_ENUM(DesktopCompanyStatus, KELVO_COMPANY_STATUS)
KELVO_COMPANY_ENUM(DesktopCompanyLifecycle, KELVO_COMPANY_LIFECYCLE)

KELVO_COMPANY_RECORD(DesktopCompanyAccess, field("company_id", &T::company_id),
                     field("admin_token", &T::admin_token))
KELVO_COMPANY_RECORD(DesktopCompanyCreation, field("name", &T::name), field("plan", &T::plan))
KELVO_COMPANY_RECORD(DesktopCompanyProject, field("project_id", &T::project_id),
                     field("status", &T::status), field("job_number", &T::job_number),
                     field("po_number", &T::po_number), field("client_name", &T::client_name))
KELVO_COMPANY_RECORD(DesktopCompanyOverview, field("company_id", &T::company_id),
                     field("owner", &T::owner), field("name", &T::name), field("plan", &T::plan),
                     field("status", &T::status), field("projects", &T::projects))
KELVO_COMPANY_RECORD(DesktopCompanyControlReceipt, field("control_seq", &T::control_seq),
                     field("status", &T::status))
KELVO_COMPANY_RECORD(DesktopCompanyOffboarding, field("control_seq", &T::control_seq),
                     field("subject", &T::subject), field("occurred_at", &T::occurred_at),
                     field("editors", &T::editors), field("recipients", &T::recipients),
                     field("administrator", &T::administrator))
KELVO_COMPANY_RECORD(DesktopCompanyOffboardingPreflight,
                     field("unresolved_projects", &T::unresolved_projects))
KELVO_COMPANY_RECORD(DesktopCompanySmsAllowance, field("used", &T::used), field("limit", &T::limit),
                     field("topup_quantity", &T::topup_quantity),
                     field("topup_cents", &T::topup_cents))

KELVO_COMPANY_RECORD(change::Administrator, field("actor_id", &T::actor_id),
                     field("enabled", &T::enabled))
KELVO_COMPANY_RECORD(change::Admit, field("project_id", &T::project_id),
                     field("job_number", &T::job_number), field("po_number", &T::po_number),
                     field("client_name", &T::client_name))
KELVO_COMPANY_RECORD(change::ProjectLifecycle, field("project_id", &T::project_id),
                     field("action", &T::action))
KELVO_COMPANY_RECORD(change::CompanyLifecycle, field("action", &T::action))
KELVO_COMPANY_RECORD(change::BindRecipient, field("actor_id", &T::actor_id),
                     field("project_id", &T::project_id), field("recipient_id", &T::recipient_id))
KELVO_COMPANY_RECORD(change::Offboard, field("actor_id", &T::actor_id),
                     field("request_id", &T::request_id), field("recipient_ids", &T::recipient_ids),
                     field("no_mobile_grants", &T::no_mobile_grants).with_default())
KELVO_COMPANY_RECORD(change::Undo, field("control_seq", &T::control_seq))

#undef KELVO_COMPANY_RECORD
#undef KELVO_COMPANY_ENUM

template <>
struct Describe<desktop::live::company::change::Variant> {
  using N = desktop::live::company::change::Variant;
  // Named after the wrapper and not after the variant, because the wrapper hands its own type
  // description to this one.
  static constexpr std::string_view name = "DesktopCompanyChange";
  static constexpr std::string_view module = live_company_module;
  // The entries follow the order of the alternatives in Variant; a new alternative needs an entry
  // here as well.
  static constexpr auto variants = std::tuple{
      struct_variant<desktop::live::company::change::Administrator>("Administrator"),
      struct_variant<desktop::live::company::change::Admit>("Admit"),
      struct_variant<desktop::live::company::change::ProjectLifecycle>("ProjectLifecycle"),
      struct_variant<desktop::live::company::change::CompanyLifecycle>("CompanyLifecycle"),
      struct_variant<desktop::live::company::change::BindRecipient>("BindRecipient"),
      struct_variant<desktop::live::company::change::Offboard>("Offboard"),
      struct_variant<desktop::live::company::change::Undo>("Undo"),
  };
};

// A codec of its own because reading is stricter than for the bare variant: the shape is checked
// first, while writing and the type description are passed on to the variant's codec unchanged.
template <>
struct Codec<desktop::live::company::DesktopCompanyChange> {
  using S = desktop::live::company::DesktopCompanyChange;
  using V = desktop::live::company::change::Variant;
  static void write(const S& value, Sink& sink) { Codec<V>::write(value.change, sink); }
  // Fills out only on success; after an error the caller's value is as it was.
  static Status read(Deserializer& de, S& out);
  static TypeExpr describe(TypeRegistry& types) { return Codec<V>::describe(types); }
};

template <>
struct Describe<desktop::live::company::DesktopCompanyOutcome> {
  static constexpr std::string_view name = "DesktopCompanyOutcome";
  static constexpr std::string_view module = live_company_module;
  // Each entry points at the wrapper's one member, whose record is written directly under the
  // name: {"Changed":{"control_seq":5,"status":null}} has no "receipt" key.
  static constexpr auto variants = std::tuple{
      newtype_variant("Changed", &desktop::live::company::Changed::receipt),
      newtype_variant("Offboarded", &desktop::live::company::Offboarded::offboarding),
  };
};

}  // namespace kelvo::json

#undef KELVO_COMPANY_PLAN
#undef KELVO_COMPANY_STATUS
#undef KELVO_COMPANY_LIFECYCLE
