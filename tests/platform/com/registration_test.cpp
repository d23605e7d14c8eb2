// Self-registration by a server table: the variants of the keys, rewriting and removal, a
// refused write; and xmi-regsvr's results.
#include "support.hpp"
#include "test_interfaces.hpp"

#include <platform/com/registry.hpp>
#include <platform/com/server.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform::com;
using namespace platform::com::registry;
using namespace xmi_test;

namespace {

// Registers and unregisters a small server table and compares the registry keys that result. One
// class of the table has no versioned program name and the other has one, so each flag is seen
// both set and unset. The other tests use registry files of their own: a malformed one, which has
// to make both calls fail and stay untouched, and one given to xmi-regsvr, which runs as a
// separate process and is judged by its exit status and output.
Module module;

class Plain final : public Object<Plain, module, IUnknown> {};

constexpr ServerClass kClasses[] = {
    ServerClassOf<Plain>(CLSID_TestDual, u"Ambrel", u"Dovrett", kNoVersionedProgId),
    ServerClassOf<Plain>(CLSID_TestInner, u"Vendle", u"XMLDOMNode", kProgrammable | kRewriteClassKey),
};
constexpr ServerTable kServer{kClasses, {&LIBID_XmiTestLib, u"Ambrel"}};

std::u16string Text(const GUID& guid) {
  // A GUID in braces takes 38 characters, 39 with the closing NUL.
  OLECHAR text[40];
  StringFromGUID2(guid, text, 40);
  return text;
}

TEST(Registration, VariantsOfTheKeys) {
  ScopedRegistry store;
  const std::u16string unversioned = u"CLSID\\" + Text(CLSID_TestDual);
  const std::u16string rewritten = u"CLSID\\" + Text(CLSID_TestInner);
  // Set before registering, to tell the two classes apart: kRewriteClassKey clears the class key
  // first, so its Stale subkey goes, while the other class keeps its own.
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, unversioned + u"\\Stale", u"", u"kept"), S_OK);
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, rewritten + u"\\Stale", u"", u"removed"), S_OK);
  ASSERT_EQ(SetValue(HKEY_CLASSES_ROOT, u"CLSID\\{Other}", u"", u"untouched"), S_OK);
  ASSERT_EQ(server::Register(kServer, module), S_OK);

  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Ambrel.Dovrett.1"));
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"Ambrel.Dovrett", u""), u"Ambrel.Dovrett");  // its own description
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"Ambrel.Dovrett\\CLSID", u""), Text(CLSID_TestDual));
  // CurVer would name the versioned form, which this class does not have.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Ambrel.Dovrett\\CurVer"));
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, unversioned + u"\\ProgID", u""), u"Ambrel.Dovrett");
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, unversioned + u"\\VersionIndependentProgID", u""), u"Ambrel.Dovrett");
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, unversioned + u"\\Stale"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, unversioned + u"\\Programmable"));

  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"Vendle.XMLDOMNode.1", u""), u"XMLDOMNode Class");
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"Vendle.XMLDOMNode\\CurVer", u""), u"Vendle.XMLDOMNode.1");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, rewritten + u"\\Stale"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, rewritten + u"\\Programmable"));
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, rewritten + u"\\InprocServer32", u""), ToUtf16(module.Path()));
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"TypeLib\\" + Text(LIBID_XmiTestLib) + u"\\1.0", u""), u"Ambrel");

  // Removes the whole class keys, with the Stale subkey that registration had left in place.
  ASSERT_EQ(server::Unregister(kServer), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Ambrel.Dovrett"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"Vendle.XMLDOMNode.1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, unversioned));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\" + Text(LIBID_XmiTestLib)));
  EXPECT_EQ(GetValue(HKEY_CLASSES_ROOT, u"CLSID\\{Other}", u""), u"untouched");
  EXPECT_EQ(server::Unregister(kServer), S_OK);  // nothing left to remove
}

TEST(Registration, ARefusedWriteIsAClassError) {
  com_test::TempDir dir;
  const std::string file = dir.File("corrupt.reg");
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // store reads it.
  std::ofstream(file) << "garbage\n";
  ScopedRegistry store(file);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(server::Register(kServer, module), SELFREG_E_CLASS);
  // Unregistering has to change the same file, so it fails too.
  EXPECT_EQ(server::Unregister(kServer), SELFREG_E_CLASS);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(com_test::ReadFile(file), "garbage\n");
}

TEST(Registration, RegsvrSaysOnlyWhatFailed) {
  com_test::TempDir dir;
  // Set for the child process alone. All cases share the one file and run in order, so the last
  // one unregisters what the case before it registered.
  const std::string registry = "XMI_COM_REGISTRY='" + dir.File("r.reg") + "' '" XMI_REGSVR "'";
  // The status is 64 for wrong arguments, 1 when a library failed and 0 otherwise; with two
  // libraries, one failure is enough for 1.
  const struct {
    const char* what;
    std::string arguments;
    int status;
    const char* output;  // a part of it, or "" for none at all
  } cases[] = {
      {"no library", "", 64, "usage: xmi-regsvr"},
      {"an unknown option", " --bogus lib.so", 64, "usage: xmi-regsvr"},
      {"help", " --help", 0, "LIB.so"},
      {"version", " --version", 0, "xmi-regsvr 1."},
      {"missing file", " /nonexistent/lib.so", 1, "xmi-regsvr: /nonexistent/lib.so: "},
      {"no entry point", " '" XMI_TEST_CLIENT "'", 1, "[0x800401F9]"},
      {"a server and a failure", " '" XMI_TEST_SERVER "' '" XMI_TEST_CLIENT "'", 1, "[0x800401F9]"},
      {"a server", " '" XMI_TEST_SERVER "'", 0, ""},
      {"unregistration", " -u '" XMI_TEST_SERVER "'", 0, ""},
  };
  for (const auto& c : cases) {
    const com_test::CommandResult result = com_test::RunCommand(registry + c.arguments);
    EXPECT_EQ(result.status, c.status) << c.what << ": " << result.output;
    // Needs its own check, since a search for an empty text succeeds in whatever was printed.
    if (*c.output == 0) {
      EXPECT_EQ(result.output, "") << c.what;
    } else {
      EXPECT_NE(result.output.find(c.output), std::string::npos) << c.what << ": " << result.output;
    }
    EXPECT_EQ(result.output.find("completed successfully"), std::string::npos) << c.what << ": " << result.output;
  }
  // The lock that serializes writers goes with its writer.
  EXPECT_FALSE(std::filesystem::exists(dir.File("r.reg") + ".lock"));
  // The file itself stays after the last class is unregistered.
  EXPECT_TRUE(std::filesystem::exists(dir.File("r.reg")));
}

}  // namespace
