/*
 * Parses the bytes of an exported document into a DOM tree and flattens it into the tables of
 * XmiFacts. One recursive walk records ids, tags, names, references and the presentations of
 * diagrams; a second step then looks up the element behind each presentation. That lookup waits
 * for the end of the walk because a diagram may refer to an element that comes later in the
 * document. The tables hold copies of the text, so the DOM can be gone before the facts are used.
 */
#include "xmi_facts.hpp"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <algorithm>
#include <set>

namespace dovrett_test {
namespace {

namespace xml = xercesc;

// The attribute names are UTF-16 because they go straight into DOM calls; the tags stay narrow
// since they are compared with what Tag returns.
constexpr char16_t kId[] = u"xmi.id";
constexpr char16_t kIdRef[] = u"xmi.idref";
constexpr std::string_view kName = "Foundation.Core.ModelElement.name";
constexpr std::string_view kPresentation = "Foundation.Auxiliary_Elements.Presentation";
constexpr std::string_view kPresentationModel = "Foundation.Auxiliary_Elements.Presentation.model";
constexpr std::string_view kStyleBody = "Foundation.Data_Types.GraphicMarker.body";

// Xerces allocates the transcoded buffer, so it is copied and then handed back through release.
// Null text gives an empty string.
std::string Utf8(const XMLCh* text) {
  if (text == nullptr) return {};
  char* bytes = xml::XMLString::transcode(text);
  std::string copy(bytes);
  xml::XMLString::release(&bytes);
  return copy;
}

std::string Trimmed(std::string text) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  return text.substr(first);
}

std::string Tag(const xml::DOMElement& element) { return Utf8(element.getTagName()); }

const xml::DOMElement* Child(const xml::DOMElement& element, std::string_view tag) {
  for (const xml::DOMElement* child = element.getFirstElementChild(); child; child = child->getNextElementSibling())
    if (Tag(*child) == tag) return child;
  return nullptr;
}

// Searches depth first, so a match deep inside an earlier child wins over a later direct child.
const xml::DOMElement* Descendant(const xml::DOMElement& element, std::string_view tag) {
  for (const xml::DOMElement* child = element.getFirstElementChild(); child; child = child->getNextElementSibling()) {
    if (Tag(*child) == tag) return child;
    if (const xml::DOMElement* found = Descendant(*child, tag)) return found;
  }
  return nullptr;
}

struct Presentation {
  std::string style;
  std::string modelId;
};

struct Walk {
  XmiFacts& facts;
  std::map<std::string, std::string> nameOfId;
  std::set<std::string> seen;
  std::map<std::string, std::vector<Presentation>> presentations;

  void Element(const xml::DOMElement& element) {
    const std::string tag = Tag(element);
    if (element.hasAttribute(kId)) {
      const std::string id = Utf8(element.getAttribute(kId));
      // The search after a failed insert keeps an id defined three times from being listed twice.
      if (!seen.insert(id).second &&
          std::find(facts.duplicateIds.begin(), facts.duplicateIds.end(), id) == facts.duplicateIds.end())
        facts.duplicateIds.push_back(id);
      // A repeated id keeps the tag of its last definition, whereas emplace below keeps the first
      // id of a repeated name.
      facts.tagOfId[id] = tag;
      if (const xml::DOMElement* name = Child(element, kName)) {
        nameOfId[id] = Trimmed(Utf8(name->getTextContent()));
        facts.idOfName.emplace(nameOfId[id], id);
      }
      // References sit two levels down: the feature, then its targets. A constraint feature of S.1
      // holding a target with xmi.idref S.2 gives references["S.1"][constraint tag] = {"S.2"}.
      // Nested definitions carry no idref and are reached by the recursion instead.
      for (const xml::DOMElement* feature = element.getFirstElementChild(); feature;
           feature = feature->getNextElementSibling())
        for (const xml::DOMElement* target = feature->getFirstElementChild(); target;
             target = target->getNextElementSibling())
          if (target->hasAttribute(kIdRef)) facts.references[id][Tag(*feature)].push_back(Utf8(target->getAttribute(kIdRef)));
    }
    if (tag == "YelDiagram") Diagram(element);
    for (const xml::DOMElement* child = element.getFirstElementChild(); child; child = child->getNextElementSibling())
      Element(*child);
  }

