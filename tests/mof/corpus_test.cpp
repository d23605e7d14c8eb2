// MOF documents of other tools: what this library's classes describe comes back, and what it
// writes of them reads back to the same bytes but for the ids it made up.
#include "support/ferrand_support.hpp"

#include "../support/first_difference.hpp"
#include "../support/shared_data.hpp"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <iostream>
#include <set>
#include <string>
#include <string_view>

namespace {

using namespace ferrand_test;

// std::less<> lets contains take the string_view that classOf returns, without building a string
// for each lookup.
const std::set<std::string, std::less<>> classes = {
    "ModelElement", "Namespace", "GeneralizableElement", "Classifier", "Class", "DataType", "Association",
    "TypedElement", "AssociationEnd", "Feature", "StructuralFeature", "Attribute", "Reference",
    "BehavioralFeature", "Operation", "Exception", "Parameter", "Constant", "TypeAlias", "Constraint",
    "Import", "Package", "Tag"};

// The narrow copy belongs to Xerces' memory manager, so it must go back through
// XMLString::release, not delete or free.
std::string text(const XMLCh* value) {
  char* narrow = xercesc::XMLString::transcode(value);
  std::string result(narrow);
  xercesc::XMLString::release(&narrow);
  return result;
}

// "Model:Class" -> "Class"; "Model:Namespace.contents" -> "Namespace"; else empty.
std::string_view classOf(std::string_view tag) {
  if (tag.substr(0, 6) != "Model:") return {};
  tag.remove_prefix(6);
  return tag.substr(0, tag.find('.'));
}

// The ids of the elements of the library's classes whose ancestors are all such elements or
// their roles; and how many elements carry an id at all.
struct Expected {
  std::set<std::string> ids;
  std::size_t allIds = 0;
};

// Walks the whole tree, but reachable turns false for good below the first unknown element. A
// class inside an XMI.extension therefore counts in allIds but is not expected back. A role such
// as Model:Namespace.contents counts as known, so the walk passes through it, but the dot in its
// tag keeps its own id out of the set.
void collect(const xercesc::DOMElement* element, bool reachable, Expected& expected) {
  const std::string tag = text(element->getTagName());
  const bool known = classes.contains(classOf(tag));
  const std::string id = text(element->getAttribute(u"xmi.id"));
  if (!id.empty()) {
    ++expected.allIds;
    if (reachable && known && tag.find('.') == std::string::npos) expected.ids.insert(id);
  }
  for (const xercesc::DOMElement* child = element->getFirstElementChild(); child != nullptr;
       child = child->getNextElementSibling()) {
    collect(child, reachable && known, expected);
  }
}

Expected expectedIds(const std::string& path) {
  xercesc::XMLPlatformUtils::Initialize();
  Expected expected;
  {
    // The inner block destroys the parser and its document before Terminate, after which no Xerces
    // object may be touched.
    xercesc::XercesDOMParser parser;
    parser.setLoadExternalDTD(false);
    parser.parse(path.c_str());
    const xercesc::DOMDocument* document = parser.getDocument();
    const xercesc::DOMNodeList* contents = document->getElementsByTagName(u"XMI.content");
    for (XMLSize_t i = 0; i < contents->getLength(); ++i) {
      const auto* content = static_cast<const xercesc::DOMElement*>(contents->item(i));
      for (const xercesc::DOMElement* child = content->getFirstElementChild(); child != nullptr;
           child = child->getNextElementSibling()) {
        // Starts below XMI.content, which is not a Model element itself and would make everything
        // under it unreachable.
        collect(child, true, expected);
      }
    }
  }
  xercesc::XMLPlatformUtils::Terminate();
  return expected;
}

std::string withoutGeneratedIds(std::string document) {
  static const std::string marker = " xmi.id = 'X..";
  for (std::size_t at = document.find(marker); at != std::string::npos; at = document.find(marker, at)) {
    // Erases from the leading space through the closing quote, so "a xmi.id = 'X..7' b" becomes "a
    // b". The rest moves down to the same position, where the search goes on. An xmi.idref does
    // not match the marker and stays.
    document.erase(at, document.find('\'', at + marker.size()) + 1 - at);
  }
  return document;
}

class CorpusTest : public FerrandTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::string readAndWrite(const std::string& from, const std::string& to) {
    std::string written;
    {
      const auto objects = readAll(from, CreateRefTable("corpus", ""));
      // Takes ownership of the objects, which must live until they are written and be gone before
      // the tables are popped; the inner block ensures both.
      const std::vector<Owned> owned(objects.begin(), objects.end());
      written = writeDocument(to, objects, 1);
    }
    popAllTables();
    return written;
  }
};

TEST_P(CorpusTest, KeepsEveryElementOfTheLibrarysClasses) {
  XMI_SKIP_WITHOUT(xmi_test::Corpus());
  const std::string path = (xmi_test::Corpus().path / GetParam()).string();
  const Expected expected = expectedIds(path);
  // Without any ids the loss check below would pass with nothing tested, and the percentage would
  // divide by zero.
  ASSERT_GT(expected.allIds, 0u);
  const std::string first = readAndWrite(path, scratch_.path("first.xmi"));
  const std::string second = readAndWrite(scratch_.path("first.xmi"), scratch_.path("second.xmi"));
  const std::string third = readAndWrite(scratch_.path("second.xmi"), scratch_.path("third.xmi"));
  std::set<std::string> written;
  static const std::string marker = " xmi.id = '";
  for (std::size_t at = first.find(marker); at != std::string::npos; at = first.find(marker, at + 1)) {
    const std::size_t start = at + marker.size();
    written.insert(first.substr(start, first.find('\'', start) - start));
  }
  std::size_t kept = 0;
  for (const std::string& id : expected.ids) {
    if (written.contains(id)) {
      ++kept;
    } else {
      ADD_FAILURE() << "lost " << id;
    }
  }
  // The share is taken of all ids, including those of elements the library does not describe, so a
  // figure under 100% is no failure. Integer division rounds down: 2 of 3 prints 66%.
  std::cout << GetParam() << ": " << kept << " of " << expected.allIds << " xmi.id elements kept ("
            << (100 * kept / expected.allIds) << "%)\n";
  // References to what was skipped are written as comments, which read back as nothing: from
  // the second export on, every export is the same.
  EXPECT_EQ(test_support::firstDifference(withoutGeneratedIds(second), withoutGeneratedIds(third)), "");
}

INSTANTIATE_TEST_SUITE_P(Mof14, CorpusTest,
                         ::testing::Values("mof14-dmof-model-01-10-08.xmi", "mof14-mdr-cwm-integrated.xmi",
                                           "large-mof14-mdr-uml15-ocl-metamodel.xmi"));

}  // namespace
