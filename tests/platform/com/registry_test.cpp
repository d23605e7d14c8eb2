// The registry store: keys and values, the file format, handle reads, a corrupt file, writers
// in several processes and where the store lives.
#include "support.hpp"

#include <platform/com/registry.hpp>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

using namespace platform::com;
using namespace platform::com::registry;
using com_test::TempDir;

namespace {

// Exercises the registry store through its free functions. Each ScopedRegistry gives the calls in
// its scope a registry of their own, with or without a file behind it. Tests with a file write it
// first, then make calls that read it, and afterwards look at the file again: a malformed one has
// to stay byte for byte the same, and an accepted change has to lose nothing. Messages are caught
// on stderr, where a problem may be reported once however many calls meet it. The last tests use
// separate processes, for concurrent writers and for the environment variables that choose the
// file.
TEST(Registry, KeysCompareWithoutCaseAndKeepIt) {
  ScopedRegistry store;
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, u"Vendor.Thing\\CLSID", u"", u"{X}"), S_OK);
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, u"VENDOR.THING\\clsid", u"Extra", u"1"), S_OK);
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"vendor.thing\\Clsid", u""), u"{X}");
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"vendor.thing\\Clsid", u"EXTRA"), u"1");
  // The two spellings made one key, listed as it was first written.
  EXPECT_EQ(EnumKeys(HKEY_CLASSES_ROOT, u"vendor.THING"), std::vector<std::u16string>{u"CLSID"});
  EXPECT_FALSE(GetValue(HKEY_CURRENT_USER, u"Vendor.Thing\\CLSID", u""));  // hives are separate

  const HKEY foreign = reinterpret_cast<HKEY>(std::uintptr_t{0x1234});
  // An empty name in the middle, at the start and at the end, then a control character.
  for (const std::u16string_view path : {u"a\\\\b", u"\\a", u"a\\", u"a\u0001b"}) {
    EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, path, u"", u"v"), E_INVALIDARG) << com_test::Utf8(path);
  }
  EXPECT_EQ(SetValue(foreign, u"a", u"", u"v"), E_INVALIDARG);

  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, u"Tree\\Branch\\Leaf", u"", u"v"), S_OK);
  EXPECT_EQ(DeleteValue(HKEY_CLASSES_ROOT, u"Tree\\Branch\\Leaf", u""), S_OK);
  // The key stays although its only value is gone.
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"Tree\\Branch\\Leaf"));
  EXPECT_EQ(DeleteTree(HKEY_CLASSES_ROOT, u"tree\\branch"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Tree\\Branch"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, u"Tree"));
  EXPECT_EQ(DeleteTree(HKEY_CLASSES_ROOT, u"Tree\\Branch"), S_FALSE);
}

TEST(Registry, FileFormatIsSortedEscapedAndReadsBack) {
  ScopedRegistry store;
  // Mixes both line endings and puts hives, keys and values out of order, so the dump below shows
  // the sorting and not the order read.
  ASSERT_TRUE(store.Load("; a comment\r\n"
                         "\r\n"
                         "[HKEY_CURRENT_USER\\Control Panel\\International]\r\n"
                         "\"Locale\"=\"00000409\"\r\n"
                         "[HKEY_CLASSES_ROOT\\b]\n"
                         "\"z\"=\"last\"\n"
                         "\"A\"=\"first\"\n"
                         "@=\"default\"\n"
                         "[HKEY_CLASSES_ROOT\\A\\Empty]\n"));
  // The default value comes first and the rest sort by name. Key A holds no values and has a
  // subkey, so it gets no section of its own: the one for A\Empty implies it.
  EXPECT_EQ(store.Dump(),
            "; xmi-toolkit registry 1\n"
            "[HKEY_CLASSES_ROOT\\A\\Empty]\n"
            "[HKEY_CLASSES_ROOT\\b]\n"
            "@=\"default\"\n"
            "\"A\"=\"first\"\n"
            "\"z\"=\"last\"\n"
            "[HKEY_CURRENT_USER\\Control Panel\\International]\n"
            "\"Locale\"=\"00000409\"\n");

  // Each text serves as both name and data, so the escapes are tried on either side of the equals
  // sign. The length 14 is given because the constructor would otherwise stop at the embedded NUL:
  // 9 characters, the NUL and 4 more.
  const std::u16string texts[] = {
      u"quote \" and backslash \\", u"line\nfeed\ttab\rreturn", u"control \u0001\u001F\u007F",
      u"non-ASCII \u00E9\u20AC\U0001F600", std::u16string(u"lone ") + char16_t(0xD800) + u" surrogate",
      std::u16string(u"embedded \0 NUL", 14), u"",
  };
  for (const std::u16string& text : texts) ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, u"Texts", text, text), S_OK);
  const std::string dump = store.Dump();
  ScopedRegistry reread;
  ASSERT_TRUE(reread.Load(dump)) << dump;
  for (const std::u16string& text : texts) {
    EXPECT_EQ(GetValue(HKEY_LOCAL_MACHINE, u"Texts", text), text) << com_test::Utf8(text);
  }
  EXPECT_EQ(reread.Dump(), dump);

  // One defect each: a value before any section, an unknown hive, a missing bracket, a name
  // without quotes, an unknown escape, an unclosed text and text after the closing quote.
  for (const char* bad : {"\"v\"=\"outside a section\"\n", "[HKEY_NOWHERE\\x]\n", "[HKEY_CLASSES_ROOT\\x\n",
                          "[HKEY_CLASSES_ROOT\\x]\nv=\"unquoted name\"\n", "[HKEY_CLASSES_ROOT\\x]\n@=\"\\q\"\n",
                          "[HKEY_CLASSES_ROOT\\x]\n@=\"open\n", "[HKEY_CLASSES_ROOT\\x]\n@=\"a\" trailing\n"}) {
    EXPECT_FALSE(reread.Load(bad)) << bad;
  }
  EXPECT_EQ(reread.Dump(), dump);  // a refused text changes nothing
}

