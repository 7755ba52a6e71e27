#include <filesystem>
#include <utility>

#include <gmock/gmock.h>
#include <openssl/ec.h>
#include <openssl/x509v3.h>

#include "app/certificates/cert_reading.h"
#include "app/certificates/cert_request.h"
#include "app/certificates/cert_signing.h"
#include "app/certificates/pem_files.h"
#include "app/certificates/self_signed.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using std::chrono::days;
using testing::HasSubstr;
using testing::StartsWith;

constexpr CTime NOW(1'700'000'000);

CertSubject FullSubject() {
  return {.common_name = "handheld",
          .locality = "Zürich",
          .state_or_province = "ZH",
          .country = "CH",
          .email_address = "me@example.org",
          .organization = "Org",
          .organizational_unit = "Unit"};
}

CertSubject SmallSubject() {
  return {.common_name = "authority", .state_or_province = "ZH", .country = "CH"};
}

std::string Repeat(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

bool Create(const CertSubject& subject, uint32_t validity = 365, CStringView phrase = u"phrase") {
  return CreateSelfSignedCertificate(u"\\a.crt", u"\\a.key", phrase, subject, 0, DEFAULT_KEY_BITS,
                                     validity);
}

std::string ListEntries(const X509_NAME* name) {
  std::string list;
  for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
    list += OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(X509_NAME_get_entry(name, i))));
    list += ' ';
  }
  return list;
}

TEST(SubjectRulesTest, JudgeEachField) {
  const struct {
    std::string CertSubject::*field;
    std::string text;
    bool valid;
  } cases[] = {
      {&CertSubject::common_name, "", false},
      {&CertSubject::common_name, " . .", false},
      {&CertSubject::common_name, std::string(64, 'x'), true},
      {&CertSubject::common_name, std::string(65, 'x'), false},
      {&CertSubject::state_or_province, "", false},
      {&CertSubject::country, "", false},
      {&CertSubject::country, "U", true},
      {&CertSubject::country, "USA", false},
      {&CertSubject::locality, "", true},
      {&CertSubject::locality, "...", false},
      {&CertSubject::organization, "", true},
      {&CertSubject::organization, "a:b", false},
      {&CertSubject::organizational_unit, "", true},
      {&CertSubject::organizational_unit, "a\\b", false},
      {&CertSubject::email_address, "", true},
      {&CertSubject::email_address, "me+ftp@example.org", false},
  };
  for (const auto& [field, text, valid] : cases) {
    CertSubject subject = FullSubject();
    subject.*field = text;
    EXPECT_EQ(IsValidSubject(subject), valid) << text;
  }
}

TEST(SubjectRulesTest, LengthsCountCharactersNotBytes) {
  EXPECT_EQ(CutSubjectText("aéb", 2), "aé");
  EXPECT_EQ(CutSubjectText("éa", 1), "é");
  EXPECT_EQ(CutSubjectText("ab", 5), "ab");
  EXPECT_TRUE(IsValidCommonName(Repeat("é", 64)));
  EXPECT_FALSE(IsValidCommonName(Repeat("é", 65)));
  EXPECT_TRUE(IsValidCountry("Ü"));
  EXPECT_FALSE(IsValidCountry("ÜBC"));
}

TEST(SelfSignedTest, MakesAMatchingPair) {
  os::FreezeClock(NOW);
  int progress_reports = 0;
  ASSERT_TRUE(CreateSelfSignedCertificate(u"\\a.crt", u"\\a.key", u"phrase", FullSubject(), 0,
                                          DEFAULT_KEY_BITS, 1, [&] { ++progress_reports; }));
  EXPECT_GT(progress_reports, 0);

  const CertificatePtr certificate = ReadCertificate(u"\\a.crt");
  const KeyPtr key = LoadPrivateKey(u"\\a.key", u"phrase");
  ASSERT_TRUE(certificate && key);
  EXPECT_EQ(X509_verify(certificate.get(), key.get()), 1);
  EXPECT_EQ(X509_check_private_key(certificate.get(), key.get()), 1);
  EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
  EXPECT_EQ(X509_get_signature_nid(certificate.get()), NID_sha256WithRSAEncryption);
  EXPECT_EQ(X509_get_version(certificate.get()), X509_VERSION_3);
  EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(certificate.get())), 0);

  EXPECT_EQ(ListEntries(X509_get_subject_name(certificate.get())), "C CN ST L O OU emailAddress ");
  EXPECT_EQ(GetSubjectFields(certificate.get()), FullSubject());
  EXPECT_EQ(GetIssuerFields(certificate.get()), FullSubject());

  ASSERT_EQ(X509_get_ext_count(certificate.get()), 1);
  EXPECT_FALSE(X509_EXTENSION_get_critical(X509_get_ext(certificate.get(), 0)));
  EXPECT_TRUE(X509_get_extension_flags(certificate.get()) & EXFLAG_CA);

  EXPECT_EQ(ASN1_TIME_cmp_time_t(X509_get0_notBefore(certificate.get()), NOW.GetSeconds()), 0);
  EXPECT_EQ(ParseNotAfter(certificate.get()), NOW + days(1));
}

