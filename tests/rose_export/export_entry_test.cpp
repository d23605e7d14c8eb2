// The export entry through Dovrett as a client calls it (by ProgID, through IDispatch): result
// codes, output names, Unicode or MBCS, version gates in the trace, and output that cannot be
// written leaving earlier files intact.
#include "dovrett_support.hpp"
#include "rose_common/results/results.hpp"
#include "rose_export/controller/export_entry.hpp"
#include "uml_fixture.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/com/registry.hpp>
#include <platform/com/variant.hpp>
#include <platform/rose/fixture.hpp>
#include <platform/win/do_events.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace com = platform::com;
namespace fs = std::filesystem;
namespace results = rose_common::results;
using dovrett_test::ExpectGolden;
using dovrett_test::FromUnicode;
using dovrett_test::Messages;
using dovrett_test::ReadBytes;
using dovrett_test::Utf8;
using platform::rose::Fixture;

// Decodes a file of an export whose output is Unicode, so that it can be compared with UTF-8
// literals. MBCS output must be read with ReadBytes alone.
std::string ReadUnicode(const fs::path& path) { return Utf8(FromUnicode(ReadBytes(path))); }

// Splits at line feeds only: a carriage return would stay at the end of its line and break the
// exact comparisons. Empty text gives no lines, so at(0) on the result throws instead of passing.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reaches the export through the registered COM object rather than the module's functions, so each
// test starts with an object of its own. Settings are changed in a private registry copy that goes
// with the test.
class ExportEntryTest : public ::testing::Test {
 protected:
  // The recorder outlives a single test, so boxes of an earlier one are dropped first. A failed
  // ASSERT here makes GoogleTest skip the test body, which would otherwise call through a null
  // pointer.
  void SetUp() override {
    platform::win::ui::Recorder::Clear();
    ASSERT_EQ(com::CreateByProgId(u"Ambrel.Dovrett", dovrett_), com::S_OK);
  }
  // Releases the object while the registry copy is still in place, since the members are destroyed
  // later. The hook must go too: it may hold references to locals of the test body, which are dead
  // by now.
  void TearDown() override {
    dovrett_.Reset();
    platform::win::testing::SetDoEventsHook({});
  }

  // Settings of the stand-ins, in a copy of the registry that the servers were registered in.
  void Set(std::u16string_view name, std::u16string_view value) {
    // The copy is made at the first call and kept until the test ends, so values pile up: a later
    // step sees the settings of earlier ones unless it overwrites them.
    if (!settings_) {
      std::string text;
      {
        // The block ends this object's life before the copy is created, so the two registry scopes
        // do not overlap and just the dumped text passes between them.
        const com::registry::ScopedRegistry file(com::registry::StorePath());
        text = file.Dump();
      }
      settings_ = std::make_unique<com::registry::ScopedRegistry>();
      settings_->Load(text);
    }
    com::registry::SetValue(com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\Platform", name, value);
  }

  // Calls the export by its dispatch number, with the arguments in the order model, output name,
  // flags. The model may be null and the name empty; both are cases under test. The result comes
  // back as a 16-bit integer.
  std::int16_t ExportXml(com::IDispatch* model, const std::u16string& name, std::int32_t flags = 0) {
    return com::Call(dovrett_.Get(), com::DISPID{2}, com::Variant(model), com::Variant(name), com::Variant(flags))
        .AsI2();
  }
  std::u16string Path(const std::string& name) const { return com::ToUtf16((dir_ / name).string()); }

  // Must stay declared before dir_, which is a reference to this folder's path and is bound during
  // construction in declaration order.
  dovrett_test::ScratchFolder scratch_{"dovrett_entry_"};
  const fs::path& dir_ = scratch_.path();
  com::ComPtr<com::IDispatch> dovrett_;
  std::unique_ptr<com::registry::ScopedRegistry> settings_;
};

TEST_F(ExportEntryTest, ResultCodes) {
  Fixture f;
  f.version("7.0");
  // A model file that does not end in .mdl: with an empty output name there is nothing to derive
  // one from.
  Fixture noMdl("t/Model.txt");
  EXPECT_EQ(ExportXml(nullptr, Path("a.xml")), results::kNoModel);
  EXPECT_EQ(ExportXml(f.modelObject(), Path("a.txt")), results::kNoXmlName);
  EXPECT_EQ(ExportXml(f.modelObject(), Path("x.xml/a.txt")), results::kNoXmlName);  // only the file's name counts
  EXPECT_EQ(ExportXml(noMdl.modelObject(), u""), results::kNoModelFile);
  EXPECT_EQ(ExportXml(f.modelObject(), Path("missing/a.xml")), results::kOutputFailed);
  // None of the five refused calls above may leave a file behind, not even a log.
  EXPECT_TRUE(fs::is_empty(dir_));
  // The error log cannot be made in the missing folder either; its box comes first.
  const auto messages = Messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [&](const std::string& message) {
    return message.starts_with("Error opening file " + Utf8(Path("missing/a.xml")) + ": ");
  }));
  EXPECT_EQ(ExportXml(f.modelObject(), Path("a.xml")), 0);
  EXPECT_TRUE(fs::exists(dir_ / "a.xml"));
  EXPECT_TRUE(fs::exists(dir_ / "a.dvt"));
  // The setting holds for the rest of the test, so this case has to come after the export that
  // succeeds.
  Set(u"VersionQueryFails", u"1");
  EXPECT_EQ(ExportXml(f.modelObject(), Path("b.xml")), results::kNoPlatform);
  EXPECT_FALSE(fs::exists(dir_ / "b.xml"));
}

