// xmi-rose as a process, on what a model and the options ask of an export: the code page of
// --mbcs, the Rose version given, units the loader leaves out, and model text that would act on
// the terminal.
#include "../support/command.hpp"
#include "../support/scratch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using xmi_test::readFile;
using xmi_test::writeFile;

// A petal file of the logical view's items (petal objects, in the bytes of the character set).
std::string Petal(int charSet, const std::string& items) {
  return "\n(object Petal version 47 _written \"Rose 7.0\" charSet " + std::to_string(charSet) +
         ")\n(object Design \"Logical View\" is_unit TRUE is_loaded TRUE root_category (object Class_Category "
         "\"Logical View\" quid \"C0\" logical_models (list unit_reference_list " +
         items + ")))\n";
}

// A controlled unit's file: one package of classes.
std::string UnitFile(int charSet, const std::string& name, const std::string& items) {
  return "\n(object Petal version 47 charSet " + std::to_string(charSet) + ")\n(object Class_Category \"" + name +
         "\" quid \"U" + name + "\" logical_models (list unit_reference_list " + items + "))\n";
}

std::string Stub(const std::string& name, const std::string& fileName) {
  return "(object Class_Category \"" + name + "\" is_unit TRUE is_loaded FALSE file_name \"" + fileName + "\")";
}

std::string Class(const std::string& name, const std::string& quid) {
  return "(object Class \"" + name + "\" quid \"" + quid + "\")";
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool HasControlCharacters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F;
  });
}

// A bound on one run, against a hang only: the sanitizer build loads a model of 10 000 units in
// about two minutes on a busy machine.
constexpr const char* kRunBound = "600";

class ExportChecksTest : public testing::Test {
 protected:
  // Runs xmi-rose in the scratch folder.
  xmi_test::CommandResult Run(const std::string& arguments) const {
    return xmi_test::RunCommand("cd " + dir_.root().string() + " && timeout " + kRunBound + " " XMI_ROSE_BINARY " " +
                                arguments);
  }
  std::string Path(const std::string& name) const { return dir_.path(name); }

  xmi_test::ScratchDir dir_;
};

// The platform's ANSI code page (ISO-8859-1) when it holds the model's text, else the model's
// own; a model whose text neither holds is refused before anything is written. What is
// written reads back as the Unicode export does.
TEST_F(ExportChecksTest, MbcsWritesACodePageThatHoldsTheModelOrRefuses) {
  const std::string arabicUnit = UnitFile(178, "ar", Class("\xCF\xC7", "K3"));  // "دا" in windows-1256
  const struct {
    const char* name;
    std::string model;
    std::string unit;  // u.cat, when not empty
    int status;
    const char* encoding;  // of the declaration
    std::string bytes;     // a class name as the file holds it
    std::string utf8;      // and in UTF-8, as the trace shows it
    const char* said;
  } cases[] = {
      {"latin1", Petal(0, Class("Caf\xE9", "K1")), "", 0, "ISO-8859-1", "Caf\xE9", "Caf\xC3\xA9", "wrote latin1.xml"},
      {"gbk", Petal(134, Class("\xD6\xD0\xCE\xC4", "K1") + " " + Class("Caf\xA8\xA6", "K2")), "", 0, "GBK",
       "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87",
       "--mbcs writes GBK, the model's character set 134: ISO-8859-1 cannot write \"\xE4\xB8\xAD\" (U+4E2D)"},
      {"mixed", Petal(134, Class("\xD6\xD0\xCE\xC4", "K1") + " " + Stub("ar", "u.cat")), arabicUnit, 65, nullptr, "", "",
       "--mbcs cannot write \"\xD8\xAF\" (U+062F) of the Class \"Logical View::ar::\xD8\xAF\xD8\xA7\": no code page of the model holds "
       "it (ISO-8859-1, GBK)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    fs::remove_all(Path(name));
    writeFile(Path(name + "/" + name + ".mdl"), c.model);
    if (!c.unit.empty()) writeFile(Path(name + "/u.cat"), c.unit);
    const auto exported = Run("export " + name + "/" + name + ".mdl " + name + ".xml --mbcs --trace");
    EXPECT_EQ(exported.status, c.status) << exported.output;
    EXPECT_TRUE(Has(exported.output, c.said)) << exported.output;
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(Path(name + ".xml")));
      EXPECT_FALSE(fs::exists(Path(name + ".dvt")));
      continue;
    }
    EXPECT_TRUE(Has(exported.output, "Create UMLClass: " + c.utf8 + "\n")) << exported.output;
    const std::string xml = readFile(Path(name + ".xml"));
    EXPECT_EQ(xml.substr(0, xml.find('\n')), std::string("<?xml version = '1.0' encoding = '") + c.encoding + "' ?>");
    EXPECT_TRUE(Has(xml, "<Foundation.Core.ModelElement.name>" + c.bytes + "</")) << c.encoding;
    EXPECT_FALSE(Has(xml, "?</Foundation.Core.ModelElement.name>"));
    ASSERT_EQ(Run("import " + name + ".xml " + name + "_mbcs.mdl").status, 0);
    ASSERT_EQ(Run("export " + name + "/" + name + ".mdl " + name + "_u.xml").status, 0);
    ASSERT_EQ(Run("import " + name + "_u.xml " + name + "_unicode.mdl").status, 0);
    const auto compared = Run("compare " + name + "_mbcs.mdl " + name + "_unicode.mdl");
    EXPECT_EQ(compared.status, 0) << compared.output;
  }
}

