// Every real Rose file exported by xmi-rose: the export answers 0 and writes XMI that Xerces-C
// parses. A table shows, per file, the model's items beside the elements the XMI defines.
#include <platform/rose/petal_file.hpp>

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace rose = platform::rose;
namespace xml = xercesc;

namespace {

fs::path RoseCorpus() {
  const char* corpus = std::getenv("XMI_CORPUS_DIR");
  return fs::absolute(fs::path(corpus ? corpus : "../shared/corpus") / "rose");
}

// Elements defined (with an xmi.id) per tag.
void CountDefinitions(const xml::DOMElement& element, std::map<std::string, std::size_t>& counts) {
  if (element.hasAttribute(u"xmi.id")) {
    char* tag = xml::XMLString::transcode(element.getTagName());
    ++counts[tag];
    xml::XMLString::release(&tag);
  }
  for (const xml::DOMElement* child = element.getFirstElementChild(); child; child = child->getNextElementSibling())
    CountDefinitions(*child, counts);
}

std::size_t CountItems(const rose::Node& node, rose::Kind kind, bool actors = false) {
  std::size_t count = node.kind() == kind && (kind != rose::Kind::Class || (node.text("stereotype") == "Actor") == actors);
  for (const rose::Node* child : node.children()) count += CountItems(*child, kind, actors);
  return count;
}

TEST(CorpusExport, EveryRoseFileExportsToXmiThatParses) {
  xml::XMLPlatformUtils::Initialize();
  const fs::path dir = fs::temp_directory_path() / ("xmi_rose_corpus_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("%-40s %9s %9s %9s %9s %9s %9s %9s\n", "file (model / XMI)", "classes", "actors", "attrs",
              "ops", "assocs", "usecases", "diagrams");
  for (const auto& entry : fs::directory_iterator(RoseCorpus())) {
    if (entry.path().extension() != ".mdl") continue;
    SCOPED_TRACE(entry.path().string());
    const fs::path model = dir / entry.path().filename();
    fs::copy_file(entry.path(), model, fs::copy_options::overwrite_existing);
    const fs::path xmi = fs::path(model).replace_extension(".xml");
    const std::string command = "cd " + dir.string() + " && " XMI_ROSE_BINARY " export '" + model.string() + "' '" +
                                xmi.string() + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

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
      continue;
    }
    ASSERT_NE(parser.getDocument(), nullptr);
    std::map<std::string, std::size_t> defined;
    CountDefinitions(*parser.getDocument()->getDocumentElement(), defined);
    auto in = [&](const char* tag) {
      const auto found = defined.find(tag);
      return found == defined.end() ? std::size_t{0} : found->second;
    };
    const rose::PetalLoaded loaded = rose::LoadPetal(model.string());
    ASSERT_TRUE(loaded.arena);
    const rose::Node& root = *loaded.arena->model();
    using enum rose::Kind;
    std::size_t diagrams = 0;
    for (const rose::Kind kind : {ClassDiagram, ModuleDiagram, DeploymentDiagram, ScenarioDiagram, StateDiagram})
      diagrams += CountItems(root, kind);
    std::printf("%-40.40s %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu %4zu/%-4zu\n",
                entry.path().filename().c_str(), CountItems(root, Class), in("Foundation.Core.Class"),
                CountItems(root, Class, true), in("Behavioral_Elements.Use_Cases.Actor"),
                CountItems(root, Attribute), in("Foundation.Core.Attribute"), CountItems(root, Operation),
                in("Foundation.Core.Operation"), CountItems(root, Association), in("Foundation.Core.Association"),
                CountItems(root, UseCase), in("Behavioral_Elements.Use_Cases.UseCase"), diagrams, in("YelDiagram"));
  }
  fs::remove_all(dir);
  xml::XMLPlatformUtils::Terminate();
}

}  // namespace
