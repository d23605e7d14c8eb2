// The import controller end to end: result codes, the files each run leaves, the boxes shown,
// and whether Rose was started, closed or handed back; the version warnings; the public class.
#include "import_support.hpp"

#include "rose_import/controller/controller.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/dispatch_client.h>
#include <platform/rose/automation.hpp>
#include <platform/win/text.hpp>

#include <algorithm>
#include <filesystem>

namespace palmund_test {
namespace {

namespace com = platform::com;
namespace rose = platform::rose;
using com::ToUtf16;

// The model has an id but no name, which is why the first trace line ends in "m" and the second in
// nothing after the colon.
const std::string kModelDocument = "<XMI><XMI.content><Model_Management.Model xmi.id='m'/></XMI.content></XMI>";
// What the first pass traces for that document.
const std::string kModelLines = "Pass 1 Processing Model: m\nCompleted Pass 1 Processing Model: \n";

// The situation an import starts from. Import itself acts on ModelOnly, RosePassed and Attach;
// NoRose, NoCurrentModel and VersionQueryFails are arranged by the table test before it calls
// Import, which then passes two null pointers, as for None.
enum class Given { None, NoRose, NoCurrentModel, VersionQueryFails, ModelOnly, RosePassed, Attach };

class ControllerTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    // The clock has to be frozen before the stamp is taken, because models are saved under a time
    // stamp and the tests compare that file name exactly.
    platform::win::testing::SetClock([] { return platform::win::Clock::time_point{}; });
    stamp_ = Utf8(platform::win::FormatStamp(platform::win::Clock::time_point{}));
    // Creating a Rose.Application runs this function, so started_ counts how often the controller
    // started Rose itself. Each start returns the same shared fake, which lets tests compare
    // pointers with rose_.
    rose::RegisterApplicationClass([this] {
      ++started_;
      return rose_->share();
    });
  }
  void TearDown() override {
    platform::win::testing::SetClock({});
    // Revoking needs the arena of rose_, so it comes before the base class tears down.
    if (active_) rose::RevokeActive(rose_->arena());
    ImportTest::TearDown();
  }

  struct Run {
    std::int16_t code = 0;
    bool handedBack = false;
  };
  // Both pointers are passed in and out: DoImport may fill them in when they start as null.
  // Whatever they hold afterwards is released here, which balances the AddRef calls made for
  // passed-in objects. Given::Attach turns attaching on by itself. The default flags of 0 ask for
  // validation, so tests that want a successful import pass 1.
  Run Import(const std::string& name, Given setup, bool attach = false, std::int32_t flags = 0) {
    com::IDispatch* model = nullptr;
    com::IDispatch* app = nullptr;
    if (setup == Given::ModelOnly || setup == Given::RosePassed) {
      model = rose_->modelObject();
      model->AddRef();
    }
    if (setup == Given::RosePassed) {
      app = rose_->app();
      app->AddRef();
    }
    if (setup == Given::Attach) {
      EXPECT_EQ(rose::RegisterActive(rose_->arena()), com::S_OK);
      active_ = true;
    }
    Run run;
    run.code = palmund::DoImport(&model, &app, ToUtf16(name), flags, attach || setup == Given::Attach);
    // Compared before the releases below, while the pointers still hold their references. It can
    // be true only for Given::None, since in the other cases the result would say nothing about
    // what the controller handed out.
    run.handedBack = setup == Given::None && model == rose_->modelObject() && app == rose_->app();
    if (model) model->Release();
    if (app) app->Release();
    return run;
  }

  // The files of the scratch folder, "name" per line, in name order.
  std::string Files() const {
    // Directory order is unspecified, hence the sort, which goes by character code: "M.XML" comes
    // before "M.pmt". Subfolders are listed but not entered, so the row with the folder d.xml
    // expects just "d.xml".
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch_.root())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
  }
  std::string Read(const std::string& name) const { return xmi_test::readFile(scratch_.path(name)); }

  int started_ = 0;
  bool active_ = false;
  std::string stamp_;
};