TEST(Registry, HandleReads) {
  ScopedRegistry store;
  HKEY key = nullptr;
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, u"Control Panel\\International", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  ASSERT_EQ(SetValue(HKEY_CURRENT_USER, u"Control Panel\\International", u"Locale", u"00000411"), S_OK);
  HKEY panel = nullptr;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, u"control panel", &panel), ERROR_SUCCESS);
  ASSERT_EQ(OpenKey(panel, u"International", &key), ERROR_SUCCESS);
  std::u16string data;
  ASSERT_EQ(QueryValue(key, u"locale", &data), ERROR_SUCCESS);
  // The data ends in a NUL that counts in its length: 8 digits make 9 characters. Raw data below
  // is returned as stored, with no NUL added.
  EXPECT_EQ(data, std::u16string(u"00000411\0", 9));
  EXPECT_EQ(QueryValue(key, u"Missing", &data), ERROR_FILE_NOT_FOUND);
  store.SetRawValueForTest(HKEY_CURRENT_USER, u"Control Panel\\International", u"Raw", u"no NUL");
  ASSERT_EQ(QueryValue(key, u"Raw", &data), ERROR_SUCCESS);
  EXPECT_EQ(data, u"no NUL");
  EXPECT_EQ(CloseKey(key), ERROR_SUCCESS);
  // The variable still has the old handle value, which each call has to recognize as closed, even
  // when the path is empty.
  EXPECT_EQ(CloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(QueryValue(key, u"Locale", &data), ERROR_INVALID_HANDLE);
  EXPECT_EQ(OpenKey(key, u"", &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CloseKey(panel), ERROR_SUCCESS);
}

TEST(Registry, CorruptFileIsReportedOnceAndNeverOverwritten) {
  TempDir dir;
  const std::string file = dir.File("registry.reg");
  // The bad line is the fourth, counting the header, and the key before it is valid. The file is
  // refused whole, so not even that key is visible.
  const std::string corrupt = "; xmi-toolkit registry 1\n[HKEY_CLASSES_ROOT\\Good]\n@=\"v\"\nnot a line\n";
  std::ofstream(file) << corrupt;
  ScopedRegistry store(file);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(GetValue(HKEY_CLASSES_ROOT, u"Good", u""));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Good"));
  EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, u"New", u"", u"v"), E_FAIL);
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(reported.find(file + ":4: malformed (bad value name); the file is left as it is\n"), std::string::npos)
      << reported;
  // First and last occurrence are the same when the name appears once, although three calls met
  // the corrupt file.
  EXPECT_EQ(reported.find(file), reported.rfind(file)) << "reported more than once: " << reported;
  EXPECT_EQ(com_test::ReadFile(file), corrupt);

  std::ofstream(file) << "[HKEY_CLASSES_ROOT\\Good]\n@=\"repaired\"\n";
  // The repaired text is read without a new ScopedRegistry, so the earlier failure is not
  // remembered for good.
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"Good", u""), u"repaired");
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, u"New", u"", u"v"), S_OK);
  EXPECT_EQ(com_test::ReadFile(file).rfind("; xmi-toolkit registry 1\n", 0), 0u);
}