TEST_F(ExportEntryTest, ExportCalledAgainDuringAYieldIsRefused) {
  Fixture f;
  std::vector<std::int16_t> inner;
  platform::win::testing::SetDoEventsHook([&] { inner.push_back(ExportXml(f.modelObject(), Path("inner.xml"))); });
  EXPECT_EQ(ExportXml(f.modelObject(), Path("outer.xml")), 0);
  // The outer export of an empty model yields four times, and each yield makes one refused call.
  // The refusal must come before any yield, or the hook would enter itself again. Adding or
  // removing a yield in the export changes this count.
  EXPECT_EQ(inner, std::vector<std::int16_t>(4, results::kExportRunning));
  EXPECT_FALSE(fs::exists(dir_ / "inner.xml"));
  EXPECT_TRUE(fs::exists(dir_ / "outer.xml"));
}

TEST_F(ExportEntryTest, OutputNames) {
  struct Case {
    std::string given;
    std::string written;
  } cases[] = {
      {"Model.XML", "Model.xml"},
      {"a.xml.old", "a.xml"},
      {"x.xmlfiles/m.xml", "x.xmlfiles/m.xml"},
  };
  // The folder has to exist beforehand, as the export does not create one: ResultCodes gets
  // kOutputFailed for a missing folder.
  fs::create_directories(dir_ / "x.xmlfiles");
  Fixture f;
  for (const Case& c : cases) {
    EXPECT_EQ(ExportXml(f.modelObject(), Path(c.given)), 0) << c.given;
    EXPECT_TRUE(fs::exists(dir_ / c.written)) << c.given;
  }
  // The model's own file name, and the UML model named after it.
  Fixture beside(com::ToUtf8(Path("Bank.MDL")));
  // With no name given the output goes beside the model file, so the fixture gets a full path in
  // the scratch folder. The upper-case extension is accepted as well.
  EXPECT_EQ(ExportXml(beside.modelObject(), u""), 0);
  EXPECT_NE(ReadUnicode(dir_ / "Bank.xml").find("<Foundation.Core.ModelElement.name>Bank<"), std::string::npos);
}

TEST_F(ExportEntryTest, BaseNamesAndVersionNumbers) {
  // The base path keeps its final dot, so an extension is added without one. The search ignores
  // case and looks at the file's name alone, which is why a.xml/b gives an empty result.
  EXPECT_EQ(Utf8(dovrett::OutputBasePath(u"C:\\out\\Model.XML", u".xml")), "C:\\out\\Model.");
  EXPECT_EQ(Utf8(dovrett::OutputBasePath(u"a.xml/b", u".xml")), "");
  EXPECT_EQ(Utf8(dovrett::ModelFileNameOf(u"C:\\out\\Model.")), "Model");
  EXPECT_EQ(Utf8(dovrett::ModelFileNameOf(u"/tmp/m/model.")), "model");
  const std::pair<std::u16string, std::int32_t> versions[] = {
      {u"6.1.8163.3", 61}, {u"7.0", 70}, {u"4.5", 45}, {u"2002.05.00", 20025},
      {u"7.5.1", 75},      {u"7", 70},   {u"", 0},     {u"x.y", 0},
  };
  // The expected numbers are ten times the first field plus the second: 6.1.8163.3 gives 61, and
  // 2002.05.00 gives 20020 + 5 = 20025. A missing second field counts as 0, and text without
  // numbers gives 0.
  for (const auto& [text, number] : versions) EXPECT_EQ(dovrett::RoseVersionNumber(text), number) << Utf8(text);
}

