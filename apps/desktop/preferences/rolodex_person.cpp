/*
 * Turns a rolodex card into a directory person by copying its contact fields; the card's id is not
 * carried over.
 */
#include "desktop/preferences/rolodex_person.hpp"

namespace kelvo::desktop::preferences::rolodex {

Person project_contact(const RolodexPerson& card) {
  return Person{.name = card.name,
                .dept = card.dept,
                .role = card.role,
                .phone = card.phone,
                .email = card.email};
}

}  // namespace kelvo::desktop::preferences::rolodex