  void Diagram(const xml::DOMElement& diagram) {
    const xml::DOMElement* nameElement = Child(diagram, "yelDiagramName");
    // Diagrams of the same name share one list. The entry is made before the early return, so a
    // diagram without presentations still appears, with an empty list.
    auto& shown = presentations[nameElement ? Trimmed(Utf8(nameElement->getTextContent())) : std::string()];
    const xml::DOMElement* list = Child(diagram, "yelDiagramPresentation");
    if (!list) return;
    for (const xml::DOMElement* item = list->getFirstElementChild(); item; item = item->getNextElementSibling()) {
      if (Tag(*item) != kPresentation) continue;
      Presentation presentation;
      if (const xml::DOMElement* style = Descendant(*item, kStyleBody)) {
        presentation.style = Trimmed(Utf8(style->getTextContent()));
        // "Class:a=1,b=2" becomes "Class"; with neither sign, find_first_of gives npos and the
        // whole text stays.
        presentation.style = presentation.style.substr(0, presentation.style.find_first_of(",:"));
      }
      if (const xml::DOMElement* model = Child(*item, kPresentationModel))
        if (const xml::DOMElement* reference = model->getFirstElementChild())
          presentation.modelId = Utf8(reference->getAttribute(kIdRef));
      shown.push_back(presentation);
    }
  }

  void Resolve() {
    for (const auto& [diagram, list] : presentations) {
      auto& shown = facts.diagrams[diagram];
      for (const Presentation& presentation : list) {
        ShownElement element{presentation.style, {}, {}, presentation.modelId};
        if (!presentation.modelId.empty()) {
          const auto tag = facts.tagOfId.find(presentation.modelId);
          if (tag == facts.tagOfId.end()) {
            // The shown element keeps the id but gets no tag, so ToString prints it as "(no
            // model)" too.
            facts.unresolved.push_back(presentation.modelId);
          } else {
            element.tag = tag->second;
            element.name = nameOfId[presentation.modelId];
          }
        }
        shown.push_back(element);
      }
    }
  }
};

// Collects the errors as "line: message" texts. Overriding fatalError matters because the one in
// HandlerBase throws.
class Errors : public xml::HandlerBase {
 public:
  void error(const xml::SAXParseException& e) override { Add(e); }
  void fatalError(const xml::SAXParseException& e) override { Add(e); }
  std::string text;

 private:
  void Add(const xml::SAXParseException& e) {
    text += std::to_string(e.getLineNumber()) + ": " + Utf8(e.getMessage()) + "\n";
  }
};

}  // namespace

std::string ToString(const ShownElement& shown) {
  if (shown.tag.empty()) return shown.style + " (no model)";
  // "Foundation.Core.Class" gives "Class"; without a dot, npos + 1 wraps to 0 and the whole tag is
  // kept.
  const std::string kind = shown.tag.substr(shown.tag.rfind('.') + 1);
  return shown.name.empty() ? kind : kind + " " + shown.name;
}

std::vector<std::string> XmiFacts::Shown(const std::string& diagram) const {
  std::vector<std::string> texts;
  if (const auto found = diagrams.find(diagram); found != diagrams.end())
    for (const ShownElement& shown : found->second) texts.push_back(ToString(shown));
  return texts;
}

// Compares the full dotted tag, unlike CountShown, which compares the part after the last dot. An
// id defined twice counts once.
std::size_t XmiFacts::CountDefined(const std::string& tag) const {
  return static_cast<std::size_t>(
      std::count_if(tagOfId.begin(), tagOfId.end(), [&](const auto& entry) { return entry.second == tag; }));
}

std::size_t XmiFacts::CountShown(const std::string& diagram, const std::string& tag) const {
  const auto found = diagrams.find(diagram);
  if (found == diagrams.end()) return 0;
  return static_cast<std::size_t>(std::count_if(found->second.begin(), found->second.end(), [&](const ShownElement& s) {
    return s.tag.substr(s.tag.rfind('.') + 1) == tag;
  }));
}

XmiFacts ReadXmiFacts(const std::string& bytes) {
  XmiFacts facts;
  xml::XMLPlatformUtils::Initialize();
  {
    // The inner block destroys the source, the parser and its DOM before Terminate, after which
    // Xerces objects must not be touched.
    xml::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), "document");
    xml::XercesDOMParser parser;
    // With validation and the external DTD off, a document that names a DTD can be read without
    // that file being there.
    parser.setValidationScheme(xml::XercesDOMParser::Val_Never);
    parser.setLoadExternalDTD(false);
    parser.setDoNamespaces(false);
    Errors errors;
    parser.setErrorHandler(&errors);
    parser.parse(source);
    facts.parseErrors = errors.text;
    if (const xml::DOMDocument* document = parser.getDocument(); document && document->getDocumentElement()) {
      Walk walk{facts, {}, {}, {}};
      walk.Element(*document->getDocumentElement());
      walk.Resolve();
    }
  }
  xml::XMLPlatformUtils::Terminate();
  return facts;
}

}  // namespace dovrett_test
