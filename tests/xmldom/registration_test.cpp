// Self-registration: exactly the keys of the five classes and the type library, creation by
// class identifier and by both ProgIDs through the COM run time, and unregistration.
#include "com_support.hpp"

#include <platform/com/activation.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace vendle_test {
namespace {

// One class as it must appear in the registry. Both ProgIDs and the description are built from
// name.
struct Registered {
  const CLSID* clsid;
  const char16_t* name;
};

// The tests loop over this table, but the number of keys under CLSID is also checked as a literal
// 5, so a new class needs both changed.
const Registered classes[] = {{&CLSID_XMLDOMNode, u"XMLDOMNode"},
                              {&CLSID_XMLDOMDocument, u"XMLDOMDocument"},
                              {&CLSID_XMLDOMElement, u"XMLDOMElement"},
                              {&CLSID_XMLDOMNodeList, u"XMLDOMNodeList"},
                              {&CLSID_XMLDOMParseError, u"XMLDOMParseError"}};

// The braced form of a GUID has 38 characters and a terminator, 39 in all, so 40 is enough.
std::u16string text(const GUID& guid) {
  OLECHAR buffer[40] = {};
  StringFromGUID2(guid, buffer, 40);
  return buffer;
}

// Brings key names into a form that can be compared: registry names ignore case, and the order of
// enumeration is not part of what is tested. It works on its own copy, so the caller's list is
// unchanged.
std::vector<std::u16string> sorted(std::vector<std::u16string> names) {
  for (auto& name : names) name = LowerAscii(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Reads the key's default value when no name is given. A missing value becomes a marker text, so
// it cannot pass for one that is present but empty.
std::u16string value(std::u16string_view path, std::u16string_view name = u"") {
  return registry::GetValue(HKEY_CLASSES_ROOT, path, name).value_or(u"<absent>");
}

using RegistrationTest = ServerTest;

TEST_F(RegistrationTest, RegistersExactlyTheFiveClassesAndTheTypeLibrary) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // Collects each key expected directly under the root: these two and two ProgIDs per class, 2 + 5
  // * 2 = 12. The comparison after the loop fails on an extra key as well as on a missing one.
  std::vector<std::u16string> roots = {u"CLSID", u"TypeLib"};
  for (const Registered& c : classes) {
    const std::u16string progId = u"Vendle." + std::u16string(c.name) + u".1";
    const std::u16string independent = u"Vendle." + std::u16string(c.name);
    const std::u16string description = std::u16string(c.name) + u" Class";
    const std::u16string key = u"CLSID\\" + text(*c.clsid);
    SCOPED_TRACE(ToUtf8(independent));
    roots.push_back(progId);
    roots.push_back(independent);

    EXPECT_EQ(value(progId), description);
    // Comparing whole lists of subkeys, here and below, also catches keys that should not be
    // there, which reading single values would miss.
    EXPECT_EQ(sorted(registry::EnumKeys(HKEY_CLASSES_ROOT, progId)), sorted({u"CLSID"}));
    EXPECT_EQ(value(progId + u"\\CLSID"), text(*c.clsid));
    EXPECT_EQ(value(independent), description);
    EXPECT_EQ(sorted(registry::EnumKeys(HKEY_CLASSES_ROOT, independent)), sorted({u"CLSID", u"CurVer"}));
    EXPECT_EQ(value(independent + u"\\CLSID"), text(*c.clsid));
    EXPECT_EQ(value(independent + u"\\CurVer"), progId);

    EXPECT_EQ(value(key), description);
    EXPECT_EQ(sorted(registry::EnumKeys(HKEY_CLASSES_ROOT, key)),
              sorted({u"ProgID", u"VersionIndependentProgID", u"Programmable", u"InprocServer32", u"TypeLib"}));
    EXPECT_EQ(value(key + u"\\ProgID"), progId);
    EXPECT_EQ(value(key + u"\\VersionIndependentProgID"), independent);
    EXPECT_EQ(value(key + u"\\TypeLib"), text(LIBID_VendleLib));
    // The threading model is a named value of this key, while the library's path is its default
    // value.
    EXPECT_EQ(value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    // The canonical path is absolute with symbolic links resolved, so the server has to register
    // itself in that form.
    EXPECT_EQ(ToUtf8(value(key + u"\\InprocServer32")), std::filesystem::canonical(VENDLE_LIBRARY_PATH).string());
  }
  EXPECT_EQ(sorted(registry::EnumKeys(HKEY_CLASSES_ROOT, u"")), sorted(roots));
  EXPECT_EQ(registry::EnumKeys(HKEY_CLASSES_ROOT, u"CLSID").size(), 5u);
  EXPECT_EQ(value(u"TypeLib\\" + text(LIBID_VendleLib) + u"\\1.0"), u"VendleLib");

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  // The CLSID key itself stays, because it is shared by all servers; only the entries below it are
  // removed.
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  EXPECT_TRUE(registry::EnumKeys(HKEY_CLASSES_ROOT, u"CLSID").empty());
  for (const Registered& c : classes) {
    EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, u"Vendle." + std::u16string(c.name)));
    EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, u"Vendle." + std::u16string(c.name) + u".1"));
  }
  EXPECT_FALSE(registry::KeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\" + text(LIBID_VendleLib)));
}

