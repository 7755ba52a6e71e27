/*
 * Checks and shortens the texts of a certificate's subject, counting UTF-8 characters instead of
 * bytes. The validators of the single fields reduce to one rule for required texts and one for
 * optional ones, and `IsValidSubject` joins them all. Cutting and checking share `SkipCharacters`,
 * so a text cut to a width also passes the length check for that width.
 */
#include "app/certificates/cert_subject.h"

namespace harbix {
namespace {

bool IsContinuationByte(char byte) {
  constexpr int MARKER_MASK = 0xC0;
  constexpr int MARKER = 0x80;
  // In UTF-8 the bytes after a character's first have the top bits 10. For "é", C3 A9, the first
  // gives C0 and the second 80. The mask also drops the sign extension where `char` is signed.
  return (byte & MARKER_MASK) == MARKER;
}

/// Where the character after the first `count` begins, or the end.
size_t SkipCharacters(std::string_view text, size_t count) {
  size_t end = 0;
  for (; end < text.size(); ++end) {
    // `count` drops at first bytes only, so the loop stops in front of a character and never
    // inside one. With "éa" and a count of 1, C3 uses up the count, A9 is passed over, and "a"
    // ends the loop at offset 2.
    if (!IsContinuationByte(text[end]) && count-- == 0) break;
  }
  return end;
}

bool IsValidRequiredField(std::string_view text, size_t width) {
  // The text fits if skipping `width` characters reaches its end: "DEU" with width 2 stops at 2 of
  // 3 bytes and is refused, while "D" passes, as the width is a maximum.
  return SkipCharacters(text, width) == text.size() && IsValidSubjectText(text);
}

bool IsValidOptionalField(std::string_view text) {
  return text.empty() || IsValidRequiredField(text, MAX_SUBJECT_TEXT);
}

}  // namespace

bool IsValidSubjectText(std::string_view text) {
  return text.find_first_of(SUBJECT_FORBIDDEN_CHARACTERS) == std::string_view::npos &&
         text.find_first_not_of(" .") != std::string_view::npos;
}

bool IsValidCommonName(std::string_view text) {
  return IsValidRequiredField(text, MAX_SUBJECT_TEXT);
}

bool IsValidStateOrProvince(std::string_view text) {
  return IsValidRequiredField(text, MAX_SUBJECT_TEXT);
}

bool IsValidCountry(std::string_view text) {
  return IsValidRequiredField(text, MAX_COUNTRY_TEXT);
}

bool IsValidLocality(std::string_view text) {
  return IsValidOptionalField(text);
}

bool IsValidEmailAddress(std::string_view text) {
  return IsValidOptionalField(text);
}

bool IsValidOrganization(std::string_view text) {
  return IsValidOptionalField(text);
}

bool IsValidOrganizationalUnit(std::string_view text) {
  return IsValidOptionalField(text);
}

bool IsValidSubject(const CertSubject& subject) {
  return IsValidOrganization(subject.organization) &&
         IsValidOrganizationalUnit(subject.organizational_unit) &&
         IsValidCountry(subject.country) && IsValidCommonName(subject.common_name) &&
         IsValidStateOrProvince(subject.state_or_province) &&
         IsValidEmailAddress(subject.email_address) && IsValidLocality(subject.locality);
}

std::string CutSubjectText(std::string_view text, size_t width) {
  return std::string(text.substr(0, SkipCharacters(text, width)));
}

void InitCertSubject(CertSubject& subject) {
  subject = CertSubject();
}

}  // namespace harbix
