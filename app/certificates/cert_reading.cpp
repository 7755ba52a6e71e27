/*
 * Turns the names and the expiry date of an X.509 certificate into the program's own types. The
 * issuer and subject readers pick one name from the certificate and pass it to a shared loop,
 * which matches its entries against `NAME_ENTRIES`, the table that also drives the writing of
 * names. The caller's `subject` goes in by value and comes back with the matched fields
 * overwritten, so its other fields act as defaults.
 */
#include "app/certificates/cert_reading.h"

#include <algorithm>

#include "app/certificates/x509_parts.h"
#include "platform/core/bytes.h"

namespace harbix {
namespace {

std::optional<std::string> GetEntryText(const X509_NAME_ENTRY* entry) {
  uint8_t* bytes = nullptr;
  // OpenSSL allocates the buffer here and reports failure with a negative length. After success
  // the buffer is ours, hence the copy and then `OPENSSL_free`.
  const int length = ASN1_STRING_to_UTF8(&bytes, X509_NAME_ENTRY_get_data(entry));
  if (length < 0) return std::nullopt;
  std::string text(AsChars(Bytes(bytes, length)));
  OPENSSL_free(bytes);
  return text;
}

}  // namespace

std::optional<CertSubject> ReadNameEntries(const X509_NAME* name, CertSubject subject) {
  const int count = name ? X509_NAME_entry_count(name) : 0;
  if (count == 0) return std::nullopt;

  for (int i = 0; i < count; ++i) {
    const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
    const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry));
    // Entries of a kind that the table lacks are skipped. If a kind occurs twice, the later entry
    // wins; a country of "DEU" is cut to "DE". A name with nothing but unknown entries still
    // yields `subject`, unchanged.
    const auto known = std::ranges::find(NAME_ENTRIES, nid, &NameEntry::nid);
    if (known == NAME_ENTRIES.end()) continue;
    if (const auto text = GetEntryText(entry)) {
      subject.*known->field = CutSubjectText(*text, known->width);
    }
  }
  return subject;
}

std::optional<CertSubject> GetIssuerFields(const X509* certificate, CertSubject subject) {
  if (!certificate) return std::nullopt;
  return ReadNameEntries(X509_get_issuer_name(certificate), std::move(subject));
}

std::optional<CertSubject> GetSubjectFields(const X509* certificate, CertSubject subject) {
  if (!certificate) return std::nullopt;
  return ReadNameEntries(X509_get_subject_name(certificate), std::move(subject));
}

std::optional<CTime> ParseNotAfter(const X509* certificate) {
  if (!certificate) return std::nullopt;
  const OpenSslPtr<ASN1_TIME, ASN1_TIME_free> epoch(ASN1_TIME_set(nullptr, 0));
  int days = 0;
  int seconds = 0;
  // `ASN1_TIME_diff` reads a null time as the current one, so a failed allocation of `epoch` must
  // be caught first. The distance comes in two parts to be added: an expiry on 2 January 1970 at
  // 00:01:00 gives 1 day and 60 seconds, 86460 seconds in all.
  if (!epoch || !ASN1_TIME_diff(&days, &seconds, epoch.get(), X509_get0_notAfter(certificate))) {
    return std::nullopt;
  }
  return CTime() + std::chrono::days(days) + std::chrono::seconds(seconds);
}

}  // namespace harbix