// A file that cannot be read or is malformed, said once with the reason. With changes kept in
// memory the registry starts empty and takes changes; either way the file stays as it was.
TEST(Registry, AnUnusableFileIsSaidOnceWithItsReason) {
  const std::string name(256, 'n');
  const std::string component(200, 'c');
  std::string longPath = component;
  // 11 names of 200 characters with 10 separators make 2210. Each name is within its own limit, so
  // only the path length is at fault.
  for (int level = 1; level < 11; ++level) longPath += "\\" + component;  // 2 210 characters
  const struct {
    const char* what;
    std::string text;  // the file's contents; "" for a folder in its place
    std::string reason;
  } cases[] = {
      {"a line that is no value", "[HKEY_CLASSES_ROOT\\Good]\n@=\"v\"\nnot a line\n", ":3: malformed (bad value name)"},
      {"a key name too long", "[HKEY_CLASSES_ROOT\\" + name + "]\n", ":1: malformed (key name longer than 255 characters)"},
      {"a key path too long", "[HKEY_CLASSES_ROOT\\" + longPath + "]\n",
       ":1: malformed (key path longer than 2048 characters)"},
      {"a folder", "", ": cannot be read (Is a directory)"},
  };
  for (const auto& c : cases) {
    for (const bool inMemory : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (inMemory ? ", changes kept in memory" : ""));
      TempDir dir;
      const std::string file = dir.File("registry.reg");
      if (c.text.empty()) std::filesystem::create_directory(file);
      else std::ofstream(file) << c.text;
      ScopedRegistry store(file);
      // Comes before the first access to the file. The mode must not outlast this store, because
      // the next case expects changes to fail again.
      if (inMemory) KeepChangesInMemory();
      ::testing::internal::CaptureStderr();
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Good"));
      EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, u"New", u"", u"v"), inMemory ? S_OK : E_FAIL);
      EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"New", u"").has_value(), inMemory);
      const std::string reported = ::testing::internal::GetCapturedStderr();
      const std::string consequence = inMemory ? "; the file is left as it is; this run uses a registry in memory\n"
                                               : "; the file is left as it is\n";
      EXPECT_EQ(reported, "registry: " + file + c.reason + consequence);
      if (!c.text.empty()) {
        EXPECT_EQ(com_test::ReadFile(file), c.text);
      }
    }
  }
}

