/*
 * Turns COM objects into indented text, so that tests can compare an import's result with string
 * literals. One writer object appends to a single string stream: it asks an object for the
 * interfaces it might support and prints what those interfaces give, without a switch on its type.
 * An object's own line comes first, then its groups of held objects, which go back through the
 * same routine two levels deeper. A failed call leaves a question mark, a zero or nothing in the
 * text. Extension elements take a separate path, from namespace to diagrams to presentations.
 */
#include "dump.hpp"

#include <functional>
#include <platform/com/bstr.hpp>
#include <platform/com/variant.hpp>
#include <sstream>

#include "rose_import/pass1/element_readers.hpp"
#include "rose_import/support/import_state.hpp"

namespace palmund_test {
namespace {

using namespace lissow;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::IUnknown;
using platform::com::Variant;

template <class I>
ComPtr<I> As(IUnknown* object) {
  ComPtr<I> view;
  if (object != nullptr) static_cast<void>(ComPtr<IUnknown>(object).As(view));
  return view;
}

// Takes the getter as a member pointer, so one function serves the string properties of different
// interfaces. A failed getter gives a question mark, which Value prints, while a getter that
// succeeds with empty text gives an empty string, which Value leaves out.
template <class I>
std::string Text(I& object, HRESULT (I::*get)(BSTR*)) {
  Bstr value;
  if (platform::com::FAILED((object.*get)(value.Out()))) return "?";
  return value.ToUtf8();
}

// Collections count from 1. A null collection or a failed count gives an empty string, which Value
// then drops. Three references give a text like a,b,c; a reference that yields no id leaves an
// empty slot between the commas, so the number of references still shows.
std::string Ids(IUMLReferenceCollection* references) {
  std::string ids;
  LONG count = 0;
  if (references == nullptr || platform::com::FAILED(references->Count(&count))) return ids;
  for (LONG index = 1; index <= count; ++index) {
    Bstr id;
    static_cast<void>(references->ItemRef(Variant(index), id.Out()));
    ids += (index > 1 ? "," : "") + id.ToUtf8();
  }
  return ids;
}

class Dumper {
 public:
  std::string Result() const { return out_.str(); }

  // Writes nothing for null or for an object that is no IUMLElement, so list walkers can pass on
  // whatever they got. References are printed as ids and not walked, so objects that refer to each
  // other cannot send the recursion round in a circle.
  void Object(IUnknown* object, int depth) {
    const ComPtr<IUMLElement> element = As<IUMLElement>(object);
    if (!element) return;
    out_ << std::string(depth * 2, ' ') << Text(*element, &IUMLElement::get_TypeUML) << " "
         << Text(*element, &IUMLElement::get_xid);
    if (const auto named = As<IUMLModelElement>(object)) {
      out_ << " '" << Text(*named, &IUMLModelElement::get_name) << "' ["
           << Text(*named, &IUMLModelElement::get_qualifiedName) << "]";
      // The value private is left out, so a line without visibility means private or an empty
      // answer. A failed read still shows, as a question mark.
      if (const std::string visibility = Text(*named, &IUMLModelElement::get_elementVisibility);
          visibility != "private") {
        Value("visibility", visibility);
      }
      Value("ext", Text(*named, &IUMLModelElement::get_extensionId));
      ComPtr<IUMLReferenceCollection> references;
      if (platform::com::SUCCEEDED(named->get_stereotypes(references.Out())))
        Value("stereotypes", Ids(references.Get()));
    }
    // The values belong on the object's own line, so they must come before the line break and the
    // groups after it. Group headings stand one level in and their members two: for an object at
    // depth 0 that is two and four spaces.
    Values(object);
    out_ << "\n";
    Groups(object, depth + 1);
  }

 private:
  // Quotes added by a caller count as text: an expression with an empty body is still printed, as
  // in body='', while an unquoted empty value vanishes.
  void Value(const char* name, const std::string& value) {
    if (!value.empty()) out_ << " " << name << "=" << value;
  }

  template <class I>
  void Expression(const char* name, IUnknown* object, HRESULT (I::*get)(IUMLExpression**)) {
    const auto owner = As<I>(object);
    ComPtr<IUMLExpression> expression;
    if (owner && platform::com::SUCCEEDED(((*owner).*get)(expression.Out())) && expression) {
      Value(name, "'" + Text(*expression, &IUMLExpression::get_body) + "'");
    }
  }

