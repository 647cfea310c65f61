#include "eepvane/model/eeprom_family.h"
#include "magvane/model/msr_family.h"
#include "vanectl/vanectl.h"

int main(int argc, char **argv) {
  // Both programs' readers: 2.00 and 1.90 as magvane knows them, 1.7 as eepvane does.
  vane::settings::UseFamilies(
      {&vane::magvane::Fw200Rules(), &vane::magvane::Fw190Rules(), &vane::eepvane::Fw17Rules()});
  return vane::ctl::Main(argc, argv);
}