// A file that cannot be written: each change fails, and the reason is said once.
TEST(Registry, AFileThatCannotBeWrittenIsSaidOnce) {
  TempDir dir;
  std::ofstream(dir.File("plain")) << "a file, not a folder\n";
  // The parent is a regular file, so making the folder fails for root too, which permission bits
  // would not ensure.
  const std::string file = dir.File("plain/registry.reg");
  ScopedRegistry store(file);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, u"One", u"", u"v"), E_FAIL);
  EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, u"Two", u"", u"v"), E_FAIL);
  const std::string reported = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(reported, "registry: " + file + ": cannot be written (cannot make " + dir.File("plain") +
                          ": Not a directory)\n");
}

// Names and paths past the limits are refused by every call; a path at the limits is written
// once, where it ends, so rewriting a file does not grow it past what it holds.
TEST(Registry, KeyNamesAndPathsAreBoundedAndEachPathIsWrittenOnce) {
  // The result has levels * length characters plus one separator between names: 8 * 255 + 7 =
  // 2047.
  const auto path = [](std::size_t levels, std::size_t length) {
    std::u16string text(length, u'a');
    for (std::size_t level = 1; level < levels; ++level) text += u"\\" + std::u16string(length, u'a');
    return text;
  };
  {
    ScopedRegistry store;
    EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, path(1, 255), u"", u"v"), S_OK);
    EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, path(1, 256), u"", u"v"), E_INVALIDARG);
    EXPECT_EQ(CreateKey(HKEY_CLASSES_ROOT, path(8, 255)), S_OK);  // 2 047 characters
    // The added name is short, but two more characters make 2049, past the limit of 2048.
    EXPECT_EQ(CreateKey(HKEY_CLASSES_ROOT, path(8, 255) + u"\\b"), E_INVALIDARG);
  }
  TempDir dir;
  const std::string file = dir.File("deep.reg");
  const std::string text = "; xmi-toolkit registry 1\n[HKEY_CLASSES_ROOT\\Vendle.XMLDOMDocument\\CLSID]\n@=\"{X}\"\n"
                           "[HKEY_CLASSES_ROOT\\" + com_test::Utf8(path(8, 255)) + "]\n@=\"deep\"\n";
  std::ofstream(file) << text;
  ScopedRegistry store(file);
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, u"New", u"", u"v"), S_OK);
  const std::string added = "[HKEY_CLASSES_ROOT\\New]\n@=\"v\"\n";
  // Sizes are compared, so it does not matter where the new section is placed. A section for each
  // parent of the deep key would make the file larger.
  EXPECT_EQ(com_test::ReadFile(file).size(), text.size() + added.size());
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, path(8, 255), u""), u"deep");
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, path(4, 255)));
}

// Keys nest at most 512 levels below their hive: deeper paths are refused by every call and a
// file that holds one is corrupt; a tree at the limit is copied, written and freed whole.
TEST(Registry, KeysNestAtMost512Deep) {
  // A path has 2 * depth - 1 characters. At 513 levels that is 1025, well below 2048, so the depth
  // alone is refused.
  const auto path = [](std::size_t depth) {
    std::u16string text = u"k";
    for (std::size_t level = 1; level < depth; ++level) text += u"\\k";
    return text;
  };
  {
    ScopedRegistry store;
    ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, path(512), u"", u"deepest"), S_OK);
    ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, path(2), u"", u"second"), S_OK);  // each change copies the tree
    EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, path(512), u""), u"deepest");
    EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, path(513), u"", u"v"), E_INVALIDARG);
    EXPECT_EQ(CreateKey(HKEY_CLASSES_ROOT, path(513)), E_INVALIDARG);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, path(513)));
    const std::string dump = store.Dump();
    // The first section of the dump is k\k, so its parent, which has no values, was not written by
    // itself.
    EXPECT_EQ(dump.find("[HKEY_CLASSES_ROOT\\k\\k]\n@=\"second\"\n"), dump.find('['));
    ScopedRegistry again;
    ASSERT_TRUE(again.Load(dump));
    EXPECT_EQ(again.Dump(), dump);
  }
  TempDir dir;
  // 20000 levels make 39999 characters and so break the length limit too, but the report has to
  // name the depth.
  for (const std::size_t depth : {513, 20000}) {
    SCOPED_TRACE(depth);
    const std::string file = dir.File("deep" + std::to_string(depth) + ".reg");
    const std::string text = "; xmi-toolkit registry 1\n[HKEY_CLASSES_ROOT\\" + com_test::Utf8(path(depth)) + "]\n@=\"x\"\n";
    std::ofstream(file) << text;
    ScopedRegistry store(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(SetValue(HKEY_CLASSES_ROOT, u"New", u"", u"v"), E_FAIL);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find(file + ":2: malformed (key path deeper than 512 levels)"), std::string::npos) << reported;
    EXPECT_EQ(com_test::ReadFile(file), text);
  }
}

