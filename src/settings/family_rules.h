#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/system.h"
#include "settings/reader_output.h"
#include "settings/settings_catalogue.h"

// What a reader family tells the family-neutral settings code. Each family builds its rules
// next to its own tables (magvane's 2.00 and 1.90 layouts, eepvane's 1.7 EEPROM); a program
// hands in the families it speaks once, at its start, before anything is described:
//
//   settings::UseFamilies({&magvane::Fw200Rules(), &magvane::Fw190Rules()});   // magvane
//   const Catalogue now = Describe(ReaderFamily::Fw200, bytes);                 // from then on
//
// Settings never looks at a family's tables itself: a change to an item table touches only the
// family's folder.
namespace vane::settings {

// How the history keeps a configuration of the family as a file.
struct HistoryFileForm {
  const char *extension;  // ".DAT", ".eep"
  // The file's content for a configuration of the family's size.
  std::string (*encode)(std::span<const uint8_t> configuration);
  // The configuration a file holds. Empty on success, else an error text naming the file.
  std::string (*load)(System &system, const std::string &path, std::vector<uint8_t> &configuration);
};

struct FamilyRules {
  ReaderFamily family;
  const char *firmware;  // "2.00", "1.90", "1.7": history names, listings, messages
  size_t configurationSize;
  // The catalogue of a configuration of exactly configurationSize cells, one byte in each.
  Catalogue (*describe)(std::span<const int32_t> cells);
  // The settings the swipe preview follows, from the same cells.
  ReaderOutput (*readerOutput)(std::span<const int32_t> cells);
  HistoryFileForm historyFile;
};

// The families of this program. A family asked for that was not handed in ends the program
// with a message: it is a fault of the program's start, not of any input.
void UseFamilies(std::vector<const FamilyRules *> families);
const std::vector<const FamilyRules *> &Families();
const FamilyRules &RulesFor(ReaderFamily family);

}  // namespace vane::settings