// Bytes that do not decode in the model's character set are written as '?' whatever the code
// page: --mbcs passes over them in one look at the text, so that its check grows with the text.
TEST_F(ExportChecksTest, MbcsLooksOnceAtBytesThatDoNotDecode) {
  const auto seconds = [&](int undecoded) {
    const std::string name = "undecoded" + std::to_string(undecoded);
    writeFile(Path(name + ".mdl"), Petal(134, Class("K" + std::string(undecoded, '\xFF'), "K1")));
    const auto start = std::chrono::steady_clock::now();
    const auto exported = Run("export " + name + ".mdl " + name + ".xml --mbcs --quiet");
    EXPECT_EQ(exported.status, 0) << exported.output;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  constexpr int kFew = 20'000, kMany = 200'000;
  const double few = seconds(kFew), many = seconds(kMany);
  // Ten times the text: ten times the work (a hundred times when each byte looks at the rest again).
  EXPECT_LT(many / few, 30.0) << few << " s for " << kFew << " bytes, " << many << " s for " << kMany;
}

// Rose's own form of its version is taken; a version that is not a number is refused before any
// work; a version that turns content off says so.
TEST_F(ExportChecksTest, RoseVersionTakesRosesFormAndSaysWhatItLeavesOut) {
  ASSERT_EQ(Run("sample model.mdl").status, 0);
  ASSERT_EQ(Run("export model.mdl model.xml").status, 0);
  const struct {
    const char* arguments;
    int status;
    const char* said;
    bool leavesOut;
  } cases[] = {
      {"export model.mdl a.xml --rose-version 'Rose 8.5.0506.2811'", 0, "the stand-in answers as Rose 8.5.0506.2811", false},
      {"export model.mdl b.xml --rose-version=7.0", 0, "the stand-in answers as Rose 7.0", false},
      {"export model.mdl c.xml --rose-version 6.1", 0,
       "export: as Rose 6.1 the export leaves out object flows (from 7.0)", true},
      {"export model.mdl d.xml --rose-version 'Rose 5.0'", 0,
       "export: as Rose 5.0 the export leaves out state machines and activity models with their diagrams (from 6.1), "
       "collaboration diagrams (from 6.0), object flows (from 7.0)",
       true},
      {"import model.xml e.mdl --rose-version 'Rose 7.0.9420.17'", 0, "Rose 7.0.9420.17", false},
      {"export model.mdl f.xml --rose-version Rose", 64,
       "--rose-version: takes a version such as 7.0 or \"Rose 8.5.0506.2811\", not \"Rose\"", false},
      {"export model.mdl f.xml --rose-version 'Rose beta'", 64, "--rose-version: takes a version", false},
      {"export model.mdl f.xml --rose-version v7.0", 64, "not \"v7.0\"", false},
      {"import model.xml f.mdl --rose-version ''", 64, "--rose-version: takes a version", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_TRUE(Has(run.output, c.said)) << run.output;
    EXPECT_EQ(Has(run.output, "leaves out"), c.leavesOut) << run.output;
  }
  EXPECT_FALSE(fs::exists(Path("f.xml")));
  EXPECT_FALSE(fs::exists(Path("f.mdl")));
}

// The loader's facts decide the status, whatever its sentences say: a unit past the most files a
// model loads, and a unit whose $NAME has no path map, leave the export (and a compare that finds
// no difference) partial (80), and the names that lack a path map are the units' own.
TEST_F(ExportChecksTest, UnitsTheLoaderLeavesOutMakeTheExportPartial) {
  constexpr int kUnits = 10'000;  // the model file and 9 999 units are the most that load
  std::string stubs;
  for (int i = 0; i < kUnits; ++i) {
    const std::string name = "u" + std::to_string(i);
    stubs += Stub(name, "units/" + name + ".cat") + "\n";
    writeFile(Path("limit/units/" + name + ".cat"), UnitFile(0, name, ""));
  }
  writeFile(Path("limit/model.mdl"), Petal(0, stubs));
  writeFile(Path("mapped/model.mdl"), Petal(0, Stub("a", "$LIB_A\\a.cat") + " " + Stub("b", "$LIB_B/$LIB_A/b.cat")));
  writeFile(Path("mapped/a/a.cat"), UnitFile(0, "a", Class("A", "KA")));
  const struct {
    const char* arguments;
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"export limit/model.mdl limit.xml", 80,
       {"controlled unit \"units/u9999.cat\" not loaded: a model loads at most 10000 files",
        "limit/model.mdl was exported without the units named above"}},
      {"export mapped/model.mdl mapped.xml", 80,
       {"$LIB_A has no folder: give it with --path-map LIB_A=DIR",
        "$LIB_B has no folder: give it with --path-map LIB_B=DIR", "no path map gives $LIB_B, $LIB_A"}},
      {"export mapped/model.mdl mapped2.xml --path-map LIB_A=a", 80,
       {"$LIB_B has no folder: give it with --path-map LIB_B=DIR", "no path map gives $LIB_B\n"}},
      {"compare mapped/model.mdl mapped/model.mdl --path-map LIB_A=a", 80,
       {"$LIB_B has no folder", "compare: equal, compared without the units named above"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = Run(c.arguments);
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const std::string& said : c.said) EXPECT_TRUE(Has(run.output, said)) << said << "\n" << run.output;
    EXPECT_FALSE(Has(run.output, "$NAME")) << run.output;
  }
  EXPECT_FALSE(Has(Run("export mapped/model.mdl mapped3.xml --path-map LIB_A=a").output, "$LIB_A has no folder"));
}

// A chain of units (each holds the next one's stub) nests one package deeper a unit: the deepest
// chain a model file holds exports and imports back; one unit more, whose stub is all that loads
// at the nesting limit, would be a package the import cannot save, and is not exported.
TEST_F(ExportChecksTest, PackagesNestedDeeperThanAModelFileHoldsAreNotExported) {
  constexpr int kDeepest = 62;  // packages below the logical view that a model file holds
  for (const int units : {kDeepest, kDeepest + 1}) {
    SCOPED_TRACE(units);
    const std::string folder = "chain" + std::to_string(units);
    const auto unit = [](int i) { return "u" + std::to_string(i); };
    writeFile(Path(folder + "/model.mdl"), Petal(0, Stub(unit(1), unit(1) + ".cat")));
    for (int i = 1; i <= units; ++i)
      writeFile(Path(folder + "/" + unit(i) + ".cat"),
                UnitFile(0, unit(i), Class("C" + std::to_string(i), "K" + std::to_string(i)) +
                                         (i < units ? Stub(unit(i + 1), unit(i + 1) + ".cat") : "")));
    const auto exported = Run("export " + folder + "/model.mdl " + folder + "/o.xml");
    if (units == kDeepest) {
      EXPECT_EQ(exported.status, 0) << exported.output;
      const auto imported = Run("import " + folder + "/o.xml " + folder + "/back.mdl");
      EXPECT_EQ(imported.status, 0) << imported.output;
      EXPECT_TRUE(Has(readFile(Path(folder + "/back.mdl")), "\"C" + std::to_string(units) + "\""));
    } else {
      EXPECT_EQ(exported.status, 65) << exported.output;
      EXPECT_TRUE(Has(exported.output, "::u" + std::to_string(units) + " nests deeper than the 62 packages below its view"))
          << exported.output;
      EXPECT_FALSE(fs::exists(Path(folder + "/o.xml")));
    }
  }
}

// Escape sequences in a unit's file name, a class name and a quidu reach the terminal escaped,
// in the loader's warnings, in the trace and in compare's differences.
TEST_F(ExportChecksTest, ControlCharactersOfModelTextAreEscaped) {
  const std::string hostile = "\x1B]0;owned\x07\x1B[2J";
  writeFile(Path("a.mdl"), Petal(0, Stub("u", hostile + ".cat") + " " + Class("K" + hostile, "K1") +
                                        " (object Class \"L\" quid \"K2\" quidu \"" + hostile + "\")"));
  writeFile(Path("b.mdl"), Petal(0, Class("K", "K1") + " " + Class("L", "K2")));
  const auto exported = Run("export a.mdl a.xml --trace");
  EXPECT_EQ(exported.status, 80) << exported.output;
  const auto compared = Run("compare a.mdl b.mdl");
  EXPECT_EQ(compared.status, 1) << compared.output;
  for (const std::string& output : {exported.output, compared.output}) {
    EXPECT_FALSE(HasControlCharacters(output)) << output;
    EXPECT_TRUE(Has(output, "K\\x1B]0;owned\\x07\\x1B[2J")) << output;
  }
  EXPECT_TRUE(Has(exported.output, "controlled unit \"\\x1B]0;owned\\x07\\x1B[2J.cat\" not found")) << exported.output;
  EXPECT_TRUE(Has(exported.output, "quidu \"\\x1B]0;owned\\x07\\x1B[2J\" names no quid")) << exported.output;
}

}  // namespace