TEST(Registry, ProcessesWritingAtOnceLoseNothing) {
  TempDir dir;
  const std::string file = dir.File("shared.reg");
  constexpr int kProcesses = 4;
  constexpr int kKeys = 20;
  for (int process = 0; process < kProcesses; ++process) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit; returning would carry on with the remaining tests in a
    // second process.
    if (child == 0) {
      ScopedRegistry store(file);
      int failures = 0;
      for (int key = 0; key < kKeys; ++key) {
        // Each process writes keys of its own, such as P2\K7, so a change overwritten by another
        // writer shows up as a missing key.
        const std::u16string path = ToUtf16("P" + std::to_string(process) + "\\K" + std::to_string(key));
        failures += FAILED(SetValue(HKEY_CLASSES_ROOT, path, u"", u"v")) ? 1 : 0;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
  }
  for (int process = 0; process < kProcesses; ++process) {
    int status = 0;
    ::wait(&status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ScopedRegistry store(file);
  for (int process = 0; process < kProcesses; ++process) {
    EXPECT_EQ(EnumKeys(HKEY_CLASSES_ROOT, ToUtf16("P" + std::to_string(process))).size(), std::size_t{kKeys});
  }
}

TEST(Registry, WhereTheStoreLives) {
  TempDir dir;
  const std::string server = "'" XMI_TEST_SERVER "'";
  const std::string regsvr = "'" XMI_REGSVR "' ";
  // The variables rank XMI_COM_REGISTRY, XDG_DATA_HOME, HOME. The cases for the later ones unset
  // those that would win over them; with none set, the run still has to succeed.
  const struct {
    const char* what;
    std::string environment;
    std::string expected;  // the file that must appear ("" for none)
  } cases[] = {
      {"named file", "XMI_COM_REGISTRY='" + dir.File("named.reg") + "'", dir.File("named.reg")},
      {"data home", "-u XMI_COM_REGISTRY XDG_DATA_HOME='" + dir.File("data") + "'",
       dir.File("data") + "/xmi-toolkit/registry.reg"},
      {"home", "-u XMI_COM_REGISTRY -u XDG_DATA_HOME HOME='" + dir.File("home") + "'",
       dir.File("home") + "/.local/share/xmi-toolkit/registry.reg"},
      {"memory", "XMI_COM_REGISTRY=memory HOME='" + dir.File("memory") + "'", ""},
      {"none of the three", "-u XMI_COM_REGISTRY -u XDG_DATA_HOME -u HOME", ""},
  };
  for (const auto& c : cases) {
    const com_test::CommandResult result = com_test::RunCommand("env " + c.environment + " " + regsvr + server);
    EXPECT_EQ(result.status, 0) << c.what << ": " << result.output;
    if (!c.expected.empty()) {
      // The data and home folders were not created here, so the store has to make them. Position 0
      // limits the search to the start of the file.
      EXPECT_EQ(com_test::ReadFile(c.expected).rfind("; xmi-toolkit registry 1\n", 0), 0u) << c.what;
    }
  }
  // HOME pointed there in the memory case, so its absence shows that nothing was written.
  EXPECT_FALSE(std::filesystem::exists(dir.File("memory")));
}

}  // namespace