  // An unlimited upper bound shows as -1, so the text 0..* is printed as 0..-1. A bound that
  // cannot be read stays 0.
  template <class I>
  void Multiplicity(IUnknown* object, HRESULT (I::*get)(IUMLMultiplicity**)) {
    const auto owner = As<I>(object);
    ComPtr<IUMLMultiplicity> multiplicity;
    if (!owner || platform::com::FAILED(((*owner).*get)(multiplicity.Out())) || !multiplicity) return;
    LONG lower = 0;
    LONG upper = 0;
    static_cast<void>(multiplicity->get_lower(&lower));
    static_cast<void>(multiplicity->get_upper(&upper));
    Value("multiplicity", std::to_string(lower) + ".." + std::to_string(upper));
  }

  template <class I>
  void References(const char* name, IUnknown* object, HRESULT (I::*get)(IUMLReferenceCollection**)) {
    const auto owner = As<I>(object);
    ComPtr<IUMLReferenceCollection> references;
    if (owner && platform::com::SUCCEEDED(((*owner).*get)(references.Out()))) Value(name, Ids(references.Get()));
  }

  // The order of these probes is the order of the values in the line, and expected dumps are
  // compared as whole strings, so moving a probe changes them. An object gets a value from each
  // interface here that it supports and that has something to show.
  void Values(IUnknown* object) {
    if (const auto end = As<IUMLAssociationEnd>(object))
      Value("aggregation", Text(*end, &IUMLAssociationEnd::get_aggregation));
    if (const auto vertex = As<IUMLPseudoState>(object)) {
      Value("kind", Text(*vertex, &IUMLPseudoState::get_kind));
      if (const auto element = As<IUMLModelElement>(object)) {
        // Shown beside the kind the object holds: a junction that was refused reads kind=initial
        // refusedKind=junction. An empty answer adds nothing.
        Value("refusedKind", platform::com::ToUtf8(palmund::pass1::RefusedPseudostateKind(*element)));
      }
    }
    if (const auto parameter = As<IUMLParameter>(object)) Value("kind", Text(*parameter, &IUMLParameter::get_kind));
    if (const auto general = As<IUMLGeneralizableElement>(object)) {
      LONG isAbstract = 0;
      static_cast<void>(general->get_isAbstract(&isAbstract));
      if (isAbstract != 0) Value("abstract", "true");
    }
    if (const auto expression = As<IUMLExpression>(object))
      Value("body", "'" + Text(*expression, &IUMLExpression::get_body) + "'");
    Multiplicity(object, &IUMLStructuralFeature::GetMultiplicity);
    Multiplicity(object, &IUMLAssociationEnd::GetMultiplicity);
    Expression("initial", object, &IUMLAttribute::GetInitialValue);
    Expression("body", object, &IUMLConstraint::GetBody);
    Expression("body", object, &IUMLMethod::GetBody);
    Expression("expression", object, &IUMLGuard::GetExpression);
    Expression("body", object, &IUMLExtensionPoint::GetBody);
    References("clients", object, &IUMLDependency::get_clients);
    References("suppliers", object, &IUMLDependency::get_suppliers);
    References("generalizations", object, &IUMLGeneralizableElement::get_generalizations);
    References("realizations", object, &IUMLOperation::get_realizations);
    References("outgoing", object, &IUMLStateVertex::get_outgoing);
    References("incoming", object, &IUMLStateVertex::get_incoming);
    References("deferred", object, &IUMLState::get_deferredEvents);
    References("constrained", object, &IUMLConstraint::get_constrainedElements);
  }

  void Heading(const char* name, int depth) { out_ << std::string(depth * 2, ' ') << name << ":\n"; }

  // The collection the owner gives and its size; none when empty or absent.
  template <class I, class C>
  static ComPtr<C> NonEmpty(IUnknown* object, HRESULT (I::*get)(C**), LONG& count) {
    const auto owner = As<I>(object);
    ComPtr<C> collection;
    count = 0;
    if (!owner || platform::com::FAILED(((*owner).*get)(collection.Out())) || !collection ||
        platform::com::FAILED(collection->Count(&count)) || count == 0) {
      return {};
    }
    return collection;
  }