TEST(SelfSignedTest, LocksTheKeyAway) {
  ASSERT_TRUE(Create(SmallSubject()));
  EXPECT_THAT(ReadHostFile(DevicePath("a.key")),
              StartsWith("-----BEGIN RSA PRIVATE KEY-----\n"
                         "Proc-Type: 4,ENCRYPTED\nDEK-Info: DES-EDE3-CBC,"));
  using std::filesystem::perms;
  EXPECT_EQ(status(DevicePath("a.key")).permissions(), perms::owner_read | perms::owner_write);
  EXPECT_FALSE(LoadPrivateKey(u"\\a.key", u"wrong"));
  EXPECT_FALSE(LoadPrivateKey(u"\\a.key", u""));
}

TEST(SelfSignedTest, KeepsEveryTextThatTheRulesAllow) {
  CertSubject subject = SmallSubject();
  subject.country = "U";
  subject.email_address = "rené@example.org";
  subject.common_name = Repeat("ß", 64);
  ASSERT_TRUE(Create(subject));

  const CertificatePtr certificate = ReadCertificate(u"\\a.crt");
  ASSERT_TRUE(certificate);
  EXPECT_EQ(ListEntries(X509_get_subject_name(certificate.get())), "C CN ST emailAddress ");
  EXPECT_EQ(GetSubjectFields(certificate.get()), subject);
}

TEST(SelfSignedTest, CanLastForCenturies) {
  os::FreezeClock(NOW);
  ASSERT_TRUE(Create(SmallSubject(), 100'000));
  EXPECT_EQ(ParseNotAfter(ReadCertificate(u"\\a.crt").get()), NOW + days(100'000));
}

TEST(SelfSignedTest, AFailureLeavesTheOldPair) {
  WriteHostFile(DevicePath("a.crt"), "old certificate");
  WriteHostFile(DevicePath("a.key"), "old key");

  EXPECT_FALSE(Create(CertSubject{}));
  EXPECT_FALSE(Create(SmallSubject(), 365, u""));
  EXPECT_FALSE(Create(SmallSubject(), 3'000'000));
  EXPECT_FALSE(Create(SmallSubject(), UINT32_MAX));
  EXPECT_FALSE(CreateSelfSignedCertificate(u"\\a.crt", u"\\missing\\a.key", u"phrase",
                                           SmallSubject(), 0, DEFAULT_KEY_BITS, 1));
  EXPECT_FALSE(CreateSelfSignedCertificate(u"\\missing\\a.crt", u"\\a.key", u"phrase",
                                           SmallSubject(), 0, DEFAULT_KEY_BITS, 1));

  EXPECT_EQ(ReadHostFile(DevicePath("a.crt")), "old certificate");
  EXPECT_EQ(ReadHostFile(DevicePath("a.key")), "old key");
}

TEST(NameReadingTest, CutsLongEntriesAndKeepsFieldsWithoutOne) {
  const OpenSslPtr<X509_NAME, X509_NAME_free> name(X509_NAME_new());
  EXPECT_FALSE(ReadNameEntries(name.get()));
  EXPECT_FALSE(GetSubjectFields(nullptr));
  EXPECT_FALSE(ParseNotAfter(nullptr));

  ASSERT_TRUE(AddNameEntries(name.get(), {.locality = std::string(100, 'x')}));
  CertSubject expected = FullSubject();
  expected.locality = std::string(64, 'x');
  EXPECT_EQ(ReadNameEntries(name.get(), FullSubject()), expected);
}

class SigningTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Create(SmallSubject())); }

  static bool Sign(CStringView key_path = u"\\a.key", CStringView phrase = u"phrase") {
    return SignCertificateRequest(u"\\b.crt", u"\\b.csr", u"\\a.crt", key_path, phrase, 7, 30);
  }

  static bool CreateRequest() {
    return CreateCertificateRequest(u"\\b.csr", u"\\b.key", u"other", FullSubject(),
                                    DEFAULT_KEY_BITS);
  }

  static bool Store(const RequestAndKey& made) {
    return WriteRequestAndKey(u"\\b.csr", made.request.get(), {u"\\b.key", u"other"},
                              made.key.get());
  }

  /// Gives the authority another key.
  static bool Rekey(const KeyPtr& key) {
    const CertificatePtr authority = ReadCertificate(u"\\a.crt");
    return X509_set_pubkey(authority.get(), key.get()) &&
           X509_sign(authority.get(), key.get(), EVP_sha256()) &&
           WriteCertificateAndKey(u"\\a.crt", authority.get(), {u"\\a.key", u"phrase"}, key.get());
  }
};

TEST_F(SigningTest, IssuesWhatWasRequested) {
  os::FreezeClock(NOW);
  ASSERT_TRUE(CreateRequest());
  EXPECT_THAT(ReadHostFile(DevicePath("b.csr")), HasSubstr("BEGIN NEW CERTIFICATE REQUEST"));
  EXPECT_EQ(X509_REQ_get_signature_nid(ReadRequest(u"\\b.csr").get()), NID_sha256WithRSAEncryption);
  ASSERT_TRUE(Sign());

  const CertificatePtr issued = ReadCertificate(u"\\b.crt");
  ASSERT_TRUE(issued);
  EXPECT_EQ(X509_verify(issued.get(), LoadPrivateKey(u"\\a.key", u"phrase").get()), 1);
  EXPECT_EQ(X509_check_private_key(issued.get(), LoadPrivateKey(u"\\b.key", u"other").get()), 1);
  EXPECT_EQ(X509_get_signature_nid(issued.get()), NID_sha256WithRSAEncryption);
  EXPECT_EQ(GetSubjectFields(issued.get()), FullSubject());
  EXPECT_EQ(GetIssuerFields(issued.get()), SmallSubject());
  EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(issued.get())), 7);
  EXPECT_EQ(ParseNotAfter(issued.get()), NOW + days(30));
}

