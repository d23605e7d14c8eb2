// The export's registry read of the locale, on both platform paths.
#include "rose_export/support/registry_string.hpp"

#include <platform/com/registry.hpp>

#include <gtest/gtest.h>

#include <string>

namespace com = platform::com;

namespace {

// The key is shared by both tests; its backslash is doubled only because of the C++ literal.
constexpr char16_t kKey[] = u"Control Panel\\International";

TEST(GetRegistryString, ReadsTheTextWithoutItsNul) {
  com::registry::ScopedRegistry registry;
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kKey, u"Locale", u"00000411"), com::S_OK);
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kKey, u"Empty", u""), com::S_OK);
  // The two lengths sit on either side of the limit: 999 characters and their NUL make 1000 units
  // and are read, while 1000 characters need 1001 and give an empty text instead of a cut one.
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kKey, u"Long", std::u16string(1000, u'x')), com::S_OK);
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kKey, u"Fits", std::u16string(999, u'y')), com::S_OK);
  // The flag picks the platform path, and both must agree on each value.
  for (const bool nt : {true, false}) {
    EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Locale", nt), u"00000411") << nt;
    EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Empty", nt), u"") << nt;
    EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Long", nt), u"") << nt;
    EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Fits", nt), std::u16string(999, u'y')) << nt;
    EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Missing", nt), u"") << nt;
    // A missing key, a missing value and an empty value look alike to the caller.
    EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, u"Control Panel\\Nothing", u"Locale", nt), u"") << nt;
  }
}

// A value stored without its NUL keeps its last character (cutting one character blindly would
// turn "00000411" into "0000041", and the Japanese locale would go unnoticed).
TEST(GetRegistryString, ValueWithoutNulKeepsItsLastCharacter) {
  com::registry::ScopedRegistry registry;
  registry.SetRawValueForTest(com::HKEY_CURRENT_USER, kKey, u"Locale", u"00000411");
  EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Locale", true), u"00000411");
  EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Locale", false), u"00000411");
  // The explicit length of 6 stores "0411" and two NULs. Only one of them is cut, so five units
  // remain and the inner NUL is kept.
  registry.SetRawValueForTest(com::HKEY_CURRENT_USER, kKey, u"Locale", std::u16string(u"0411\0\0", 6));
  EXPECT_EQ(dovrett::GetRegistryString(com::HKEY_CURRENT_USER, kKey, u"Locale", true), std::u16string(u"0411\0", 5));
}

}  // namespace