TEST_F(ExportEntryTest, PlatformFlagsAndVersionGatesInTheTrace) {
  struct Case {
    const char* platformId;
    std::int32_t flags;
    const char* version;
    std::vector<std::string> head;
  } cases[] = {
      {"2", 0, "7.0", {"Platform: NT", "Output: Unicode", "Rose Version: 7.0"}},
      {"2", 3, "6.1", {"Platform: NT", "Output: MBCS", "Rose Version: 6.1", "********Object Flows Not supported ***********"}},
      {"1", 1, "6.0",
       {"Platform: Win 9x", "Output: Unicode", "Rose Version: 6.0",
        "**********State/Activity models NOT supported**********", "********Object Flows Not supported ***********"}},
      {"1", 0, "5.0",
       {"Platform: Win 9x", "Output: MBCS", "Rose Version: 5.0",
        "**********State/Activity models NOT supported**********",
        "*********Collaboration Diagrams NOT exportable**********", "********Object Flows Not supported ***********"}},
  };
  // With flags 0 the platform decides: id 2 gives Unicode, id 1 MBCS. Flag 1 turns Unicode on for
  // id 1, while 3, which contains that bit, still gives MBCS.
  for (const Case& c : cases) {
    Set(u"PlatformId", com::ToUtf16(c.platformId));
    Fixture f;
    f.version(c.version);
    // The cases write to the same two files, so a failure must stop the test here, or the checks
    // below would read the output of the previous case.
    ASSERT_EQ(ExportXml(f.modelObject(), Path("m.xml"), c.flags), 0);
    const bool unicode = c.head[1] == "Output: Unicode";
    const std::string trace = unicode ? ReadUnicode(dir_ / "m.dvt") : ReadBytes(dir_ / "m.dvt");
    std::vector<std::string> lines = Lines(trace);
    // Cuts the trace to the expected opening lines. A shorter trace keeps its length and so fails
    // the comparison, rather than being padded with empty lines.
    lines.resize(std::min(lines.size(), c.head.size()));
    EXPECT_EQ(lines, c.head) << c.version;
    const std::string xml = unicode ? ReadUnicode(dir_ / "m.xml") : ReadBytes(dir_ / "m.xml");
    EXPECT_EQ(Lines(xml).at(0), unicode ? "<?xml version = '1.0' encoding = 'UTF-16' ?>"
                                        : "<?xml version = '1.0' encoding = 'ISO-8859-1' ?>");
  }
}

