// The version query, registry reads and the settings behind them, over the COM registry store.
#include "platform/win/code_page.hpp"
#include "platform/win/text_stream.hpp"
#include "platform/win/windows.hpp"
#include "win_test_support.hpp"

#include <platform/com/errors.hpp>
#include <platform/com/registry.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

namespace win = platform::win;
namespace com = platform::com;
using com::registry::ScopedRegistry;

namespace {

// Both keys are used under HKEY_CURRENT_USER: the first holds the platform's own settings, the
// second the user's locale. The tests write to them through the helpers below and then check how
// version queries, registry reads, the code page and new files respond. Each test holds a
// ScopedRegistry while it does so.
constexpr char16_t kSettings[] = u"Software\\XmiToolkit\\Platform";
constexpr char16_t kInternational[] = u"Control Panel\\International";

// Returns nothing because a fatal assertion needs a void function. A failure ends only this
// helper, and the calling test goes on.
void Set(std::u16string_view name, std::u16string_view value) {
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kSettings, name, value), com::S_OK);
}

void SetLocale(std::u16string_view value) {
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kInternational, u"Locale", value), com::S_OK);
}

TEST(VersionQuery, AnswersNtUnlessSetOtherwise) {
  ScopedRegistry registry;
  win::OSVERSIONINFOA info{};
  EXPECT_EQ(win::GetVersionExA(nullptr), 0);
  // The caller must state the exact structure size, 148 bytes: five 4-byte numbers and 128
  // characters. Sizes on either side are refused, including 156, that of the extended structure.
  for (const win::DWORD size : {0u, 144u, 156u}) {
    info.dwOSVersionInfoSize = size;
    EXPECT_EQ(win::GetVersionExA(&info), 0) << size;
  }
  // Filling with 'x' shows that the query really writes each field checked below. The size is set
  // afterwards because the fill overwrites it as well.
  std::memset(&info, 'x', sizeof info);
  info.dwOSVersionInfoSize = 148;
  ASSERT_EQ(win::GetVersionExA(&info), 1);
  EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_EQ(info.szCSDVersion[0], '\0');

  // The settings are read at each query, so a change takes effect at once, and the failure setting
  // wins over the platform one.
  Set(u"PlatformId", u"1");
  ASSERT_EQ(win::GetVersionExA(&info), 1);
  EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_WINDOWS);
  Set(u"VersionQueryFails", u"1");
  EXPECT_EQ(win::GetVersionExA(&info), 0);
}

// Gives each test an open handle on the international key, with the Japanese locale stored in it.
// The handle is closed in TearDown, which runs before the scoped registry member is destroyed.
class RegistryRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written first so that the key exists when it is opened.
    SetLocale(u"00000411");
    ASSERT_EQ(win::RegOpenKeyExW(com::HKEY_CURRENT_USER, kInternational, 0, win::KEY_QUERY_VALUE, &key_),
              com::ERROR_SUCCESS);
  }
  void TearDown() override { win::RegCloseKey(key_); }

  ScopedRegistry registry_;
  win::HKEY key_ = nullptr;
};

TEST_F(RegistryRead, WideAndAnsiCountBytesWithTheNul) {
  char16_t wide[1000];
  win::DWORD type = 0;
  // The count goes in as the buffer size and comes back as the value's size, both in bytes, so it
  // must be set again before each call.
  win::DWORD bytes = sizeof wide;
  ASSERT_EQ(win::RegQueryValueExW(key_, u"Locale", nullptr, &type, reinterpret_cast<win::BYTE*>(wide), &bytes),
            com::ERROR_SUCCESS);
  EXPECT_EQ(type, com::REG_SZ);
  // Eight digits and the NUL make 9 characters, 18 bytes wide and 9 in ANSI.
  EXPECT_EQ(bytes, 18u);
  EXPECT_EQ(std::u16string(wide, 9), std::u16string(u"00000411\0", 9));

  char ansi[1000];
  bytes = sizeof ansi;
  ASSERT_EQ(win::RegQueryValueExA(key_, "Locale", nullptr, &type, reinterpret_cast<win::BYTE*>(ansi), &bytes),
            com::ERROR_SUCCESS);
  EXPECT_EQ(bytes, 9u);
  EXPECT_EQ(std::string(ansi, 9), std::string("00000411\0", 9));

  win::HKEY ansiKey = nullptr;
  // The key is found although its letter case differs from the stored name.
  ASSERT_EQ(win::RegOpenKeyExA(com::HKEY_CURRENT_USER, "control panel\\INTERNATIONAL", 0, win::KEY_QUERY_VALUE, &ansiKey),
            com::ERROR_SUCCESS);
  bytes = 0;
  // Without a buffer the call only reports the size, and succeeds even though the count passed in
  // is 0.
  EXPECT_EQ(win::RegQueryValueExA(ansiKey, "Locale", nullptr, nullptr, nullptr, &bytes), com::ERROR_SUCCESS);
  EXPECT_EQ(bytes, 9u);
  EXPECT_EQ(win::RegCloseKey(ansiKey), com::ERROR_SUCCESS);
}