  template <class I>
  void Collection(const char* name, IUnknown* object, HRESULT (I::*get)(IUMLObjectCollection**), int depth) {
    LONG count = 0;
    const ComPtr<IUMLObjectCollection> collection = NonEmpty(object, get, count);
    // The heading waits until the count is known not to be zero, so empty groups leave no line. An
    // item that could not be fetched stays null and Object skips it.
    if (!collection) return;
    Heading(name, depth);
    for (LONG index = 1; index <= count; ++index) {
      ComPtr<IUMLElement> item;
      static_cast<void>(collection->ElementItem(Variant(index), item.Out()));
      Object(item.Get(), depth + 1);
    }
  }

  // For held items that get one line each and no walk into groups: a tagged value as tag=value, a
  // literal as its name, other items as their type and value. The line break is written even for a
  // null item, so a missing item shows as a blank indented line.
  template <class I>
  void Simple(const char* name, IUnknown* object, HRESULT (I::*get)(IUMLSimpleCollection**), int depth) {
    LONG count = 0;
    const ComPtr<IUMLSimpleCollection> collection = NonEmpty(object, get, count);
    if (!collection) return;
    Heading(name, depth);
    for (LONG index = 1; index <= count; ++index) {
      ComPtr<IUMLElement> item;
      static_cast<void>(collection->Item(Variant(index), item.Out()));
      out_ << std::string((depth + 1) * 2, ' ');
      if (const auto tagged = As<IUMLTaggedValue>(item.Get())) {
        out_ << Text(*tagged, &IUMLTaggedValue::get_tag) << "=" << Text(*tagged, &IUMLTaggedValue::get_value);
      } else if (const auto literal = As<IUMLEnumerationLiteral>(item.Get())) {
        out_ << Text(*literal, &IUMLEnumerationLiteral::get_name);
      } else if (item) {
        out_ << Text(*item, &IUMLElement::get_TypeUML);
        Expression("value", item.Get(), &IUMLArgument::GetValue);
      }
      out_ << "\n";
    }
  }

  template <class I, class Held>
  void One(const char* name, IUnknown* object, HRESULT (I::*get)(Held**), int depth) {
    const auto owner = As<I>(object);
    ComPtr<Held> held;
    if (!owner || platform::com::FAILED(((*owner).*get)(held.Out())) || !held) return;
    Heading(name, depth);
    Object(held.Get(), depth + 1);
  }

  // The order is fixed here and not by the document: a state's internal transitions come before
  // its entry and exit even when they were read last. The heading parameters occurs twice because
  // two interfaces can hold them.
  void Groups(IUnknown* object, int depth) {
    Simple("taggedValues", object, &IUMLModelElement::get_taggedValues, depth);
    Collection("ownedElements", object, &IUMLNamespace::get_ownedElements, depth);
    Collection("features", object, &IUMLClassifier::get_features, depth);
    Collection("connections", object, &IUMLAssociation::get_connections, depth);
    Collection("qualifiers", object, &IUMLAssociationEnd::get_qualifiers, depth);
    Collection("parameters", object, &IUMLBehavioralFeature::get_parameters, depth);
    Collection("parameters", object, &IUMLSignal::get_parameters, depth);
    Collection("arguments", object, &IUMLBinding::get_arguments, depth);
    Collection("subDependencies", object, &IUMLDependency::get_subDependencies, depth);
    Simple("literals", object, &IUMLEnumeration::get_literals, depth);
    Collection("extensionPoints", object, &IUMLUseCase::get_extensionPoints, depth);
    Collection("interactions", object, &IUMLCollaboration::get_interactions, depth);
    Collection("messages", object, &IUMLInteraction::get_messages, depth);
    Collection("partitions", object, &IUMLActivityModel::get_ownedPartitions, depth);
    One("top", object, &IUMLStateMachine::get_top, depth);
    Collection("transitions", object, &IUMLStateMachine::get_transitions, depth);
    Collection("subStates", object, &IUMLCompositeState::get_subStates, depth);
    Collection("internalTransitions", object, &IUMLState::get_internalTransitions, depth);
    One("entry", object, &IUMLState::get_entryActionSequence, depth);
    One("exit", object, &IUMLState::get_exitActionSequence, depth);
    One("guard", object, &IUMLTransition::get_guard, depth);
    One("effect", object, &IUMLTransition::get_effect, depth);
    Collection("actions", object, &IUMLActionSequence::get_actions, depth);
    Simple("actualArguments", object, &IUMLAction::get_actualArguments, depth);
  }

