// Every test program speaks all three reader families, as vanectl does: linked in as objects, so
// the families are handed in before any test runs.
#include "eepvane/model/eeprom_family.h"
#include "magvane/model/msr_family.h"

namespace {

const bool kFamiliesInUse = [] {
  vane::settings::UseFamilies(
      {&vane::magvane::Fw200Rules(), &vane::magvane::Fw190Rules(), &vane::eepvane::Fw17Rules()});
  return true;
}();

}  // namespace