TEST_F(ControllerTest, ResultCodesFilesBoxesAndRose) {
  struct Case {
    const char* what;
    std::string file;     // written into the scratch folder when not empty
    std::string content;
    std::string name;     // passed to the controller, relative to the scratch folder
    Given setup;
    std::int16_t code;
    std::string files;
    std::string trace;    // the ".pmt" file when it exists
    std::string boxes;
    int started;
    int closes;
    std::int32_t flags = 1;  // bit 0: no validation
  };
  const std::string failure = "Failure in import controller: ";
  // The file lists show how far a run got. Codes -1, -2 and -6 leave no ".pmt", so those checks
  // come before the trace is opened; -4 and -5 leave an empty one, as the version line is not yet
  // written. -7 stands for an error raised on the way, and it also shows a box. Results from -100
  // down come after the version line and leave Rose open, with no close counted.
  const Case cases[] = {
      {"an empty name", "", "", "", Given::None, -1, "", "", "", 0, 0},
      {"no .xml", "model.txt", kModelDocument, "model.txt", Given::None, -2, "model.txt\n", "", "", 0, 0},
      {"a syntax error", "bad.xml", "<XMI><oops></XMI>", "bad.xml", Given::None, -3, "bad.log\nbad.pmt\nbad.xml\n",
       "", "", 0, 0},
      {"no current model", "m.xml", kModelDocument, "m.xml", Given::NoCurrentModel, -4, "m.pmt\nm.xml\n", "", "", 1, 0},
      {"a model without its application", "m.xml", kModelDocument, "m.xml", Given::ModelOnly, -5,
       "m.pmt\nm.xml\n", "", "", 0, 0},
      {"the version query fails", "m.xml", kModelDocument, "m.xml", Given::VersionQueryFails, -6, "m.xml\n", "", "",
       0, 0},
      {"no Rose to start", "m.xml", kModelDocument, "m.xml", Given::NoRose, -7, "m.pmt\nm.xml\n", "",
       failure + "ActiveX component can't create object: Rose.Application (Invalid class string)\n", 0, 0},
      {"a folder that does not exist", "", "", "missing/m.xml", Given::None, -7, "", "",
       failure + "Path not found\n", 0, 0},
      {"no content", "m.xml", "<XMI><XMI.header/></XMI>", "m.xml", Given::None, -100, "m.pmt\nm.xml\n",
       "Rose Version: 7.0.9420.17\n", "", 1, 0},
      {"a refused metamodel", "m.xml",
       "<XMI><XMI.header><XMI.metamodel xmi.name='MOF' xmi.version='1.1'/></XMI.header></XMI>", "m.xml",
       Given::None, -103, "m.pmt\nm.xml\n", "Rose Version: 7.0.9420.17\nMetamodel Name: MOF\n", "", 1, 0},
      {"a model saved under the time stamp", "M.XML", kModelDocument, "M.XML", Given::None, 0,
       stamp_ + ".mdl\nM.XML\nM.pmt\n", "Rose Version: 7.0.9420.17\n" + kModelLines, "", 1, 1},
      {"a folder named d.xml", "d.xml/a.xmlx", kModelDocument, "d.xml/a.xmlx", Given::None, 0, "d.xml\n",
       "Rose Version: 7.0.9420.17\n" + kModelLines, "", 1, 1},
      {"Rose passed in is closed too", "m.xml", kModelDocument, "m.xml", Given::RosePassed, 0,
       stamp_ + ".mdl\nm.pmt\nm.xml\n", "Rose Version: 7.0.9420.17\n" + kModelLines, "", 0, 1},
      {"flags 0 validate: no grammar", "m.xml", kModelDocument, "m.xml", Given::None, -3, "m.log\nm.pmt\nm.xml\n", "",
       "", 0, 0, 0},
      {"an attached Rose stays open", "m.xml", kModelDocument, "m.xml", Given::Attach, 0,
       stamp_ + ".mdl\nm.pmt\nm.xml\n", "Rose Version: 7.0.9420.17\n" + kModelLines, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already run SetUp once, so each row first ends the previous fixture and
    // then builds a new one; the last is ended by the framework. SetUp does not reset started_, so
    // that is done by hand.
    TearDown();
    SetUp();
    started_ = 0;
    // Emptying the folder keeps one row's ".mdl", ".pmt" and ".log" files out of the next row's
    // list.
    std::filesystem::remove_all(scratch_.root());
    std::filesystem::create_directories(scratch_.root());
    if (!c.file.empty()) xmi_test::writeFile(scratch_.path(c.file), c.content);
    // This and the two settings below must follow SetUp, which registers the application class
    // again and would undo an earlier Unregister.
    if (c.setup == Given::NoRose) rose::Unregister();
    if (c.setup == Given::NoCurrentModel) rose_->noCurrentModel();
    if (c.setup == Given::VersionQueryFails) {
      EXPECT_EQ(com::registry::SetValue(com::HKEY_CURRENT_USER, u"Software\\XmiToolkit\\Platform", u"VersionQueryFails",
                                        u"1"),
                com::S_OK);
    }
    // An empty name goes through as it is; joined to the scratch folder it would become a real
    // path and miss the -1 case.
    const Run run = Import(c.name.empty() ? "" : scratch_.path(c.name), c.setup, false, c.flags);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(Files(), c.files);
    // The trace name keeps everything up to the last dot, so "M.XML" gives "M.pmt" and
    // "d.xml/a.xmlx" gives "d.xml/a.pmt", inside the folder. Rows without a trace file expect
    // empty text here, and the file list tells a missing file from an empty one.
    const std::string trace = c.name.empty() ? "" : Read(c.name.substr(0, c.name.rfind('.') + 1) + "pmt");
    // For these rows the code and the file list are compared, but the trace, boxes, started and
    // closes columns are not.
    if (c.code == -3) continue;  // the parse-failure case below
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(started_, c.started);
    // A close is expected after a successful import, whether Rose was started or passed in, but
    // not when it was attached to.
    EXPECT_EQ(rose_->arena().calls().closes, c.closes);
    EXPECT_EQ(run.handedBack, c.setup == Given::None && c.code == 0);
  }
}

TEST_F(ControllerTest, AParseFailureIsReportedLoggedAndTracedWithoutStartingRose) {
  // The closing XMI tag on the third line meets the open "oops". Its name starts at column 3,
  // behind the two characters "</", and that is the position reported below.
  xmi_test::writeFile(scratch_.path("bad.xml"), "<XMI>\n  <oops>\n</XMI>");
  const std::string path = scratch_.path("bad.xml");
  EXPECT_EQ(Import(path, Given::None, false, 1).code, -3);
  EXPECT_EQ(Read("bad.pmt"), "Parse error in: " + path + " at line  3 , col  3 \nError: " +
                                 "expected end of tag 'oops'\nParsing: " + path + "\n");
  EXPECT_EQ(Boxes(), "Error parsing XML file: " + path + " at line  3, col  3.  See the log file for more information.\n" +
                         "There are errors or warnings.  See file " + scratch_.path("bad.log") + ".\n");
  const std::string log = Read("bad.log");
  ASSERT_GE(log.size(), 2u);
  // The log opens with the UTF-16 little-endian byte order mark, unlike the trace, which is
  // compared as plain bytes. The two bytes are skipped and the rest is halved to get the number of
  // 16-bit units.
  EXPECT_EQ(log.substr(0, 2), "\xFF\xFE");
  std::u16string text(reinterpret_cast<const char16_t*>(log.data() + 2), (log.size() - 2) / 2);
  EXPECT_NE(text.find(u"Parsing: " + ToUtf16(path) + u": Error: expected end of tag 'oops'"), std::u16string::npos);
  EXPECT_EQ(started_, 0);
}

TEST_F(ControllerTest, VersionTextsAndTheirWarnings) {
  const std::string old = "**** This is an old version of Rose (Rose 98)\n"
                          "**********State/Activity models NOT supported**********\n";
  const std::string noFlows = "********Object Flows Not supported ***********\n";
  const struct {
    const char* version;
    std::int16_t number;
    std::string warnings;
  } cases[] = {
      {"6.5.9232.10", 65, noFlows}, {"7.0.9420.17", 70, ""}, {"6.6.1.1", 66, noFlows},
      {"4.0.109", 40, old + noFlows}, {"7.0", 70, ""}, {"6.0.1", 60, old + noFlows},
  };
  xmi_test::writeFile(scratch_.path("v.xml"), kModelDocument);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    rose_->version(c.version);
    EXPECT_EQ(Import(scratch_.path("v.xml"), Given::RosePassed, true, 1).code, 0);
    // The same trace file serves every version, and its whole text is compared, so each run has to
    // replace it and not append.
    EXPECT_EQ(Read("v.pmt"), std::string("Rose Version: ") + c.version + "\n" + c.warnings + kModelLines);
    EXPECT_EQ(palmund::State().roseVersion, c.number);
  }
  // Here the number would be 40000, above the 32767 that 16 bits can hold, so the import ends with
  // -7. The version line is already in the trace by then, but no warning or model line follows.
  rose_->version("4000.0.1");
  EXPECT_EQ(Import(scratch_.path("v.xml"), Given::RosePassed, true, 1).code, -7);
  EXPECT_EQ(Read("v.pmt"), "Rose Version: 4000.0.1\n");
}

