/*
 * Judges a programming by comparing the image sent with the reader's read-back through Compare.
 * When only written parts count, differences in bytes or bits no setting covers are dropped. The
 * differences are also turned into text, as full lines or as names only, cut off after a maximum
 * with "and N more".
 */
#include "settings/verification.h"

#include <algorithm>

namespace vane::settings {

namespace {

constexpr const char *kOtherBitsSuffix = ", other bits";

// A part of the configuration that the whole-image write never sends.
bool NotWritten(const Setting &s) {
  const std::string &n = s.name;
  const size_t k = std::char_traits<char>::length(kOtherBitsSuffix);
  // The size test keeps compare inside the name. For example, "Byte 3, other bits" matches.
  return s.group == kOtherBytesGroup ||
         (n.size() >= k && n.compare(n.size() - k, k, kOtherBitsSuffix) == 0);
}

std::string MoreText(size_t more) {
  return "and " + std::to_string(more) + " more";
}

}  // namespace

// Every line ends in a newline, and the last is removed afterwards. For example, 12 differences
// with max 10 give ten lines and then "and 2 more"; none give "".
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
    // With max 0 and 3 differences, the text is just "and 3 more", with no leading comma.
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
  // Match only when no difference is left after filtering.
  v.outcome = v.differences.empty() ? VerifyOutcome::Match : VerifyOutcome::Mismatch;
  return v;
}

}  // namespace vane::settings