  std::ostringstream out_;

 public:
  void Extensions(sarnec::_YelNamespace& space) {
    LONG count = 0;
    static_cast<void>(space.CountOwnedElements(&count));
    for (LONG index = 1; index <= count; ++index) {
      Variant at(index);
      ComPtr<sarnec::_YelModelElement> element;
      static_cast<void>(space.GetOwnedElement(&at, element.Out()));
      if (!element) continue;
      out_ << Text(*element, &sarnec::_YelModelElement::get_TypeUML) << " "
           << Text(*element, &sarnec::_YelModelElement::get_extId);
      // Written as it is, line breaks included, so a documentation of several lines runs on over
      // the following lines of the dump.
      Value("documentation", Text(*element, &sarnec::_YelModelElement::get_documentation));
      out_ << "\n";
      LONG diagrams = 0;
      static_cast<void>(element->CountOwneddiagrams(&diagrams));
      for (LONG d = 1; d <= diagrams; ++d) {
        Variant diagramAt(d);
        ComPtr<sarnec::_YelDiagram> diagram;
        static_cast<void>(element->GetOwnedDiagram(&diagramAt, diagram.Out()));
        if (diagram) Diagram(*diagram);
      }
    }
  }

 private:
  // The indents are fixed, two spaces for the diagram and four for a presentation, as extension
  // elements stand at the margin. The diagram's texts are written even when empty; geometry, style
  // and model appear only if the presentation has them, and a style with an empty body shows as
  // style=''.
  void Diagram(sarnec::_YelDiagram& diagram) {
    out_ << "  YelDiagram " << Text(diagram, &sarnec::_YelDiagram::get_extId) << " '"
         << Text(diagram, &sarnec::_YelDiagram::get_diagramName)
         << "' tool=" << Text(diagram, &sarnec::_YelDiagram::get_toolName)
         << " style=" << Text(diagram, &sarnec::_YelDiagram::get_style) << "\n";
    LONG count = 0;
    static_cast<void>(diagram.CountPresentations(&count));
    for (LONG index = 1; index <= count; ++index) {
      Variant at(index);
      ComPtr<IUMLPresentation> presentation;
      static_cast<void>(diagram.GetPresentation(&at, presentation.Out()));
      if (!presentation) continue;
      out_ << "    UMLPresentation " << Text(*presentation, &IUMLPresentation::get_xid);
      ComPtr<IUMLGeometry> geometry;
      if (platform::com::SUCCEEDED(presentation->GetGeometry(geometry.Out())) && geometry) {
        out_ << " geometry='" << Text(*geometry, &IUMLGeometry::get_body) << "'";
      }
      ComPtr<IUMLGraphicMarker> style;
      if (platform::com::SUCCEEDED(presentation->GetStyle(style.Out())) && style) {
        out_ << " style='" << Text(*style, &IUMLGraphicMarker::get_body) << "'";
      }
      ComPtr<IUMLModelElement> model;
      if (platform::com::SUCCEEDED(presentation->GetModel(model.Out())) && model) {
        out_ << " model=" << Text(*model, &IUMLModelElement::get_xid);
      }
      out_ << "\n";
    }
  }
};

}  // namespace

// Reads the shared import state as it stands, so it must run after the pass whose result is
// wanted. A missing model or namespace adds nothing; without both the text is empty.
std::string DumpFirstPass() {
  Dumper dumper;
  palmund::ImportState& state = palmund::State();
  if (state.umlModel) dumper.Object(state.umlModel.Get(), 0);
  if (state.yelNamespace) dumper.Extensions(*state.yelNamespace);
  return dumper.Result();
}

std::string DumpExtensionElements() {
  Dumper dumper;
  if (palmund::State().yelNamespace) dumper.Extensions(*palmund::State().yelNamespace);
  return dumper.Result();
}

}  // namespace palmund_test