TEST_F(RegistrationTest, ClassesAreCreatedByIdentifierAndByBothProgIds) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  for (const Registered& c : classes) {
    SCOPED_TRACE(ToUtf8(c.name));
    ComPtr<IDispatch> byClsid;
    EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, byClsid.OutVoid()), S_OK);
    EXPECT_TRUE(byClsid);
    for (const std::u16string& progId : {u"Vendle." + std::u16string(c.name), u"Vendle." + std::u16string(c.name) + u".1"}) {
      CLSID found{};
      // The lookup is checked apart from the creation, so a failure shows whether the name or the
      // class is at fault.
      EXPECT_EQ(CLSIDFromProgID(progId.c_str(), &found), S_OK);
      EXPECT_EQ(found, *c.clsid);
      ComPtr<IDispatch> byProgId;
      EXPECT_EQ(CreateByProgId(progId, byProgId), S_OK);
      EXPECT_TRUE(byProgId);
    }
  }
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  ComPtr<IDispatch> gone;
  // With its keys gone the ProgID is no longer known, so the call fails at the name and not at
  // creating the object.
  EXPECT_EQ(CreateByProgId(u"Vendle.XMLDOMDocument", gone), CO_E_CLASSSTRING);
}

// The registration tool fills a fresh registry file; another process then finds the classes.
TEST_F(RegistrationTest, TheRegistrationToolRegistersAndRemovesTheServer) {
  const std::string file = ToUtf8(path("registry.reg"));
  // The assignment in front of the command sets the variable for the tool's process only. The
  // single quotes keep paths with spaces together, and the command ends in a space so that
  // arguments can be appended.
  const std::string tool = std::string("XMI_COM_REGISTRY='") + file + "' '" + XMI_REGSVR + "' ";
  ASSERT_EQ(std::system((tool + "'" + VENDLE_LIBRARY_PATH + "' >/dev/null").c_str()), 0);
  {
    // Lives in its own block, so that it is gone before the tool runs again on the same file.
    registry::ScopedRegistry registered(file);
    for (const Registered& c : classes) {
      ComPtr<IDispatch> object;
      EXPECT_EQ(CreateByProgId(u"Vendle." + std::u16string(c.name), object), S_OK);
      EXPECT_EQ(CreateByProgId(u"Vendle." + std::u16string(c.name) + u".1", object), S_OK);
      EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.OutVoid()), S_OK);
    }
  }
  ASSERT_EQ(std::system((tool + "-u '" + VENDLE_LIBRARY_PATH + "' >/dev/null").c_str()), 0);
  // Made after the removal, so it shows what the tool left in the file.
  registry::ScopedRegistry unregistered(file);
  EXPECT_TRUE(registry::KeyExists(HKEY_CLASSES_ROOT, u"CLSID"));
  EXPECT_TRUE(registry::EnumKeys(HKEY_CLASSES_ROOT, u"CLSID").empty());
  ComPtr<IDispatch> gone;
  EXPECT_EQ(CreateByProgId(u"Vendle.XMLDOMNode", gone), CO_E_CLASSSTRING);
}

// Reads the library's dynamic symbol table with nm, leaving out symbols it merely imports. This
// needs no registry and no loaded server, hence no fixture.
TEST(ServerExports, AreTheFourEntryPointsOnly) {
  const std::string command = std::string("nm -D --defined-only '") + VENDLE_LIBRARY_PATH + "'";
  std::FILE* listing = popen(command.c_str(), "r");
  ASSERT_NE(listing, nullptr);
  std::vector<std::string> names;
  // A line longer than this would arrive in pieces, and each piece would count as a name.
  char line[512];
  while (std::fgets(line, sizeof line, listing) != nullptr) {
    std::string text(line);
    // The line end goes first, because the name is taken as everything after the last space. For a
    // line without a space find_last_of gives npos, and npos + 1 is 0, so the whole line is kept.
    text.erase(text.find_last_not_of("\r\n") + 1);
    names.push_back(text.substr(text.find_last_of(' ') + 1));
  }
  // The exit status shows whether nm itself succeeded.
  ASSERT_EQ(pclose(listing), 0);
  std::sort(names.begin(), names.end());
  // The names are sorted above, so this list has to stay in alphabetical order.
  EXPECT_EQ(names, (std::vector<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                             "DllUnregisterServer"}));
}

}  // namespace
}  // namespace vendle_test
