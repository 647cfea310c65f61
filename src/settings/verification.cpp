#include "settings/verification.h"

#include <algorithm>
#include <array>

#include "magvane/commands/device_commands.h"

namespace vane::settings {

namespace {

constexpr const char *kOtherBitsSuffix = ", other bits";

// A part of the configuration that the whole-image write never sends.
bool NotWritten(const Setting &s) {
  const std::string &n = s.name;
  const size_t k = std::char_traits<char>::length(kOtherBitsSuffix);
  return s.group == kOtherBytesGroup ||
         (n.size() >= k && n.compare(n.size() - k, k, kOtherBitsSuffix) == 0);
}

std::string MoreText(size_t more) {
  return "and " + std::to_string(more) + " more";
}

}  // namespace

std::string DifferenceLines(const std::vector<SettingDifference> &differences, size_t max) {
  std::string text;
  const size_t shown = std::min(max, differences.size());
  for (size_t i = 0; i < shown; ++i) {
    const SettingDifference &d = differences[i];
    text += d.before.Line() + " (the reader holds: " + d.after.value + ")\n";
  }
  if (differences.size() > shown) {
    text += MoreText(differences.size() - shown) + "\n";
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

std::string DifferenceNames(const std::vector<SettingDifference> &differences, size_t max) {
  std::string text;
  const size_t shown = std::min(max, differences.size());
  for (size_t i = 0; i < shown; ++i) {
    text += (i == 0 ? "" : ", ") + differences[i].before.name;
  }
  if (differences.size() > shown) {
    text += (shown == 0 ? "" : ", ") + MoreText(differences.size() - shown);
  }
  return text;
}

std::string Verification::Message() const {
  switch (outcome) {
    case VerifyOutcome::Match:
      return {};
    case VerifyOutcome::Unreadable:
      return kNotVerifiedText;
    case VerifyOutcome::Mismatch:
      break;
  }
  return std::string(kMismatchIntro) + "\n" + DifferenceLines(differences);
}

Verification Check(ReaderFamily family, std::span<const uint8_t> sent,
                   const std::optional<std::vector<uint8_t>> &readBack, bool writtenOnly) {
  Verification v;
  if (!readBack) {
    v.outcome = VerifyOutcome::Unreadable;
    return v;
  }
  v.readBack = *readBack;
  for (SettingDifference &d : Compare(family, sent, *readBack)) {
    if (!writtenOnly || !NotWritten(d.before)) {
      v.differences.push_back(std::move(d));
    }
  }
  v.outcome = v.differences.empty() ? VerifyOutcome::Match : VerifyOutcome::Mismatch;
  return v;
}

std::optional<std::vector<uint8_t>> ReadMsrConfiguration(magvane::TransactionEngine &engine) {
  std::array<uint8_t, 256> bytes{};
  if (!magvane::ReadAllBlocks(engine, bytes)) {
    return std::nullopt;
  }
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::vector<uint8_t>> ReadEepromConfiguration(eepvane::EepromTransfer &transfer) {
  if (!transfer.ReadEepromImage()) {
    return std::nullopt;
  }
  eepvane::Image image{};
  eepvane::UnpackReply(transfer.Reply(), image);
  return EepromBytes(image);
}

std::vector<uint8_t> MsrBytes(std::span<const int32_t> table) {
  std::vector<uint8_t> bytes(ConfigurationSize(ReaderFamily::Fw200), 0);
  for (size_t i = 0; i < bytes.size() && i < table.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(table[i] & 0xFF);
  }
  return bytes;
}

std::vector<uint8_t> EepromBytes(const eepvane::Image &image) {
  std::vector<uint8_t> bytes(eepvane::kImageBytes);
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<uint8_t>(image[i] & 0xFF);
  }
  return bytes;
}

Verification VerifyMsrProgram(magvane::TransactionEngine &engine, ReaderFamily family,
                              std::span<const uint8_t> sent) {
  return Check(family, sent, ReadMsrConfiguration(engine));
}

Verification VerifyEepromWrite(eepvane::EepromTransfer &transfer, std::span<const uint8_t> sent) {
  return Check(ReaderFamily::Fw17, sent, ReadEepromConfiguration(transfer), true);
}

}  // namespace vane::settings
