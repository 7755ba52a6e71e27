/*
 * Checks a set of text keys and values, and the registry, line-based text and XML forms it can be
 * stored in. The store tests save one set and load into another, or write the stored form by hand
 * to reach input that saving would not produce. Loading adds to the set it is given, so entries
 * already there matter to the result. Contents are compared as ordered maps.
 */
#include "foundation/settings/property_set.h"

#include <gtest/gtest.h>

#include "foundation/settings/registry_store.h"
#include "foundation/settings/text_forms.h"
#include "platform/core/home.h"
#include "tests/support/scratch_home.h"

namespace harbix::test {
namespace {

using Entries = std::map<CString, CString>;

CPropertySet SetOf(const Entries& entries) {
  CPropertySet set;
  for (const auto& [key, value] : entries) set.SetString(key, value);
  return set;
}

Entries EntriesOf(const CPropertySet& set) {
  // Copies into a sorted map, so the comparison does not depend on the set's own order.
  return {set.begin(), set.end()};
}

// Puts a zero byte behind each character, which is UTF-16 in little-endian order for ASCII text:
// "a=" becomes 61 00 3D 00. It writes no byte order mark.
std::string AsUtf16(std::string_view ascii) {
  std::string bytes;
  for (const char c : ascii) bytes += {c, '\0'};
  return bytes;
}

TEST(PropertySetTest, NumbersAreText) {
  CPropertySet set = SetOf({{u"a", u" 42abc"}, {u"b", u"abc"}, {u"c", u"1"}});
  set.SetLong(u"c", -5);
  EXPECT_EQ(set.GetString(u"c"), u"-5");
  // Leading blanks are skipped and reading stops at the first character that is no digit. Text
  // that does not begin with a number gives no value.
  EXPECT_EQ(set.GetLong(u"a"), 42);
  EXPECT_EQ(set.GetLong(u"b"), std::nullopt);
  // Keys are case-sensitive, so this one is not found.
  EXPECT_EQ(set.GetLong(u"A"), std::nullopt);
}

TEST(PropertySetTest, ComparesAndCombines) {
  CPropertySet set = SetOf({{u"a", u"x"}, {u"b", u"y"}});
  EXPECT_TRUE(set.ContainsAll(SetOf({{u"b", u"y"}})));
  EXPECT_FALSE(set.ContainsAll(SetOf({{u"b", u"Y"}})));
  EXPECT_FALSE(set.Equals(SetOf({{u"b", u"y"}})));

  // Merge overwrites b and adds c. RemoveKeys goes by key alone, so c is removed despite its other
  // value, and the unknown d is ignored.
  set.Merge(SetOf({{u"b", u"1"}, {u"c", u"2"}}));
  set.RemoveKeys(SetOf({{u"c", u"other"}, {u"d", u""}}));
  // Assigning a set to itself must not empty it; removing its own keys below must cope with a list
  // that shrinks as it is read.
  set.Assign(set);
  EXPECT_TRUE(set.Equals(SetOf({{u"a", u"x"}, {u"b", u"1"}})));
  set.RemoveKeys(set);
  EXPECT_EQ(set.GetCount(), 0U);
}

TEST(RegistryStoreTest, SavingAndLoadingOnlyAdd) {
  CPropertySet set = SetOf({{u"a", u"default"}, {u"c", u"default"}});
  // Nothing has been saved yet, so this gives false and leaves the defaults alone.
  EXPECT_FALSE(LoadFromRegistry(SETTINGS_SUBKEY, set));
  ASSERT_TRUE(SaveToRegistry(SETTINGS_SUBKEY, SetOf({{u"a", u"1=\r\né"}})));
  // The second save must leave a in place, and loading must overwrite a, add b and keep the
  // default for c.
  ASSERT_TRUE(SaveToRegistry(SETTINGS_SUBKEY, SetOf({{u"b", u""}})));
  EXPECT_TRUE(LoadFromRegistry(SETTINGS_SUBKEY, set));
  EXPECT_EQ(EntriesOf(set), (Entries{{u"a", u"1=\r\né"}, {u"b", u""}, {u"c", u"default"}}));
}

TEST(RegistryStoreTest, NamesAndValuesOfAnyLengthComeBackWhole) {
  // Written directly, to put a long value and a long name in the way. Entry c behind them shows
  // that reading finds the next line again.
  WriteHostFile(RegistryPath(),
                "[SOFTWARE\\Apps\\KVO\\Tarvel FTP\\Settings]\na=1\nb=" + std::string(5000, 'x') +
                    "\n" + std::string(4096, 'n') + "=2\nc=3\n");
  CPropertySet set;
  EXPECT_TRUE(LoadFromRegistry(SETTINGS_SUBKEY, set));
  EXPECT_EQ(
      EntriesOf(set),
      (Entries{
          {u"a", u"1"}, {u"b", CString(5000, u'x')}, {CString(4096, u'n'), u"2"}, {u"c", u"3"}}));

  const CString long_text(100'000, u'é');
  ASSERT_TRUE(SaveToRegistry(SETTINGS_SUBKEY, SetOf({{u"b", long_text}})));
  EXPECT_TRUE(LoadFromRegistry(SETTINGS_SUBKEY, set));
  EXPECT_EQ(set.GetString(u"b"), long_text);
}

TEST(TextFormsTest, KeyValueLinesAreTakenAsTheyStand) {
  ASSERT_TRUE(SaveToTextFile(u"\\set", SetOf({{u"a", u"1"}, {u"b", u""}})));
  // Saved as UTF-16 without a byte order mark, each line closed by CR LF.
  EXPECT_EQ(ReadHostFile(DevicePath("set")), AsUtf16("a=1\r\nb=\r\n"));

  // A line splits at its first equals sign, so a gets "b=c". Lines without a name or without an
  // equals sign are skipped, blanks are kept, and LF alone also ends a line. The "!" is half a
  // UTF-16 unit and must be dropped.
  WriteHostFile(DevicePath("set"), AsUtf16("a=b=c\r\n=x\nplain\n\nd=\n e = f") + "!");
  CPropertySet set;
  ASSERT_TRUE(LoadFromTextFile(u"\\set", set));
  EXPECT_EQ(EntriesOf(set), (Entries{{u"a", u"b=c"}, {u"d", u""}, {u" e ", u" f"}}));
}

TEST(TextFormsTest, XmlReadsBack) {
  EXPECT_EQ(SaveToXmlString(SetOf({{u"a", u"<1>"}})),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
            u"<property><name>a</name><value><1></value></property>\r\n");

  // The euro sign takes three bytes in UTF-8, so this value fills 15,000 bytes.
  const Entries entries = {{u"a", u""}, {u"b", CString(5000, u'€')}, {u"c", u"<&>"}};
  CPropertySet from_string;
  EXPECT_TRUE(LoadFromXmlString(from_string, SaveToXmlString(SetOf(entries)).value()));
  EXPECT_EQ(EntriesOf(from_string), entries);

  CPropertySet from_file;
  EXPECT_TRUE(SaveToXmlFile(u"\\set", SetOf(entries)));
  EXPECT_TRUE(LoadFromXmlFile(u"\\set", from_file));
  EXPECT_EQ(EntriesOf(from_file), entries);
}

TEST(TextFormsTest, AFileThatCannotBeOpenedGivesFalse) {
  CPropertySet set;
  EXPECT_FALSE(LoadFromTextFile(u"\\missing", set));
  EXPECT_FALSE(LoadFromXmlFile(u"\\missing", set));
  // The directory is missing too, and saving does not create it.
  EXPECT_FALSE(SaveToTextFile(u"\\missing\\set", set));
  EXPECT_FALSE(SaveToXmlFile(u"\\missing\\set", set));
}

}  // namespace
}  // namespace harbix::test
