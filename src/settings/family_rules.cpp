/*
 * Keeps the program's reader families in one static list. UseFamilies fills it, and RulesFor
 * searches it in order and aborts when no entry matches.
 */
#include "settings/family_rules.h"

#include <cstdio>
#include <cstdlib>

namespace vane::settings {

namespace {

std::vector<const FamilyRules *> &Installed() {
  // A function-local static is built on first use, whatever order files initialise in.
  static std::vector<const FamilyRules *> families;
  return families;
}

}  // namespace

void UseFamilies(std::vector<const FamilyRules *> families) {
  Installed() = std::move(families);
}

const std::vector<const FamilyRules *> &Families() {
  return Installed();
}

const FamilyRules &RulesFor(ReaderFamily family) {
  for (const FamilyRules *rules : Installed()) {
    if (rules->family == family) {
      return *rules;
    }
  }
  std::fprintf(stderr, "No rules for reader family %d: the program did not hand them in\n",
               static_cast<int>(family));
  std::abort();
}

}  // namespace vane::settings