TEST_F(SigningTest, GrantsAlternativeNamesButNoAuthority) {
  const auto made = MakeCertificateRequest(FullSubject(), DEFAULT_KEY_BITS);
  ASSERT_TRUE(made);
  const CertificatePtr wishes(X509_new());
  ASSERT_TRUE(AddCertExtension(wishes.get(), NID_basic_constraints, "CA:TRUE"));
  ASSERT_TRUE(AddCertExtension(wishes.get(), NID_subject_alt_name, "DNS:ftp.example.org"));
  ASSERT_TRUE(X509_REQ_add_extensions(made->request.get(), X509_get0_extensions(wishes.get())));
  ASSERT_TRUE(X509_REQ_sign(made->request.get(), made->key.get(), EVP_sha256()));
  ASSERT_TRUE(Store(*made));
  ASSERT_TRUE(Sign());

  const CertificatePtr issued = ReadCertificate(u"\\b.crt");
  EXPECT_EQ(X509_get_ext_count(issued.get()), 2);
  EXPECT_EQ(X509_check_host(issued.get(), "ftp.example.org", 0, 0, nullptr), 1);
  EXPECT_EQ(X509_check_ca(issued.get()), 0);
}

TEST_F(SigningTest, TakesADsaAuthorityButNoOtherKind) {
  ASSERT_TRUE(CreateRequest());
  ASSERT_TRUE(Rekey(KeyPtr(EVP_EC_gen("P-256"))));
  EXPECT_FALSE(Sign());

  using ContextPtr = OpenSslPtr<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
  EVP_PKEY* generated = nullptr;
  const ContextPtr for_parameters(EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr));
  EVP_PKEY_paramgen_init(for_parameters.get());
  ASSERT_EQ(EVP_PKEY_paramgen(for_parameters.get(), &generated), 1);
  const KeyPtr parameters(std::exchange(generated, nullptr));
  const ContextPtr for_key(EVP_PKEY_CTX_new_from_pkey(nullptr, parameters.get(), nullptr));
  EVP_PKEY_keygen_init(for_key.get());
  ASSERT_EQ(EVP_PKEY_keygen(for_key.get(), &generated), 1);
  ASSERT_TRUE(Rekey(KeyPtr(generated)));
  ASSERT_TRUE(Sign());
  EXPECT_EQ(X509_get_signature_nid(ReadCertificate(u"\\b.crt").get()), NID_dsa_with_SHA256);
}

TEST_F(SigningTest, RefusesWrongKeysAndForgedRequests) {
  EXPECT_FALSE(Sign()) << "no request";
  ASSERT_TRUE(CreateRequest());
  EXPECT_FALSE(Sign(u"\\a.key", u"wrong"));
  EXPECT_FALSE(Sign(u"\\b.key", u"other")) << "not the authority's key";

  const RequestAndKey forged{ReadRequest(u"\\b.csr"), LoadPrivateKey(u"\\a.key", u"phrase")};
  ASSERT_TRUE(X509_REQ_sign(forged.request.get(), forged.key.get(), EVP_sha256()));
  ASSERT_TRUE(Store(forged));
  EXPECT_FALSE(Sign());
  EXPECT_FALSE(exists(DevicePath("b.crt")));
}

}  // namespace
}  // namespace harbix::test