TEST_F(ExportEntryTest, OutputThatCannotBeWrittenLeavesEarlierFilesIntact) {
  Fixture f;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // export starts.
  std::ofstream(dir_ / "a.xml") << "earlier";
  // The trace file cannot be made: the XMI file under way goes, the earlier one stays.
  Set(u"FailCreate", Path("a.dvt"));
  EXPECT_EQ(ExportXml(f.modelObject(), Path("a.xml")), results::kOutputFailed);
  EXPECT_EQ(ReadBytes(dir_ / "a.xml"), "earlier");
  // The XMI text is written under this name first, which is how a failure halfway leaves a.xml
  // untouched.
  EXPECT_FALSE(fs::exists(dir_ / "a.xml.part"));
  // A read-only XMI file is refused before anything is written.
  Set(u"FailCreate", u"");
  // The setting above had to be replaced first, or the trace file would go on failing and hide the
  // reason tested here.
  fs::permissions(dir_ / "a.xml", fs::perms::owner_read);
  EXPECT_EQ(ExportXml(f.modelObject(), Path("a.xml")), results::kOutputFailed);
  EXPECT_EQ(ReadBytes(dir_ / "a.xml"), "earlier");
  std::vector<std::string> opening;
  for (const std::string& message : Messages()) {
    if (message.starts_with("Error opening file ")) opening.push_back(message.substr(0, message.find(": ")));
  }
  // The order tells the two failures apart: the first export stopped at the trace file, the second
  // already at the XMI file.
  EXPECT_EQ(opening, (std::vector<std::string>{"Error opening file " + Utf8(Path("a.dvt")),
                                               "Error opening file " + Utf8(Path("a.xml"))}));
  // Each failed export logged its message in its own error log.
  EXPECT_NE(ReadUnicode(dir_ / "a.log").find("Error opening file"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(ExportEntryTest, EmptyModelMatchesTheGoldenFiles) {
  Fixture f;
  f.version("7.0");
  ASSERT_EQ(ExportXml(f.modelObject(), Path("Empty.xml")), 0);
  ExpectGolden(ReadBytes(dir_ / "Empty.xml"), "empty.xml");
  ExpectGolden(ReadBytes(dir_ / "Empty.dvt"), "empty.dvt");
  // An export without faults makes no log.
  EXPECT_FALSE(fs::exists(dir_ / "Empty.log"));
}

}  // namespace

namespace {

// Both files byte for byte in the code page of the locale.
TEST_F(ExportEntryTest, MbcsOutputInLatin1AndShiftJis) {
  struct Case {
    const char16_t* locale;
    const char* encoding;
    const char* name;  // UTF-8
    const char* bytes;  // as the file holds it
  } cases[] = {
      {u"00000409", "ISO-8859-1", "Caf\xC3\xA9", "Caf\xE9"},
      {u"00000411", "Shift-JIS", "\xE6\xB3\xA8\xE6\x96\x87", "\x92\x8D\x95\xB6"},
  };
  for (const Case& c : cases) {
    // Does two jobs: platform 2 would write Unicode by itself, so the MBCS output below is due to
    // the flag, and the call creates the registry copy that the direct write of the locale then
    // goes into.
    Set(u"PlatformId", u"2");
    com::registry::SetValue(com::HKEY_CURRENT_USER, u"Control Panel\\International", u"Locale", c.locale);
    Fixture f;
    f.logicalView().cls(c.name).uid("k1");
    ASSERT_EQ(ExportXml(f.modelObject(), Path("m.xml"), dovrett::kForceMbcs), 0);
    const std::string xml = ReadBytes(dir_ / "m.xml");
    EXPECT_EQ(Lines(xml).at(0), std::string("<?xml version = '1.0' encoding = '") + c.encoding + "' ?>");
    EXPECT_NE(xml.find(std::string("<Foundation.Core.ModelElement.name>") + c.bytes + "</"), std::string::npos)
        << c.encoding;
    ExpectGolden(xml, std::string("mbcs_") + c.encoding + ".xml.golden");
    ExpectGolden(ReadBytes(dir_ / "m.dvt"), std::string("mbcs_") + c.encoding + ".dvt");
  }
}

// Rose faults are logged and reported, the export still answers 0 and its file parses; names
// with markup, dashes, control and non-Latin characters are escaped.
TEST_F(ExportEntryTest, FaultsAndAwkwardNamesStillGiveAFileThatParses) {
  Fixture f;
  f.version("7.0");
  auto logical = f.logicalView();
  auto awkward = logical.cls("a<b&c--d\x01 \xC3\xA9\xE6\xB3\xA8").uid("k1");
  auto broken = logical.cls("Broken").uid("k2");
  f.associate(awkward, broken).uid("s1");
  // Makes one member of the second class fail, so the fault falls in the middle of an export that
  // has other items to write.
  f.failOn(broken.node(), 12555, {});
  ASSERT_EQ(ExportXml(f.modelObject(), Path("m.xml")), 0);
  const std::u16string xml = FromUnicode(ReadBytes(dir_ / "m.xml"));
  EXPECT_EQ(dovrett_test::ParseErrors(xml), "");
  // Markup characters become entities, while the control character becomes a question mark, since
  // XML 1.0 does not allow it even as a character reference. The dashes stay as they are in
  // element text.
  EXPECT_NE(Utf8(xml).find("<Foundation.Core.ModelElement.name>a&lt;b&amp;c--d? \xC3\xA9\xE6\xB3\xA8<"),
            std::string::npos);
  EXPECT_NE(ReadUnicode(dir_ / "m.log").find("Injected failure"), std::string::npos);
  const auto messages = Messages();
  ASSERT_FALSE(messages.empty());
  // The summary box comes last, after the boxes of the single faults.
  EXPECT_EQ(messages.back(), "There are errors or warnings.  See file: " + Utf8(Path("m.log")));
}

}  // namespace
