/*
 * Checks the reply records without app or network, by parsing service text into a record and
 * writing it out again. Both tests feed a table through the same round trip and compare the
 * resulting text, so one comparison covers what is accepted, what is dropped and the order in
 * which members are written.
 */
#include "desktop/live/publish_actions/records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::desktop::live::publish_actions {
namespace {

// Not valid JSON, so it can never be mistaken for the text of a record that was read.
constexpr std::string_view fails = "(fails)";

// The service's text as the interface would receive it, or `fails`.
template <class T>
std::string relayed(std::string_view service) {
  // T appears only in the return path, not in the parameters, so callers must name the record
  // explicitly.
  const auto read = json::from_text<T>(service);
  return read ? json::to_text(*read) : std::string(fails);
}

// `interface` is compared character by character: it needs the record's member order, no spaces
// and every null written out.
struct Case {
  std::string_view service;
  std::string_view interface;
};

// The version must be an integer literal within 32 bits: 4294967295 is read, 4294967296 and -1
// fail, and so do 1.0 and 1e2 although their values are whole. In the positional row, 7 and true
// fill current_version and changed, ["p-2",false,[null,true,[]]] becomes one recipient whose diff
// has location_changed true, and the last [] is the removed ids. Three or five elements in place
// of four fail.
TEST(PublicationPreview, IsReadLenientlyAndWrittenWithEveryMember) {
  constexpr Case cases[] = {
      // Extra members at every level are dropped; absent "or null" members become null.
      {R"({"current_version":3,"extra":1,"changed":true,"recipients":[{"recipient_id":"p-1",)"
       R"("x":[],"changed":true,"diff":{"location_changed":false,"scenes_pushed":["s1"],)"
       R"("call_time_changed":{"to":"Tue 07:30","y":{}}}}],"removed_recipient_ids":["p-9"]})",
       R"({"current_version":3,"changed":true,"recipients":[{"recipient_id":"p-1","changed":true,)"
       R"("diff":{"call_time_changed":{"from":null,"to":"Tue 07:30"},"location_changed":false,)"
       R"("scenes_pushed":["s1"]}}],"removed_recipient_ids":["p-9"]})"},
      {R"({"current_version":0,"changed":false,"recipients":[],"removed_recipient_ids":[]})",
       R"({"current_version":0,"changed":false,"recipients":[],"removed_recipient_ids":[]})"},
      {R"({"current_version":4294967295,"changed":false,"recipients":[],"removed_recipient_ids":[]})",
       R"({"current_version":4294967295,"changed":false,"recipients":[],"removed_recipient_ids":[]})"},
      // The positional form, "or null" members given as null.
      {R"([7,true,[["p-2",false,[null,true,[]]]],[]])",
       R"({"current_version":7,"changed":true,"recipients":[{"recipient_id":"p-2","changed":false,)"
       R"("diff":{"call_time_changed":null,"location_changed":true,"scenes_pushed":[]}}],)"
       R"("removed_recipient_ids":[]})"},
      {R"([7,true,[],[],"extra"])", fails},  // exactly as many elements as members
      {R"([7,true,[]])", fails},
      {R"({"current_version":4294967296,"changed":false,"recipients":[],"removed_recipient_ids":[]})",
       fails},
      {R"({"current_version":-1,"changed":false,"recipients":[],"removed_recipient_ids":[]})",
       fails},
      {R"({"current_version":1.0,"changed":false,"recipients":[],"removed_recipient_ids":[]})",
       fails},
      {R"({"current_version":1e2,"changed":false,"recipients":[],"removed_recipient_ids":[]})",
       fails},
      {R"({"current_version":"1","changed":false,"recipients":[],"removed_recipient_ids":[]})",
       fails},
      {R"({"current_version":1,"changed":false,"changed":true,"recipients":[],)"
       R"("removed_recipient_ids":[]})",
       fails},  // a member given twice
      {R"({"current_version":1,"changed":false,"recipients":[]})", fails},
      // A diff without location_changed fails the whole reply.
      {R"({"current_version":1,"changed":true,"recipients":[{"recipient_id":"p","changed":true,)"
       R"("diff":{"scenes_pushed":[]}}],"removed_recipient_ids":[]})",
       fails},
      {R"({"current_version":1,"changed":true,"recipients":[{"recipient_id":"p","changed":true,)"
       R"("diff":{"call_time_changed":{"from":7},"location_changed":true,"scenes_pushed":[]}}],)"
       R"("removed_recipient_ids":[]})",
       fails},  // a call time is text
      {"null", fails},
      {"", fails},
  };
  // Printing the service text on a mismatch identifies the row, as the cases carry no label.
  for (const Case& c : cases) {
    EXPECT_EQ(relayed<DesktopCallSheetPreview>(c.service), c.interface) << c.service;
  }
}

// A state may be a plain string or an object with the state as its single key and null as the
// value; {"sent":null} is written back as "sent". A value other than null, or a second key, fails.
// Names match by exact case, so "Sent" is refused like the unknown "delivered".
TEST(SmsResend, ReadsTheSevenStatesExactlyInBothForms) {
  // The last two rows each lack a member. Neither falls back to the defaults in the record, so a
  // reply without a state is not taken for a queued one.
  constexpr Case cases[] = {
      {R"({"request_id":"r-1","state":"queued"})", R"({"request_id":"r-1","state":"queued"})"},
      {R"({"state":"sending","request_id":""})", R"({"request_id":"","state":"sending"})"},
      {R"({"request_id":"r","state":{"sent":null}})", R"({"request_id":"r","state":"sent"})"},
      {R"(["r","capped"])", R"({"request_id":"r","state":"capped"})"},
      {R"({"request_id":"r","state":"failed","at":"now"})",
       R"({"request_id":"r","state":"failed"})"},
      {R"({"request_id":"r","state":"uncertain"})", R"({"request_id":"r","state":"uncertain"})"},
      {R"({"request_id":"r","state":"cancelled"})", R"({"request_id":"r","state":"cancelled"})"},
      {R"({"request_id":"r","state":"Sent"})", fails},
      {R"({"request_id":"r","state":"delivered"})", fails},
      {R"({"request_id":"r","state":{"sent":1}})", fails},
      {R"({"request_id":"r","state":{"sent":null,"queued":null}})", fails},
      {R"({"request_id":7,"state":"sent"})", fails},
      {R"({"state":"sent"})", fails},
      {R"(["r"])", fails},
  };
  // The record type is the only difference from the preview loop; it selects the reading rules and
  // the members written.
  for (const Case& c : cases) {
    EXPECT_EQ(relayed<DesktopSmsResend>(c.service), c.interface) << c.service;
  }
}

}  // namespace
}  // namespace kelvo::desktop::live::publish_actions
