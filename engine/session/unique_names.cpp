/*
 * Keeps one bit for each number in a folder's five-digit names, so that a free one is found a word
 * at a time. `FindFree` knows only what `Read` has noted, so its answer covers the whole folder
 * only after `Read` has returned true.
 */
#include "engine/session/unique_names.h"

#include <algorithm>
#include <bit>

#include "platform/core/format.h"

namespace harbix {
namespace {

constexpr CStringView FIVE_CHARACTERS = u"?????";
constexpr size_t DIGITS = FIVE_CHARACTERS.size();

}  // namespace

CNumberedNames::CNumberedNames(const CSessionUser* user, CStringView folder) : finder_(user) {
  finder_.OpenSearch(CString(folder) + CString(FIVE_CHARACTERS));
}

bool CNumberedNames::Read(int steps) {
  for (; steps > 0; --steps) {
    switch (finder_.StepNextFile()) {
      case SearchStep::Found:
        Note(finder_.GetFileName());
        break;
      case SearchStep::NotYet:
        return false;
      case SearchStep::Finished:
        return true;
    }
  }
  return false;
}

std::optional<int> CNumberedNames::FindFree(int first) const {
  for (int number = first; number < COUNT;) {
    const uint64_t word = taken_[number / WORD_BITS] >> (number % WORD_BITS);
    const int run = std::countr_one(word);
    // From 70, word 1 is shifted by 6; with 70 to 72 taken the run is 3, and 73 is returned. A run
    // of all 58 remaining bits moves on to 128.
    if (run < WORD_BITS - number % WORD_BITS) {
      return number + run < COUNT ? std::optional(number + run) : std::nullopt;
    }
    number += WORD_BITS - number % WORD_BITS;
  }
  return std::nullopt;
}

void CNumberedNames::Note(CStringView name) {
  if (name.size() != DIGITS || !std::ranges::all_of(name, IsDigit)) return;
  int number = 0;
  for (const char16_t digit : name) number = number * 10 + (digit - u'0');
  // Five digits reach 99999, beyond the array.
  if (number < COUNT) taken_[number / WORD_BITS] |= uint64_t{1} << (number % WORD_BITS);
}

CString FormatNumberedName(int number) {
  return Format("{:05}", number);
}

}  // namespace harbix
