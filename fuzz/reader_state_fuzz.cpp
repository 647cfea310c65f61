// The virtual reader's state file on any content: the state read is one the reader can hold
// and save, and saving it then reading it back gives the same state without a complaint.
#include <sstream>

#include "fuzz_support.h"
#include "virtualreader/virtual_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using namespace vane;
  std::ostringstream complaints;
  const ReaderState first = ParseReaderState(fuzz::Bytes(data, size), "state", complaints);
  const bool eeprom = first.firmware == "1.7";
  FUZZ_CHECK(eeprom || first.firmware == "2.00" || first.firmware == "1.90");
  FUZZ_CHECK(first.memory.size() == (eeprom ? 128u : 256u));
  FUZZ_CHECK(first.version.size() == (eeprom ? 0u : 26u));
  // Whatever it read, the reader can save it: no value holds a control character.
  for (const std::string *value : {&first.version, &first.faults}) {
    for (char c : *value) {
      FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
  }
  // Every complaint quotes its value short.
  std::string line;
  std::istringstream said(complaints.str());
  while (std::getline(said, line)) {
    FUZZ_CHECK(line.size() <= fuzz::kLongestMessage);
  }

  std::ostringstream again;
  const ReaderState second = ParseReaderState(FormatReaderState(first), "state", again);
  // Nothing is refused the second time. A faults entry the reader does not know is kept by a
  // save, so its notice comes back with every read.
  std::istringstream second_said(again.str());
  while (std::getline(second_said, line)) {
    FUZZ_CHECK(line.rfind("state: unknown fault ", 0) == 0);
  }
  FUZZ_CHECK(second.firmware == first.firmware);
  FUZZ_CHECK(second.version == first.version);
  FUZZ_CHECK(second.memory == first.memory);
  FUZZ_CHECK(second.faults == first.faults);
  return 0;
}
