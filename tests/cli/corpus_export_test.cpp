// Every real Rose file exported by xmi-rose: the export answers 0 and writes XMI that Xerces-C
// parses, with ids defined once and presentations of elements it holds, and defines each of the
// model's classes, actors, attributes, operations, associations, use cases, states and diagrams
// that the export does not leave out by its rules (a table shows them). Neither the export nor
// the import of that document shows a box that reports an internal error.
#include "../rose_export/xmi_facts.hpp"
#include "../support/rose_corpus.hpp"

#include <platform/rose/petal_file.hpp>

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace rose = platform::rose;
namespace xml = xercesc;

namespace {

std::string Text(const XMLCh* text) {
  char* bytes = xml::XMLString::transcode(text);
  std::string copy(bytes);
  xml::XMLString::release(&bytes);
  return copy;
}

// Elements defined (with an xmi.id) per tag; pseudostates also per kind ("PseudoState initial").
void CountDefinitions(const xml::DOMElement& element, std::map<std::string, std::size_t>& counts) {
  if (element.hasAttribute(u"xmi.id")) {
    const std::string tag = Text(element.getTagName());
    ++counts[tag];
    if (tag == "Behavioral_Elements.State_Machines.PseudoState")
      for (const xml::DOMElement* child = element.getFirstElementChild(); child; child = child->getNextElementSibling())
        if (Text(child->getTagName()) == tag + ".kind") ++counts["PseudoState " + Text(child->getAttribute(u"xmi.value"))];
  }
  for (const xml::DOMElement* child = element.getFirstElementChild(); child; child = child->getNextElementSibling())
    CountDefinitions(*child, counts);
}

template <class Test>
std::size_t CountIf(const rose::Node& node, const Test& test) {
  std::size_t count = test(node) ? 1 : 0;
  for (const rose::Node* child : node.children()) count += CountIf(*child, test);
  return count;
}

std::size_t CountItems(const rose::Node& node, rose::Kind kind, bool actors = false) {
  return CountIf(node, [&](const rose::Node& item) {
    return item.kind() == kind && (kind != rose::Kind::Class || (item.text("stereotype") == "Actor") == actors);
  });
}

std::size_t Diagrams(const rose::Node& node) {
  return CountIf(node, [](const rose::Node& item) { return rose::IsDiagram(item.kind()); });
}

// How many of each the XMI should hold: the model's items, less what the export leaves out and
// plus what it adds, each derived from the model.
struct Account {
  std::string what;
  std::size_t model = 0;
  std::size_t expected = 0;
  std::size_t xmi = 0;
};

std::vector<Account> AccountFor(const rose::Arena& arena, const std::map<std::string, std::size_t>& defined) {
  using enum rose::Kind;
  const rose::Node& model = *arena.model();
  auto in = [&](std::initializer_list<const char*> tags) {
    std::size_t count = 0;
    for (const char* tag : tags)
      if (const auto found = defined.find(tag); found != defined.end()) count += found->second;
    return count;
  };
  std::vector<Account> accounts;
  // Objects without a class get one class made for them all.
  const std::size_t classes = CountItems(model, Class);
  const bool dummy = CountIf(model, [](const rose::Node& item) {
                       return item.kind() == Object && !item.ref("class").target;
                     }) > 0;
  // Interfaces and association classes are classes of their own element kinds.
  accounts.push_back({"classes", classes, classes + (dummy ? 1 : 0),
                      in({"Foundation.Core.Class", "Foundation.Core.Interface", "Foundation.Core.AssociationClass"})});
  const std::size_t actors = CountItems(model, Class, true);
  accounts.push_back({"actors", actors, actors, in({"Behavioral_Elements.Use_Cases.Actor"})});
  const std::size_t attributes = CountItems(model, Attribute);
  accounts.push_back({"attrs", attributes, attributes, in({"Foundation.Core.Attribute"})});
  const std::size_t operations = CountItems(model, Operation);
  accounts.push_back({"ops", operations, operations, in({"Foundation.Core.Operation"})});
  // An association with a role that names no item is left out.
  const std::size_t associations = CountItems(model, Association);
  const std::size_t endless = CountIf(model, [](const rose::Node& item) {
    if (item.kind() != Association) return false;
    for (const rose::Node* role : item.childrenOf(Role))
      if (!role->ref("item").target) return true;
    return false;
  });
  accounts.push_back({"assocs", associations, associations - endless,
                      in({"Foundation.Core.Association", "Foundation.Core.AssociationClass"})});
  const std::size_t useCases = CountItems(model, UseCase);
  accounts.push_back({"usecases", useCases, useCases, in({"Behavioral_Elements.Use_Cases.UseCase"})});
  // States are simple, composite (less each machine's top state), final or pseudo: initial, final
  // (in activity models) and history states.
  const std::size_t states = CountItems(model, State);
  const std::size_t xmiStates =
      in({"Behavioral_Elements.State_Machines.SimpleState", "Behavioral_Elements.State_Machines.CompositeState",
          "Behavioral_Elements.State_Machines.FinalState", "PseudoState initial", "PseudoState final",
          "PseudoState shallowHistory", "PseudoState deepHistory"}) -
      in({"Behavioral_Elements.State_Machines.StateMachine", "Behavioral_Elements.State_Machines.ActivityModel"});
  accounts.push_back({"states", states, states, xmiStates});
  // A deployment diagram without views is left out, and so is the use-case view with its diagrams
  // when the model has no use cases and that view no classes.
  const std::size_t diagrams = Diagrams(model);
  std::size_t dropped = 0;
  if (arena.deploymentDiagram().children().empty()) ++dropped;
  const rose::Node& useCaseView = arena.useCaseView();
  if (useCases == 0 && CountItems(useCaseView, Class) + CountItems(useCaseView, Class, true) == 0)
    dropped += Diagrams(useCaseView);
  accounts.push_back({"diagrams", diagrams, diagrams - dropped, in({"YelDiagram"})});
  return accounts;
}

// Views of a kind in the model's diagrams against the presentations of their elements' kind.
struct ViewAccount {
  std::string what;
  std::size_t model = 0;
  std::size_t xmi = 0;
};

std::vector<ViewAccount> ViewsFor(const rose::Arena& arena, const dovrett_test::XmiFacts& facts) {
  using enum rose::Kind;
  std::size_t messages = 0, notes = 0, classes = 0, moduleDependencies = 0;
  CountIf(*arena.model(), [&](const rose::Node& view) {
    if (!rose::IsView(view.kind())) return false;
    const rose::Node* item = view.ref("item").target;
    if (item && item->kind() == Message) ++messages;
    if (item && item->kind() == Class) ++classes;
    // A module dependency whose supplier names nothing is not exported.
    if (item && item->kind() == ModuleVisibilityRelationship && item->ref("supplier").target) ++moduleDependencies;
    if (view.kind() == NoteView && view.number("noteType") != 1) ++notes;
    return false;
  });
  // A class item is shown as the element its kind became (an association view shows its
  // association class, if any, and is not a class view).
  static const std::set<std::string> kClassTags = {
      "Foundation.Core.Class", "Foundation.Core.Interface", "Foundation.Core.AssociationClass",
      "Foundation.Core.DataType", "Behavioral_Elements.Use_Cases.Actor"};
  std::size_t shownMessages = 0, shownNotes = 0, shownClasses = 0, shownModuleDependencies = 0;
  for (const auto& [diagram, presentations] : facts.diagrams)
    for (const dovrett_test::ShownElement& shown : presentations) {
      shownMessages += shown.tag == "Behavioral_Elements.Collaborations.Message";
      shownNotes += shown.style == "Note" && shown.tag == "Foundation.Auxiliary_Elements.Comment";
      shownClasses += kClassTags.contains(shown.tag) && shown.style != "Association";
      shownModuleDependencies += shown.style == "VisibilityRelation";
    }
  return {{"message", messages, shownMessages},
          {"note", notes, shownNotes},
          {"class", classes, shownClasses},
          {"module dependency", moduleDependencies, shownModuleDependencies}};
}

// The boxes that a command echoed into the file.
std::vector<std::string> InternalErrorBoxesIn(const fs::path& echoed) {
  std::ifstream in(echoed);
  return xmi_test::InternalErrorBoxes(std::string(std::istreambuf_iterator<char>(in), {}));
}

// One case per corpus model, so that the models run side by side.
class CorpusExport : public testing::TestWithParam<xmi_test::CorpusModel> {
 protected:
  void SetUp() override { xml::XMLPlatformUtils::Initialize(); }
  void TearDown() override { xml::XMLPlatformUtils::Terminate(); }
};

TEST_P(CorpusExport, ExportsToXmiThatParses) {
  XMI_SKIP_WITHOUT(xmi_test::RoseCorpusFolder());
  const auto& [original, pathMap] = GetParam();
  const fs::path dir = fs::temp_directory_path() /
                       ("xmi_rose_corpus_" + xmi_test::TestNameOf(GetParam()) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);  // a failed run keeps its folder, and a later process may have its pid
  fs::create_directories(dir);
  std::printf("%-40s %s\n", "file", "model / expected / XMI: classes, actors, attrs, ops, assocs, usecases, states, diagrams; views / presentations: messages, notes, classes, module dependencies");
  // The multi-file model stays where its units are, found through the path map it names.
  fs::path model = original;
  if (pathMap.empty()) {
    model = dir / original.filename();
    fs::copy_file(original, model, fs::copy_options::overwrite_existing);
  }
  SCOPED_TRACE(model.string());
  const fs::path xmi = (dir / model.filename()).replace_extension(".xml");
  std::string command = "cd " + dir.string() + " && " XMI_ROSE_BINARY " export '" + model.string() + "' '" + xmi.string() + "'";
  for (const auto& [name, folder] : pathMap) command += " --path-map '" + name + "=" + folder + "'";
  const fs::path exportBoxes = dir / "export.err";
  command += " > /dev/null 2> '" + exportBoxes.string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  const rose::PetalLoaded loaded = rose::LoadPetal(model.string(), pathMap);
  ASSERT_TRUE(loaded.arena);
  EXPECT_EQ(WEXITSTATUS(status), xmi_test::ExportStatusOf(loaded.warnings));
  EXPECT_EQ(InternalErrorBoxesIn(exportBoxes), std::vector<std::string>{}) << "export";
  // And back into Rose: the import of that document reports no internal error either.
  const fs::path importBoxes = dir / "import.err";
  const std::string import = "cd " + dir.string() + " && " XMI_ROSE_BINARY " import '" + xmi.string() + "' '" +
                             (dir / "imported.mdl").string() + "' --force > /dev/null 2> '" + importBoxes.string() + "'";
  const int imported = std::system(import.c_str());
  ASSERT_TRUE(WIFEXITED(imported));
  EXPECT_EQ(WEXITSTATUS(imported), 0);
  EXPECT_EQ(InternalErrorBoxesIn(importBoxes), std::vector<std::string>{}) << "import";

  xml::XercesDOMParser parser;
  parser.setValidationScheme(xml::XercesDOMParser::Val_Never);
  parser.setLoadExternalDTD(false);
  xml::HandlerBase errors;
  parser.setErrorHandler(&errors);
  try {
    parser.parse(xmi.c_str());
  } catch (const xml::SAXParseException& error) {
    char* message = xml::XMLString::transcode(error.getMessage());
    ADD_FAILURE() << xmi << ":" << error.getLineNumber() << ": " << message;
    xml::XMLString::release(&message);
    return;
  }
  ASSERT_NE(parser.getDocument(), nullptr);
  std::ifstream document(xmi, std::ios::binary);
  const dovrett_test::XmiFacts facts =
      dovrett_test::ReadXmiFacts(std::string(std::istreambuf_iterator<char>(document), {}));
  EXPECT_EQ(facts.duplicateIds, std::vector<std::string>{});
  EXPECT_EQ(facts.unresolved, std::vector<std::string>{}) << "presentations whose element is not in the document";
  std::map<std::string, std::size_t> defined;
  CountDefinitions(*parser.getDocument()->getDocumentElement(), defined);
  std::printf("%-40.40s", model.filename().c_str());
  for (const Account& account : AccountFor(*loaded.arena, defined)) {
    std::printf(" %zu/%zu/%zu", account.model, account.expected, account.xmi);
    EXPECT_EQ(account.xmi, account.expected) << account.what << " (the model has " << account.model << ")";
  }
  for (const ViewAccount& views : ViewsFor(*loaded.arena, facts)) {
    std::printf(" %zu/%zu", views.model, views.xmi);
    EXPECT_EQ(views.xmi, views.model) << views.what << " views and the presentations of their elements";
  }
  std::printf("\n");
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryRoseFile, CorpusExport, testing::ValuesIn(xmi_test::RoseCorpusModels()),
                         [](const auto& info) { return xmi_test::TestNameOf(info.param); });

}  // namespace
