#pragma once

// Whom a certificate names, and the rules for those texts. Lengths count characters, as the
// limits of a certificate's names do, not the bytes of the code page.

#include <cstddef>
#include <string>
#include <string_view>

namespace harbix {

constexpr size_t MAX_SUBJECT_TEXT = 64;
constexpr size_t MAX_COUNTRY_TEXT = 2;

/// The characters that no subject text may hold.
constexpr std::string_view SUBJECT_FORBIDDEN_CHARACTERS = R"(/\[];:|=,+*?<>{})";

/// Every text is in the code page.
struct CertSubject {
  std::string common_name;
  std::string locality;
  std::string state_or_province;
  std::string country;
  std::string email_address;
  std::string organization;
  std::string organizational_unit;

  bool operator==(const CertSubject&) const = default;
};

/// True for a text with no forbidden character and more in it than blanks and periods.
bool IsValidSubjectText(std::string_view text);

/// The required fields.
bool IsValidCommonName(std::string_view text);
bool IsValidStateOrProvince(std::string_view text);
bool IsValidCountry(std::string_view text);

/// The optional fields, which may also be empty.
bool IsValidLocality(std::string_view text);
bool IsValidEmailAddress(std::string_view text);
bool IsValidOrganization(std::string_view text);
bool IsValidOrganizationalUnit(std::string_view text);

bool IsValidSubject(const CertSubject& subject);

/// Gives every field its first text, which is empty: the wizard's edits start so.
void InitCertSubject(CertSubject& subject);

/// The first `width` characters of `text`.
std::string CutSubjectText(std::string_view text, size_t width);

}  // namespace harbix
