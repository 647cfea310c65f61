/*
 * Builds a configuration's catalogue. DescribeCells fits the cells to the family's size, keeps
 * each low byte and hands them to the family's describer, which adds settings through
 * CatalogueBuilder. The builder records each setting's masked bits in taken_, and Finish turns
 * every bit no setting claimed into an "Other bytes" entry. Compare matches two catalogues entry
 * by entry on their stored bits, not on their value text.
 */
#include "settings/settings_catalogue.h"

#include <algorithm>
#include <cstdio>

#include "common/text.h"
#include "settings/family_rules.h"

namespace vane::settings {

namespace {

// The stored bits behind a value the window cannot show exactly.
std::string StoredBits(std::span<const int32_t> bytes, uint8_t mask) {
  // A single byte reads "(0x05)", while several bytes are listed without the prefix, "(05 1C)".
  if (bytes.size() == 1) {
    return "(0x" + HexByte(bytes[0] & mask) + ")";
  }
  std::string text = "(";
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += (i == 0 ? "" : " ") + HexByte(bytes[i] & mask);
  }
  return text + ")";
}

}  // namespace

std::string HexByte(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value & 0xFF));
  return buf;
}

CatalogueBuilder::CatalogueBuilder(std::span<const int32_t> cells)
    : cells_(cells.begin(), cells.end()), taken_(cells_.size()) {}

void CatalogueBuilder::Add(const std::string &group, const std::string &name, std::string value,
                           int first, int count, uint8_t mask, bool exact) {
  Setting s;
  s.group = TrimBlanks(group);
  s.name = TrimBlanks(name);
  if (!exact) {
    // A value that is not exact gets its stored bits appended, so two configurations differing
    // only in those bits still show different text.
    value += (value.empty() ? "" : " ") + StoredBits(Cells(first, count), mask);
  }
  s.value = std::move(value);
  s.mask = mask;
  for (int b = first; b < first + count; ++b) {
    s.bytes.push_back(b);
    s.storedBits.push_back(static_cast<uint8_t>(Cell(b) & mask));
    // Masks accumulate across settings, so Finish sees every bit of a byte that any setting
    // claimed.
    taken_[static_cast<size_t>(b)] |= mask;
  }
  list_.push_back(std::move(s));
}

Catalogue CatalogueBuilder::Finish() {
  for (size_t b = 0; b < cells_.size(); ++b) {
    // rest is the bits nobody claimed. With taken 0x0F, rest is 0xF0, and the entry is "Byte N,
    // other bits" holding the cell AND 0xF0. An untouched byte (rest 0xFF) is simply "Byte N".
    const auto rest = static_cast<uint8_t>(~taken_[b]);
    if (rest == 0) {
      continue;
    }
    const std::string name = "Byte " + std::to_string(b) + (rest == 0xFF ? "" : ", other bits");
    const int32_t bits = cells_[b] & rest;
    // The hex text shows every covered bit, so the entry is exact. Adding it also fills taken_,
    // but each byte is visited only once.
    Add(kOtherBytesGroup, name, "0x" + HexByte(bits), static_cast<int>(b), 1, rest, true);
  }
  // The list is moved out, so the builder holds no settings after Finish.
  return std::move(list_);
}

size_t ConfigurationSize(ReaderFamily family) {
  return RulesFor(family).configurationSize;
}

ReaderFamily FamilyForLayout(bool fw200Mode) {
  return fw200Mode ? ReaderFamily::Fw200 : ReaderFamily::Fw190;
}

std::string Setting::Line() const {
  return name + ": " + value;
}

Catalogue DescribeCells(ReaderFamily family, std::span<const int32_t> cells) {
  const FamilyRules &rules = RulesFor(family);
  // Missing cells stay zero and extra cells are ignored, so every configuration of a family yields
  // the same catalogue shape.
  std::vector<int32_t> bytes(rules.configurationSize, 0);
  for (size_t i = 0; i < bytes.size() && i < cells.size(); ++i) {
    bytes[i] = cells[i] & 0xFF;
  }
  return rules.describe(bytes);
}

Catalogue Describe(ReaderFamily family, std::span<const uint8_t> configuration) {
  const std::vector<int32_t> cells(configuration.begin(), configuration.end());
  return DescribeCells(family, cells);
}

std::vector<SettingDifference> Compare(const Catalogue &before, const Catalogue &after) {
  std::vector<SettingDifference> differences;
  // Entries beyond the shorter catalogue are never reported.
  const size_t n = std::min(before.size(), after.size());
  for (size_t i = 0; i < n; ++i) {
    if (before[i].storedBits != after[i].storedBits) {
      differences.push_back({before[i], after[i]});
    }
  }
  return differences;
}

std::vector<SettingDifference> Compare(ReaderFamily family, std::span<const uint8_t> before,
                                       std::span<const uint8_t> after) {
  return Compare(Describe(family, before), Describe(family, after));
}

}  // namespace vane::settings