TEST_F(ControllerTest, AStaleModelNameIsNotReusedAndAFailedSaveIsMinusSeven) {
  xmi_test::writeFile(scratch_.path("m.xml"), kModelDocument);
  // The model file name lives in shared state that outlasts a run. The import must set it anew, so
  // the saved file carries the stamp and not "stale".
  palmund::State().modelFileName = u"stale";
  EXPECT_EQ(Import(scratch_.path("m.xml"), Given::RosePassed, true, 1).code, 0);
  EXPECT_TRUE(std::filesystem::exists(scratch_.path(stamp_ + ".mdl"))) << Files();
  rose_->failOn(rose_->arena().application(), 215, {});
  EXPECT_EQ(Import(scratch_.path("m.xml"), Given::RosePassed, true, 1).code, -7);
  // Position 0 means that the failure text opens the first box, so the successful run before it
  // showed none.
  EXPECT_EQ(Boxes().find("Failure in import controller: Injected failure"), 0u) << Boxes();
}

TEST_F(ControllerTest, ThePublicClassByProgIdAndByName) {
  xmi_test::writeFile(scratch_.path("m.xml"), kModelDocument);
  com::ComPtr<com::IDispatch> importer;
  ASSERT_EQ(com::CreateByProgId(u"Palmund.XML2Rose", importer), com::S_OK);
  // Both variants start empty and are passed by reference, so the importer has to start Rose and
  // write the model and application back into them.
  com::Variant model;
  com::Variant app;
  com::Variant name(ToUtf16(scratch_.path("m.xml")));
  com::Variant flags(std::int32_t{1});
  const com::Variant code =
      com::CallByName(importer.Get(), u"ImportXML", com::ByRef(model), com::ByRef(app), com::ByRef(name), com::ByRef(flags));
  EXPECT_EQ(code.Type(), com::VT_I2);
  EXPECT_EQ(code.AsI2(), 0);
  EXPECT_EQ(started_, 1);
  EXPECT_EQ(model.AsObject().Get(), rose_->modelObject());
  EXPECT_EQ(app.AsObject().Get(), rose_->app());
  com::Variant none;
  com::Variant noApp;
  // No such file is written in this test: the name is refused for its extension, with the same -2
  // as in the table. Import takes three arguments, where ImportXML also takes the flags.
  com::Variant badName(u"model.txt");
  const com::Variant refused =
      com::CallByName(importer.Get(), u"Import", com::ByRef(none), com::ByRef(noApp), com::ByRef(badName));
  EXPECT_EQ(refused.AsI2(), -2);
}

}  // namespace
}  // namespace palmund_test