TEST_F(RegistryRead, SmallBufferGetsTheSizeNeeded) {
  // Room for 8 bytes where 18 are needed: the call reports the size and leaves the buffer
  // untouched.
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  win::DWORD bytes = sizeof wide;
  EXPECT_EQ(win::RegQueryValueExW(key_, u"Locale", nullptr, nullptr, reinterpret_cast<win::BYTE*>(wide), &bytes),
            com::ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 18u);
  EXPECT_EQ(wide[0], u'x');
  char ansi[9];
  // One byte short: the digits would fit but not the NUL, and that already counts as too small.
  bytes = 8;
  EXPECT_EQ(win::RegQueryValueExA(key_, "Locale", nullptr, nullptr, reinterpret_cast<win::BYTE*>(ansi), &bytes),
            com::ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 9u);
  bytes = 0;
  EXPECT_EQ(win::RegQueryValueExW(key_, u"Locale", nullptr, nullptr, nullptr, &bytes), com::ERROR_SUCCESS);
  EXPECT_EQ(bytes, 18u);
  // A buffer without a count is refused, since its size is unknown.
  EXPECT_EQ(win::RegQueryValueExW(key_, u"Locale", nullptr, nullptr, reinterpret_cast<win::BYTE*>(wide), nullptr),
            win::ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryRead, MissingKeysValuesAndBadHandles) {
  win::DWORD bytes = 0;
  win::HKEY missing = nullptr;
  EXPECT_EQ(win::RegOpenKeyExW(com::HKEY_CURRENT_USER, u"No\\Such\\Key", 0, win::KEY_QUERY_VALUE, &missing),
            com::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(win::RegQueryValueExW(key_, u"sLanguage", nullptr, nullptr, nullptr, &bytes), com::ERROR_FILE_NOT_FOUND);

  // A handle that no open call returned must be turned away with an error code in all three
  // functions, not followed as a pointer.
  const auto invented = reinterpret_cast<win::HKEY>(std::uintptr_t{0x1234});
  EXPECT_EQ(win::RegQueryValueExW(invented, u"Locale", nullptr, nullptr, nullptr, &bytes), com::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win::RegOpenKeyExW(invented, u"x", 0, win::KEY_QUERY_VALUE, &missing), com::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win::RegCloseKey(invented), com::ERROR_INVALID_HANDLE);

  // A second handle on the key the fixture holds open. Once closed it stays invalid, also for a
  // second close.
  win::HKEY closed = nullptr;
  ASSERT_EQ(win::RegOpenKeyExW(com::HKEY_CURRENT_USER, kInternational, 0, win::KEY_QUERY_VALUE, &closed),
            com::ERROR_SUCCESS);
  EXPECT_EQ(win::RegCloseKey(closed), com::ERROR_SUCCESS);
  EXPECT_EQ(win::RegQueryValueExA(closed, "Locale", nullptr, nullptr, nullptr, &bytes), com::ERROR_INVALID_HANDLE);
  EXPECT_EQ(win::RegCloseKey(closed), com::ERROR_INVALID_HANDLE);
}

TEST_F(RegistryRead, ValueWithoutNulAndAnsiQuestionMarks) {
  // Stored without its NUL, the value is reported as it is: 8 characters, 16 bytes, with no NUL
  // counted in.
  registry_.SetRawValueForTest(com::HKEY_CURRENT_USER, kInternational, u"Raw", u"00000411");
  win::DWORD bytes = 0;
  EXPECT_EQ(win::RegQueryValueExW(key_, u"Raw", nullptr, nullptr, nullptr, &bytes), com::ERROR_SUCCESS);
  EXPECT_EQ(bytes, 16u);

  // Moves ANSI reads from Shift-JIS to Latin-1, which holds the accented letter but not the
  // Japanese one.
  SetLocale(u"00000409");
  ASSERT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, kInternational, u"Name", u"caf\u00e9 \u65e5"), com::S_OK);
  char ansi[16];
  bytes = sizeof ansi;
  ASSERT_EQ(win::RegQueryValueExA(key_, "Name", nullptr, nullptr, reinterpret_cast<win::BYTE*>(ansi), &bytes),
            com::ERROR_SUCCESS);
  // Seven bytes: four letters, the blank, the question mark and the NUL.
  EXPECT_EQ(std::string(ansi, bytes), std::string("caf\xE9 ?\0", 7));
}

TEST(AnsiCodePage, FollowsTheLocaleUnlessSet) {
  ScopedRegistry registry;
  // A setting that names a known code page wins over the locale; otherwise the locale decides, and
  // Latin-1 is the fallback. Blanks around the locale are ignored, but the whole text has to
  // match: "0411x" and "12510" are not taken for the numbers they begin with.
  const struct {
    const char16_t* locale;  // null: no value
    const char16_t* setting;
    win::CodePage expected;
  } cases[] = {
      {nullptr, nullptr, win::CodePage::Latin1},
      {u"00000409", nullptr, win::CodePage::Latin1},
      {u"00000411", nullptr, win::CodePage::ShiftJis},
      {u"  00000411  ", nullptr, win::CodePage::ShiftJis},
      {u"0411x", nullptr, win::CodePage::Latin1},
      {u"00000411", u"28591", win::CodePage::Latin1},
      {nullptr, u"932", win::CodePage::ShiftJis},
      {u"00000411", u"936", win::CodePage::Gbk},
      {nullptr, u"1251", win::CodePage::Cyrillic},
      {nullptr, u"12510", win::CodePage::Latin1},
      {u"00000411", u"UTF-8", win::CodePage::ShiftJis},
  };
  for (const auto& c : cases) {
    // Both values are removed so that a row with a null does not inherit those of the row before.
    com::registry::DeleteValue(com::HKEY_CURRENT_USER, kInternational, u"Locale");
    com::registry::DeleteValue(com::HKEY_CURRENT_USER, kSettings, u"AnsiCodePage");
    if (c.locale != nullptr) SetLocale(c.locale);
    if (c.setting != nullptr) Set(u"AnsiCodePage", c.setting);
    EXPECT_EQ(win::AnsiCodePage(), c.expected) << (c.locale ? "locale" : "none");
  }
  // A code page the process chose holds over the settings until it is given up.
  win::SetProcessAnsiCodePage(win::CodePage::Arabic);
  EXPECT_EQ(win::AnsiCodePage(), win::CodePage::Arabic);
  // The process's choice even beats a locale passed in directly.
  EXPECT_EQ(win::AnsiCodePage(u"00000411"), win::CodePage::Arabic);
  // The choice outlives the scoped registry, so it has to be given up here or later tests would
  // run with the Arabic code page.
  win::SetProcessAnsiCodePage(std::nullopt);
  EXPECT_EQ(win::AnsiCodePage(u"00000411"), win::CodePage::ShiftJis);
}

// Joins a scoped registry with a temporary folder, to check that settings reach the files the
// streams write.
class SettingsOnFiles : public ::testing::Test {
 protected:
  ScopedRegistry registry_;
  TempFolder folder_;
};

TEST_F(SettingsOnFiles, JapaneseLocaleWritesShiftJis) {
  SetLocale(u"00000411");
  auto stream = win::TextStream::Create(folder_.PathOf("j.xml"));
  stream.WriteLine(u"<?xml version = '1.0' encoding = 'Shift-JIS' ?>");
  stream.WriteLine(u"\u65e5\u672c\u8a9e\u00e9");
  stream.Close();
  // No code page is passed to Create; the locale alone leads to Shift-JIS. The three Japanese
  // characters take two bytes each, and the accented letter, which that page lacks, becomes a
  // question mark.
  EXPECT_EQ(folder_.BytesOf("j.xml"), "<?xml version = '1.0' encoding = 'Shift-JIS' ?>\n\x93\xFA\x96\x7B\x8C\xEA?\n");
}

TEST_F(SettingsOnFiles, FailCreateRefusesMatchingPaths) {
  Set(u"FailCreate", u"*.dvt");
  // The refusal comes before anything is created, so no empty file stays behind, and a path that
  // does not match the pattern is written as usual.
  EXPECT_EQ(ErrorNumberOf([&] { win::TextStream::Create(folder_.PathOf("m.dvt")); }), 70);
  EXPECT_FALSE(folder_.Exists("m.dvt"));
  win::TextStream::Create(folder_.PathOf("m.xml")).Close();
  EXPECT_TRUE(folder_.Exists("m.xml"));
}

}  // namespace
