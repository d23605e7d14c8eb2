// The element writers of the XMI file as tables: features of a few forms, feature chains that
// begin with their superclass's chain, and one row per metaclass naming its element and chains.
#include "rose_common/error_reporting/description.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/output_files.hpp"
#include "rose_export/support/text_helpers.hpp"
#include "rose_export/support/uml_reads.hpp"
#include "rose_export/xmi/xmi_writer.hpp"

#include <platform/win/text.hpp>
#include <xmi/uml_tags.hpp>

#include <span>
#include <unordered_map>
#include <unordered_set>

namespace dovrett {
namespace {

using Object = com::IUnknown*;
using Indent = std::int16_t;
using namespace lissow;
using namespace xmi::uml_tags;

// Carries a string literal as a template argument, so that each feature form below is a plain
// function with its element name built in. The text is a public array because a class used this
// way must have public members throughout.
template <std::size_t N>
struct Tag {
  char16_t text[N]{};
  // Not explicit: a literal or array given for a Tag parameter is converted implicitly, which an
  // explicit constructor would refuse.
  constexpr Tag(const char16_t (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
  }
  // N counts the terminating zero, so it is cut off: u"Time" has N = 5 and gives a view of 4
  // characters.
  constexpr std::u16string_view view() const { return {text, N - 1}; }
};

Indent In(Indent indent) { return static_cast<Indent>(indent + 2); }

std::u16string_view Word(bool value) { return value ? u"true" : u"false"; }
void WriteValue(std::u16string_view element, std::u16string_view value, Indent indent) {
  WriteXmlLine(EmptyTag(element, u"xmi.value = '" + std::u16string(value) + u"'"), indent);
}

void ReportWriteError(std::u16string_view word, const std::exception& error) {
  ReportError(kUmlObjectWriteFailed, kExportTitle, std::u16string(word), error_reporting::DescriptionOf(error));
}

// How the steps of a chain meet a failure: passed on to the element writer, skipped, or
// reported as kUmlObjectWriteFailed with the chain's word. A reference-list entry that cannot be resolved
// is always written as the empty reference, and reported unless its chain skips failures.
enum class Steps { PassOn, Skip, Report };
// What RunChain sets for the chain it is running. The word is used for Steps::Report alone.
struct Policy {
  Steps steps = Steps::PassOn;
  std::u16string_view word;
};
// Thread-local state carries the policy, because a row's function takes just the object and the
// indent. RunChain sets it; EntryFailed, deep inside a reference list, reads it.
thread_local Policy tPolicy;
// The word of the innermost element being written, set by Write and used by EntryFailed when the
// running chain's policy is PassOn.
thread_local std::u16string_view tElementWord;
// The ids the model being written defines so far: two items under one key (warned of when their
// symbols were entered) share an id, and the second is left out, so that no id is defined twice.
thread_local std::unordered_set<std::u16string>* tDefinedIds = nullptr;

// Test and record in one: the first call for an id inserts it and returns false, the second finds
// it and returns true. Call it once per element. Without a set, as under WriteElement alone, or
// with an empty id, nothing counts as defined.
bool DefinedBefore(const std::u16string& id, std::u16string_view element) {
  if (!tDefinedIds || id.empty() || tDefinedIds->insert(id).second) return false;
  TraceLine(u"Element " + std::u16string(element) + u" with id " + id + u" is already written--left out");
  return true;
}

// Sets a variable for the current scope and puts the old value back on leaving, also when an
// exception passes through. Elements and chains nest, so each level needs its outer value again
// once the inner one is done.
template <class T>
class Scoped {
 public:
  Scoped(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  ~Scoped() { slot_ = saved_; }

 private:
  T& slot_;
  T saved_;
};

// Keeps a failed entry from ending its list. Under Steps::PassOn it does not rethrow either: the
// failure is reported under the element's word, and the caller goes on with an empty reference.
void EntryFailed(const std::exception& error) {
  if (tPolicy.steps == Steps::Skip) return;
  ReportWriteError(tPolicy.steps == Steps::Report ? tPolicy.word : tElementWord, error);
}

// Declared ahead because the composition forms write child elements through the element table,
// which itself is built from chains of those forms.
void WriteWith(std::u16string_view metaclass, Object object, Indent indent);

// --- Feature forms -------------------------------------------------------------------------

template <Tag E, auto Member>
void BoolValue(Object object, Indent indent) {
  // Compared with 0 so that any nonzero value counts as true, such as COM's VARIANT_TRUE, which is
  // -1.
  WriteValue(E.view(), Word(Read<Member>(object) != 0), indent);
}

template <Tag E, auto Member>
void Value(Object object, Indent indent) {
  WriteValue(E.view(), Read<Member>(object), indent);
}

template <Tag E, auto Member>
void Text(Object object, Indent indent) {
  WriteTextElement(E.view(), Read<Member>(object), indent);
}

template <Tag E, auto Member>
void BlockText(Object object, Indent indent) {
  // Read and escaped before the element is opened, so a failing read leaves no half-written
  // element behind.
  const std::u16string text = XmlEscape(Read<Member>(object));
  WriteElementLines(E.view(), indent, [&] { WriteXmlLine(text, In(indent)); });
}

template <Tag E, auto Member>
void Multiplicity(Object object, Indent indent) {
  const auto multiplicity = Read<Member>(object);
  WriteXmlLine(StartTag(E.view()) + MultiplicityText(multiplicity.Get()) + EndTag(E.view()), indent);
}

template <Tag E, auto Member, Tag Kind>
void Expression(Object object, Indent indent) {
  // Here the read takes place inside the opened element. The smart pointer returned by Read is a
  // temporary that lives until WriteExpression has returned, which keeps the raw pointer valid.
  WriteElementLines(E.view(), indent, [&] { WriteExpression(Read<Member>(object).Get(), Kind.view(), In(indent)); });
}

// Takes no value from the object; the unnamed parameter is there so that the function fits
// Row::write.
template <Tag E, Tag V>
void FixedValue(Object, Indent indent) {
  WriteValue(E.view(), V.view(), indent);
}

void ReferenceEntries(lissow::IUMLReferenceCollection* collection, LONG count, Indent indent) {
  for (LONG n = 1; n <= count; ++n) {
    com::ComPtr<lissow::IUMLModelElement> target;
    // The try holds just the lookup. On failure target stays null, and the WriteReference call
    // after it keeps the entry's place in the list; a failure of the writing itself passes on.
    try {
      target = Referenced(collection, n);
    } catch (const std::exception& error) {
      EntryFailed(error);
    }
    WriteReference(target.Get(), indent);
  }
}

template <Tag E, auto Member>
void ReferenceList(Object object, Indent indent) {
  const auto collection = Read<Member>(object);
  const LONG count = Count(collection.Get());
  if (count < 1) return;
  WriteElementLines(E.view(), indent, [&] { ReferenceEntries(collection.Get(), count, In(indent)); });
}

template <Tag E, auto Member>
void OptionalReference(Object object, Indent indent) {
  const auto target = Read<Member>(object);
  // No target means no element, unlike Reference below, which then writes an empty reference.
  if (!target) return;
  WriteElementLines(E.view(), indent, [&] { WriteReference(target.Get(), In(indent)); });
}

// Written also for no target (the empty reference).
template <Tag E, auto Member>
void Reference(Object object, Indent indent) {
  WriteElementLines(E.view(), indent, [&] { WriteReference(Read<Member>(object).Get(), In(indent)); });
}

// A type that is none or cannot be resolved gives a trace line and a comment.
template <Tag E, auto Member, Tag Trace>
void TypeReference(Object object, Indent indent) {
  WriteElementLines(E.view(), indent, [&] {
    com::ComPtr<lissow::IUMLModelElement> type;
    // A failed read and a null type end the same way, with type null, so both reach the comment
    // below.
    Guarded(kSkipFailures, [&] { type = Read<Member>(object); });
    if (type) {
      WriteReference(type.Get(), In(indent));
      return;
    }
    std::u16string name;
    Guarded(kSkipFailures, [&] { name = NameOf(object); });
    TraceLine(std::u16string(Trace.view()) + name);
    WriteXmlLine(u"<!-- No type specified -->", In(indent));
  });
}

// The returned pointer is borrowed from keep, which the caller must hold until the member has been
// written. The overloads choose Owned or Simple by the collection's type. The composition forms
// call their template parameter Member_ so that it does not hide these functions.
com::IUnknown* Member(const com::ComPtr<lissow::IUMLObjectCollection>& collection, LONG index,
                      com::ComPtr<com::IUnknown>& keep) {
  keep = Owned(collection.Get(), index);
  return keep.Get();
}
com::IUnknown* Member(const com::ComPtr<IUMLSimpleCollection>& collection, LONG index,
                      com::ComPtr<com::IUnknown>& keep) {
  keep = Simple(collection.Get(), index);
  return keep.Get();
}

// Each member goes through the element row named by Writer, whatever its own type. A failure that
// this row passes on ends the list: a Binding argument (Parameter) does so, while a Message
// reports its failures itself and the next one follows.
template <Tag E, auto Member_, Tag Writer>
void CompositionList(Object object, Indent indent) {
  const auto collection = Read<Member_>(object);
  const LONG count = Count(collection.Get());
  if (count < 1) return;
  WriteElementLines(E.view(), indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      com::ComPtr<com::IUnknown> keep;
      WriteWith(Writer.view(), Member(collection, n, keep), In(indent));
    }
  });
}

template <Tag E, auto Member_, Tag Writer>
void OptionalComposition(Object object, Indent indent) {
  const auto owned = Read<Member_>(object);
  if (!owned) return;
  WriteElementLines(E.view(), indent, [&] { WriteWith(Writer.view(), owned.Get(), In(indent)); });
}

// --- Feature chains ----------------------------------------------------------------------

enum class When { Always, TypeIs, Answers };
// One feature and the condition for writing it. TypeIs compares the object's TypeUML name for
// equality, Answers asks the object through IsUMLType; type is read for these two alone.
struct Row {
  void (*write)(Object, Indent);
  When when = When::Always;
  std::u16string_view type = {};
};
// Features of one metaclass level. Rows are written in table order, after everything from parent.
// steps and word hold for this chain's rows, not for those of the parent, which bring their own.
struct Chain {
  const Chain* parent;
  std::span<const Row> rows;
  Steps steps = Steps::PassOn;
  std::u16string_view word = {};
};

// Asks the object itself in two of the cases, so RunChain calls it inside the same try as the
// write.
bool Holds(const Row& row, Object object) {
  switch (row.when) {
    case When::Always:
      return true;
    case When::TypeIs:
      return TypeUMLOf(object) == row.type;
    case When::Answers:
      return IsUMLType(object, row.type);
  }
  return false;
}

// Writes from the root of the chain downwards. For kClassAttributes the recursion reaches
// kModelElementAttributes first, so the file gets name and visibility, then isRoot, isLeaf and
// isAbstract, then isActive.
void RunChain(const Chain* chain, Object object, Indent indent) {
  if (chain == nullptr) return;
  // Runs before the policy below is set, as the parent sets its own. If a row of the parent passes
  // a failure on, this chain's rows are not written.
  RunChain(chain->parent, object, indent);
  Scoped<Policy> policy(tPolicy, {chain->steps, chain->word});
  for (const Row& row : chain->rows) {
    // No try here: the first failing row leaves the whole run of the chain, and Write decides what
    // happens next.
    if (chain->steps == Steps::PassOn) {
      if (Holds(row, object)) row.write(object, indent);
      continue;
    }
    // A failing row costs just itself; the loop goes on with the next row.
    try {
      if (Holds(row, object)) row.write(object, indent);
    } catch (const std::exception& error) {
      if (chain->steps == Steps::Report) ReportWriteError(chain->word, error);
    }
  }
}

// ModelElement.

// Names that the model builder makes from symbol keys carry brace spans; only those lose them.
bool NamedBySymbolKey(Object object) {
  // Matched by the exact TypeUML name, so for example a UMLAssociationClass or a
  // UMLAssociationRole keeps any braces in its name.
  static const std::unordered_set<std::u16string_view> types = {u"UMLAssociation",    u"UMLAssociationEnd",
                                                                u"UMLGeneralization", u"UMLDependency",
                                                                u"UMLBinding",        u"UMLObjectFlowState"};
  return types.contains(TypeUMLOf(object));
}

void NameLine(Object object, Indent indent) {
  std::u16string name = NameOf(object);
  if (NamedBySymbolKey(object)) name = StripBraces(name);
  WriteTextElement(core::ModelElement_name, name, indent);
}

void ExtensionLink(Object object, Indent indent) {
  const std::u16string extension = Read<&lissow::IUMLModelElement::get_extensionId>(object);
  if (extension.empty()) return;
  // The extender is the exporter kept in data, which WriteXmiDocument also gives to
  // OutputExtensions, so the link and the extension block name the same one.
  WriteXmlLine(StartTag(frame::XMI_extension, u"xmi.extender = '" + Data().exporter + u"'"), indent);
  WriteXmlLine(EmptyTag(frame::XMI_reference, u"xmi.idref = '" + extension + u"'"), In(indent));
  WriteXmlLine(EndTag(frame::XMI_extension), indent);
}

// An unresolvable namespace is taken to be the export's model.
void NamespaceReference(Object object, Indent indent) {
  com::ComPtr<lissow::IUMLModelElement> space;
  try {
    space = Read<&lissow::IUMLModelElement::GetNamespace>(object);
  } catch (const std::exception&) {
    // Just a failed read leads here. A namespace that is read as null is left null, and then no
    // element is written.
    space = Data().umlModel.As<lissow::IUMLModelElement>();
  }
  if (!space) return;
  WriteElementLines(core::ModelElement_namespace, indent, [&] { WriteReference(space.Get(), In(indent)); });
}

void Implementations(Object object, Indent indent) {
  // Catches its own failures, so they end in a trace line and are not reported through the chain's
  // Steps::Report. One entry that cannot be resolved ends the list, unlike in ReferenceEntries.
  try {
    const auto collection = Read<&lissow::IUMLModelElement::get_implementations>(object);
    const LONG count = Count(collection.Get());
    if (count < 1) return;
    WriteElementLines(core::ModelElement_implementation, indent, [&] {
      for (LONG n = 1; n <= count; ++n) WriteReference(Referenced(collection.Get(), n).Get(), In(indent));
    });
  } catch (const std::exception&) {
    TraceLine(u"****ERROR: Failed trying to do an implementation");
  }
}

// Tag and value are written as a pair per TaggedValue. With indent 6 the list element stands at 6,
// each TaggedValue at 8, and its tag and value at 10.
void TaggedValues(Object object, Indent indent) {
  const auto values = Read<&lissow::IUMLModelElement::get_taggedValues>(object);
  const LONG count = Count(values.Get());
  if (count < 1) return;
  WriteElementLines(core::ModelElement_taggedValue, indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      const auto value = Simple(values.Get(), n);
      WriteElementLines(extension_mechanisms::TaggedValue, In(indent), [&] {
        const Indent inner = In(In(indent));
        WriteTextElement(extension_mechanisms::TaggedValue_tag, Read<&IUMLTaggedValue::get_tag>(value.Get()), inner);
        WriteTextElement(extension_mechanisms::TaggedValue_value, Read<&IUMLTaggedValue::get_value>(value.Get()),
                         inner);
      });
    }
  });
}

// Dispatchers: a member that fails is left and the next one written.
template <class Fetch, class Handle>
void Dispatch(std::u16string_view element, Indent indent, Fetch&& fetch, Handle&& dispatch) {
  // Stays 0 when the collection cannot be read, which then counts as empty and writes nothing.
  LONG count = 0;
  Guarded(kSkipFailures, [&] { count = Count(fetch().Get()); });
  if (count < 1) return;
  WriteElementLines(element, indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      // The collection is fetched again for each member, inside the guard, so that a failing fetch
      // costs one member. member holds its reference until dispatch has returned.
      Guarded(kSkipFailures, [&] {
        const auto member = Owned(fetch().Get(), n);
        dispatch(member.Get(), In(indent));
      });
    }
  });
}

// Maps an owned member's TypeUML to the element row that writes it. Each value must be the
// metaclass of a row in kElements: otherwise WriteWith throws, and Dispatch leaves the member out.
// A type added to the model needs an entry here to be written as an owned element.
const std::unordered_map<std::u16string_view, std::u16string_view>& OwnedElementWriters() {
  static const std::unordered_map<std::u16string_view, std::u16string_view> writers = [] {
    std::unordered_map<std::u16string_view, std::u16string_view> result;
    for (std::u16string_view type : {u"UMLPackage",          u"UMLModel",
                                     u"UMLSubsystem",        u"UMLClass",
                                     u"UMLInterface",        u"UMLComponent",
                                     u"UMLUseCase",          u"UMLActor",
                                     u"UMLAssociation",      u"UMLAssociationClass",
                                     u"UMLGeneralization",   u"UMLStereotype",
                                     u"UMLDependency",       u"UMLConstraint",
                                     u"UMLDataType",         u"UMLEnumeration",
                                     u"UMLCollaboration",    u"UMLClassifierRole",
                                     u"UMLAssociationRole",  u"UMLStateMachine",
                                     u"UMLActivityModel",    u"UMLSignal",
                                     u"UMLException",        u"UMLReception",
                                     u"UMLParameter",        u"UMLBinding",
                                     u"UMLComment",          u"UMLNode",
                                     u"UMLClassifierInState"}) {
      // Cuts the prefix UML, so UMLClass is written by the row Class. The views point into string
      // literals and stay valid for the whole run.
      result.emplace(type, type.substr(3));
    }
    // From here on several types share one row; ElementName later takes the element name from the
    // object's own type, so a UMLCallAction still appears as CallAction after the prefix.
    for (std::u16string_view type : {u"UMLCallAction", u"UMLUninterpretedAction"}) result.emplace(type, u"Action");
    for (std::u16string_view type :
         {u"UMLStateVertex", u"UMLPseudoState", u"UMLState", u"UMLCompositeState", u"UMLSimpleState",
          u"UMLSubmachineState", u"UMLActivityState", u"UMLActionState", u"UMLObjectFlowState"}) {
      // State kinds meet in one row, whose conditional features tell them apart: UMLPseudoState
      // gets a kind line, UMLCompositeState an isConcurrent line.
      result.emplace(type, u"StateVertex");
    }
    for (std::u16string_view type :
         {u"UMLEvent", u"UMLSignalEvent", u"UMLCallEvent", u"UMLTimeEvent", u"UMLChangeEvent"}) {
      result.emplace(type, u"Event");
    }
    return result;
  }();
  return writers;
}

void OwnedElements(Object object, Indent indent) {
  Dispatch(
      core::Namespace_ownedElement, indent, [&] { return Read<&IUMLNamespace::get_ownedElements>(object); },
      [](Object member, Indent inner) {
        const std::u16string type = TypeUMLOf(member);
        const auto& writers = OwnedElementWriters();
        if (const auto found = writers.find(type); found != writers.end()) {
          WriteWith(found->second, member, inner);
          return;
        }
        // An unlisted type is left out of the model but noted twice, in the file as a comment at
        // column 0 and in the trace.
        const std::u16string comment = u"<!-- Unknown ownedElement: " + type + u" -->";
        WriteXmlLine(comment, 0);
        TraceLine(comment);
      });
}

void ClassifierFeatures(Object object, Indent indent) {
  Dispatch(
      core::Classifier_feature, indent, [&] { return Read<&IUMLClassifier::get_features>(object); },
      [](Object member, Indent inner) {
        const std::u16string type = TypeUMLOf(member);
        if (type == u"UMLAttribute" || type == u"UMLOperation" || type == u"UMLMethod") {
          // The view is cut from type, which lives through the call. UMLMethod gives Method, a row
          // of kElements as Attribute and Operation are.
          WriteWith(std::u16string_view(type).substr(3), member, inner);
        } else {
          WriteXmlLine(u"<!-- Unknown Classifier feature: " + type + u" -->", inner);
        }
      });
}

void BehavioralParameters(Object object, Indent indent) {
  Dispatch(
      core::BehavioralFeature_parameter, indent, [&] { return Read<&IUMLBehavioralFeature::get_parameters>(object); },
      [](Object member, Indent inner) { WriteWith(u"Parameter", member, inner); });
}

// Ends of both kinds go to one row; ElementName makes an end of an association role an
// AssociationEndRole.
void AssociationConnections(Object object, Indent indent) {
  Dispatch(
      core::Association_connection, indent, [&] { return Read<&IUMLAssociation::get_connections>(object); },
      [](Object member, Indent inner) { WriteWith(u"AssociationEnd", member, inner); });
}

void AssociationEndQualifiers(Object object, Indent indent) {
  Dispatch(
      core::AssociationEnd_qualifier, indent, [&] { return Read<&IUMLAssociationEnd::get_qualifiers>(object); },
      [](Object member, Indent inner) {
        const std::u16string type = TypeUMLOf(member);
        // Attributes are the single kind of qualifier written; another type leaves a comment in
        // its place.
        if (type == u"UMLAttribute") {
          WriteWith(u"Attribute", member, inner);
        } else {
          WriteXmlLine(u"<!-- Unknown AssociationEnd qualifier: " + type + u" -->", inner);
        }
      });
}

// Features of single metaclasses that fit no form.

void ExtensionPoints(Object object, Indent indent) {
  // The element is written even for a use case without extension points. The bodies are joined
  // into one line, a comma before each but the first, as in a,b,c, and written once all have been
  // read, so a failing point leaves no partial line.
  WriteElementLines(use_cases::UseCase_extensionPoint, indent, [&] {
    const auto points = Read<&IUMLUseCase::get_extensionPoints>(object);
    const LONG count = Count(points.Get());
    if (count < 1) return;
    std::u16string line;
    for (LONG n = 1; n <= count; ++n) {
      const auto location = Read<&IUMLExtensionPoint::GetBody>(Owned(points.Get(), n).Get());
      if (n > 1) line += u',';
      line += XmlEscape(Read<&IUMLExpression::get_body>(location.Get()));
    }
    WriteXmlLine(line, In(indent));
  });
}

void EnumerationLiterals(Object object, Indent indent) {
  const auto literals = Read<&IUMLEnumeration::get_literals>(object);
  const LONG count = Count(literals.Get());
  if (count < 1) return;
  WriteElementLines(data_types::Enumeration_literal, indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      const auto literal = Simple(literals.Get(), n);
      WriteElementLines(data_types::EnumerationLiteral, In(indent), [&] {
        // The name's text sits on a line of its own: with indent 6 the literal is at 8, its name
        // element at 10 and the text at 12.
        WriteElementLines(data_types::EnumerationLiteral_name, In(In(indent)), [&] {
          WriteXmlLine(XmlEscape(Read<&IUMLEnumerationLiteral::get_name>(literal.Get())), In(In(In(indent))));
        });
      });
    }
  });
}

// Writes an icon with an empty geometry body for each stereotype and reads nothing from the
// object.
void StereotypeIcon(Object, Indent indent) {
  WriteElementLines(extension_mechanisms::Stereotype_icon, indent, [&] {
    WriteElementLines(data_types::Geometry, In(indent), [&] {
      WriteXmlLine(StartTag(data_types::Geometry_body), In(In(indent)));
      WriteXmlLine(EndTag(data_types::Geometry_body), In(In(indent)));
    });
  });
}

void ExtendedElements(Object object, Indent indent) {
  const auto elements = Read<&IUMLStereotype::get_extendedElements>(object);
  const LONG count = Count(elements.Get());
  if (count < 1) return;
  WriteElementLines(extension_mechanisms::Stereotype_extendedElement, indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      com::ComPtr<lissow::IUMLModelElement> element;
      // Unlike in ReferenceEntries, an element that cannot be resolved is left out, not written as
      // an empty reference. The trace line ends in position and count, for example 2/5.
      Guarded(kSkipFailures, [&] { element = Referenced(elements.Get(), n); });
      if (element) {
        WriteReference(element.Get(), In(indent));
        continue;
      }
      std::u16string name;
      Guarded(kSkipFailures, [&] { name = NameOf(object); });
      TraceLine(u"**** Bad Extended Element Link for stereotype: " + name + platform::win::Str(n) + u"/" +
                platform::win::Str(count));
    }
  });
}

// The element is opened before the target is read and stays, without a reference in it, when there
// is none. Reference would write an empty reference here, OptionalReference nothing.
void CreateInstantiation(Object object, Indent indent) {
  WriteElementLines(common_behavior::CreateAction_instantiation, indent, [&] {
    const auto target = Read<&IUMLCreateAction::GetInstantiation>(object);
    if (target) WriteReference(target.Get(), In(indent));
  });
}

// Attributes chains.
constexpr Row kModelElementAttributesRows[] = {
    {NameLine},
    {Value<core::ModelElement_visibility, &lissow::IUMLModelElement::get_elementVisibility>},
};
// The root of the attribute chains; kArgumentAttributes alone does without it. Steps stays PassOn,
// so a name that cannot be read ends the attributes of the element.
constexpr Chain kModelElementAttributes{nullptr, kModelElementAttributesRows};

constexpr Row kGeneralizableElementAttributesRows[] = {
    {BoolValue<core::GeneralizableElement_isRoot, &IUMLGeneralizableElement::get_isRoot>},
    {BoolValue<core::GeneralizableElement_isLeaf, &IUMLGeneralizableElement::get_isLeaf>},
    {BoolValue<core::GeneralizableElement_isAbstract, &IUMLGeneralizableElement::get_isAbstract>},
};
constexpr Chain kGeneralizableElementAttributes{&kModelElementAttributes, kGeneralizableElementAttributesRows};

constexpr Row kClassAttributesRows[] = {{BoolValue<core::Class_isActive, &IUMLClass::get_isActive>}};
constexpr Chain kClassAttributes{&kGeneralizableElementAttributes, kClassAttributesRows};

constexpr Row kSubsystemAttributesRows[] = {
    {BoolValue<model_management::Subsystem_isInstantiable, &IUMLSubsystem::get_isInstantiable>}};
constexpr Chain kSubsystemAttributes{&kGeneralizableElementAttributes, kSubsystemAttributesRows};

constexpr Row kUseCaseAttributesRows[] = {{ExtensionPoints}};
constexpr Chain kUseCaseAttributes{&kGeneralizableElementAttributes, kUseCaseAttributesRows};

constexpr Row kFeatureAttributesRows[] = {{Value<core::Feature_ownerScope, &IUMLFeature::get_ownerScope>}};
// A side branch: features take name and visibility from ModelElement, then the owner scope, and
// have none of the isRoot, isLeaf and isAbstract lines.
constexpr Chain kFeatureAttributes{&kModelElementAttributes, kFeatureAttributesRows};

constexpr Row kAttributeAttributesRows[] = {
    {Multiplicity<core::StructuralFeature_multiplicity, &IUMLAttribute::GetMultiplicity>},
    {Value<core::StructuralFeature_changeable, &IUMLAttribute::get_changeable>},
    {FixedValue<core::StructuralFeature_targetScope, u"instance">},
    {Expression<core::Attribute_initialValue, &IUMLAttribute::GetInitialValue, u"">},
};
// Gives name, visibility, ownerScope, multiplicity, changeable, targetScope and initialValue in
// this order. The target scope is a FixedValue: it says instance whatever the attribute holds.
constexpr Chain kAttributeAttributes{&kFeatureAttributes, kAttributeAttributesRows};

constexpr Row kBehavioralFeatureAttributesRows[] = {
    {BoolValue<core::BehavioralFeature_isQuery, &IUMLBehavioralFeature::get_isQuery>}};
constexpr Chain kBehavioralFeatureAttributes{&kFeatureAttributes, kBehavioralFeatureAttributesRows};

constexpr Row kOperationAttributesRows[] = {
    {Text<core::Operation_specification, &IUMLOperation::get_specification>},
    {BoolValue<core::Operation_isPolymorphic, &IUMLOperation::get_isPolymorphic>},
    {Value<core::Operation_concurrency, &IUMLOperation::get_concurrency>},
};
// Four levels deep: name and visibility, ownerScope, isQuery, and then the operation's own three
// lines.
constexpr Chain kOperationAttributes{&kBehavioralFeatureAttributes, kOperationAttributesRows};

constexpr Row kMethodAttributesRows[] = {{Expression<core::Method_body, &IUMLMethod::GetBody, u"Procedure">}};
constexpr Chain kMethodAttributes{&kBehavioralFeatureAttributes, kMethodAttributesRows};

constexpr Row kParameterAttributesRows[] = {
    {Expression<core::Parameter_defaultValue, &IUMLParameter::GetDefaultValue, u"">},
    {Value<core::Parameter_kind, &IUMLParameter::get_kind>},
};
constexpr Chain kParameterAttributes{&kModelElementAttributes, kParameterAttributesRows};

constexpr Row kAssociationEndAttributesRows[] = {
    {BoolValue<core::AssociationEnd_isNavigable, &IUMLAssociationEnd::get_isNavigable>},
    {BoolValue<core::AssociationEnd_isOrdered, &IUMLAssociationEnd::get_isOrdered>},
    {Value<core::AssociationEnd_aggregation, &IUMLAssociationEnd::get_aggregation>},
    {Multiplicity<core::AssociationEnd_multiplicity, &IUMLAssociationEnd::GetMultiplicity>},
    {Value<core::AssociationEnd_changeable, &IUMLAssociationEnd::get_changeable>},
    {Value<core::AssociationEnd_targetScope, &IUMLAssociationEnd::get_targetScope>},
};
// The ends of an association role use this chain as well; what sets them apart is the element name
// and the base reference.
constexpr Chain kAssociationEndAttributes{&kModelElementAttributes, kAssociationEndAttributesRows};

constexpr Row kGeneralizationAttributesRows[] = {
    {Text<core::Generalization_discriminator, &IUMLGeneralization::get_discriminator>}};
constexpr Chain kGeneralizationAttributes{&kModelElementAttributes, kGeneralizationAttributesRows};

constexpr Row kStereotypeAttributesRows[] = {
    {StereotypeIcon},
    {Text<extension_mechanisms::Stereotype_baseClass, &IUMLStereotype::get_baseClass>},
};
constexpr Chain kStereotypeAttributes{&kGeneralizableElementAttributes, kStereotypeAttributesRows};

constexpr Row kDependencyAttributesRows[] = {{Text<core::Dependency_description, &IUMLDependency::get_description>}};
constexpr Chain kDependencyAttributes{&kModelElementAttributes, kDependencyAttributesRows};

constexpr Row kConstraintAttributesRows[] = {{Expression<core::Constraint_body, &IUMLConstraint::GetBody, u"Boolean">}};
constexpr Chain kConstraintAttributes{&kModelElementAttributes, kConstraintAttributesRows};

constexpr Row kClassifierRoleAttributesRows[] = {
    {Multiplicity<collaborations::ClassifierRole_multiplicity, &IUMLClassifierRole::GetMultiplicity>}};
constexpr Chain kClassifierRoleAttributes{&kGeneralizableElementAttributes, kClassifierRoleAttributesRows};

constexpr Row kAssociationRoleAttributesRows[] = {
    {Multiplicity<collaborations::AssociationRole_multiplicity, &IUMLAssociationRole::GetMultiplicity>}};
constexpr Chain kAssociationRoleAttributes{&kGeneralizableElementAttributes, kAssociationRoleAttributesRows};

constexpr Row kActionAttributesRows[] = {
    {Expression<common_behavior::Action_recurrence, &IUMLAction::GetRecurrence, u"">},
    {Expression<common_behavior::Action_target, &IUMLAction::GetTarget, u"ObjectSet">},
    {BoolValue<common_behavior::Action_isAsynchronous, &IUMLAction::get_isAsynchronous>},
    {BlockText<common_behavior::Action_script, &IUMLAction::get_script>},
    {Value<common_behavior::CallAction_mode, &IUMLCallAction::get_mode>, When::TypeIs, u"UMLCallAction"},
    {BlockText<common_behavior::UninterpretedAction_body, &IUMLUninterpretedAction::get_body>, When::TypeIs,
     u"UMLUninterpretedAction"},
};
// Serves every kind of action. The call mode and the uninterpreted body are read through
// interfaces of one kind each, so their rows are limited by TypeIs to objects of just that type.
constexpr Chain kActionAttributes{&kModelElementAttributes, kActionAttributesRows};

constexpr Row kArgumentAttributesRows[] = {{Expression<common_behavior::Argument_value, &IUMLArgument::GetValue, u"">}};
// No parent: an argument is written without name and visibility, as its value alone.
constexpr Chain kArgumentAttributes{nullptr, kArgumentAttributesRows};

constexpr Row kStateVertexAttributesRows[] = {
    {Value<state_machines::PseudoState_kind, &IUMLPseudoState::get_kind>, When::TypeIs, u"UMLPseudoState"},
    {BoolValue<state_machines::CompositeState_isConcurrent, &IUMLCompositeState::get_isConcurrent>, When::TypeIs,
     u"UMLCompositeState"},
};
// isConcurrent asks for the exact type UMLCompositeState, whereas the substates in
// kStateVertexCompositions use Answers. An object whose TypeUML is UMLSubmachineState therefore
// gets no isConcurrent line.
constexpr Chain kStateVertexAttributes{&kModelElementAttributes, kStateVertexAttributesRows};

constexpr Row kGuardAttributesRows[] = {
    {Expression<state_machines::Guard_expression, &IUMLGuard::GetExpression, u"Boolean">}};
constexpr Chain kGuardAttributes{&kModelElementAttributes, kGuardAttributesRows};

constexpr Row kEventAttributesRows[] = {
    {Expression<state_machines::TimeEvent_duration, &IUMLTimeEvent::GetDuration, u"Time">, When::Answers,
     u"UMLTimeEvent"},
    {Expression<state_machines::ChangeEvent_changeExpression, &IUMLChangeEvent::GetChangeExpression, u"Boolean">,
     When::Answers, u"UMLChangeEvent"},
};
// Holds no row for signal and call events; their targets follow in kEventReferences.
constexpr Chain kEventAttributes{&kModelElementAttributes, kEventAttributesRows};

constexpr Row kReceptionAttributesRows[] = {
    {BoolValue<common_behavior::Reception_isPolymorphic, &IUMLReception::get_isPolymorphic>},
    {BlockText<common_behavior::Reception_specification, &IUMLReception::get_specification>},
};
// Receptions are treated as behavioral features, so ownerScope and isQuery come before the two
// lines of their own.
constexpr Chain kReceptionAttributes{&kBehavioralFeatureAttributes, kReceptionAttributesRows};

// References chains.
constexpr Row kModelElementReferencesRows[] = {
    {ExtensionLink},
    {ReferenceList<core::ModelElement_constraint, &lissow::IUMLModelElement::get_constraints>},
    {ReferenceList<core::ModelElement_requirement, &lissow::IUMLModelElement::get_requirements>},
    {ReferenceList<core::ModelElement_provision, &lissow::IUMLModelElement::get_provisions>},
    {ReferenceList<core::ModelElement_stereotype, &lissow::IUMLModelElement::get_stereotypes>},
    {OptionalReference<core::ModelElement_template, &lissow::IUMLModelElement::GetTemplate>},
    {ReferenceList<core::ModelElement_templateParameter, &lissow::IUMLModelElement::get_templateParameters>},
    {NamespaceReference},
    {Implementations},
};
// All reference chains begin here. With Steps::Report, a failing constraint list, for example, is
// reported as Associations of ModelElement and the stereotype list still follows. Derived chains
// that keep PassOn do not weaken this, because each chain runs under its own policy.
constexpr Chain kModelElementReferences{nullptr, kModelElementReferencesRows, Steps::Report,
                                        u"Associations of ModelElement"};

constexpr Row kGeneralizableElementReferencesRows[] = {
    {ReferenceList<core::GeneralizableElement_generalization, &IUMLGeneralizableElement::get_generalizations>},
    {ReferenceList<core::GeneralizableElement_specialization, &IUMLGeneralizableElement::get_specializations>},
};
// PassOn concerns the collections as such. A single generalization that cannot be resolved is
// handled in EntryFailed and does not end the chain.
constexpr Chain kGeneralizableElementReferences{&kModelElementReferences, kGeneralizableElementReferencesRows};

constexpr Row kClassifierReferencesRows[] = {
    {ReferenceList<core::Classifier_specification, &IUMLClassifier::get_specifications>},
    {ReferenceList<core::Classifier_associationEnd, &IUMLClassifier::get_associationEnds>},
    {ReferenceList<core::Classifier_realization, &IUMLClassifier::get_realizations>},
};
constexpr Chain kClassifierReferences{&kGeneralizableElementReferences, kClassifierReferencesRows};

constexpr Row kClassifierInStateReferencesRows[] = {
    {OptionalReference<state_machines::ClassifierInState_inState, &IUMLClassifierInState::GetInState>},
    {OptionalReference<state_machines::ClassifierInState_type, &IUMLClassifierInState::GetType>},
};
constexpr Chain kClassifierInStateReferences{&kClassifierReferences, kClassifierInStateReferencesRows};

constexpr Row kComponentReferencesRows[] = {
    {ReferenceList<auxiliary_elements::Component_implements, &IUMLComponent::get_modelElements>}};
constexpr Chain kComponentReferences{&kClassifierReferences, kComponentReferencesRows};

constexpr Row kNodeReferencesRows[] = {{ReferenceList<auxiliary_elements::Node_component, &IUMLNode::get_components>}};
constexpr Chain kNodeReferences{&kClassifierReferences, kNodeReferencesRows};

constexpr Row kAttributeReferencesRows[] = {
    {TypeReference<core::StructuralFeature_type, &IUMLAttribute::GetType, u"Unable to find type for Attribute: ">}};
// Steps::Skip drops what TypeReference does not catch itself. The inherited ModelElement rows
// still report their failures.
constexpr Chain kAttributeReferences{&kModelElementReferences, kAttributeReferencesRows, Steps::Skip};

constexpr Row kOperationReferencesRows[] = {
    {ReferenceList<core::Operation_realization, &IUMLOperation::get_realizations>},
    {ReferenceList<core::BehavioralFeature_raisedException, &IUMLOperation::get_raisedExceptions>},
};
// An unresolved realization or exception is reported under the word Operation, the row's
// metaclass, since this chain has no word of its own.
constexpr Chain kOperationReferences{&kModelElementReferences, kOperationReferencesRows};

constexpr Row kMethodReferencesRows[] = {
    {OptionalReference<core::Method_specification, &IUMLMethod::GetSpecification>}};
constexpr Chain kMethodReferences{&kModelElementReferences, kMethodReferencesRows};

constexpr Row kParameterReferencesRows[] = {
    {TypeReference<core::Parameter_type, &IUMLParameter::GetType, u"Unable to find type for Parameter: ">}};
constexpr Chain kParameterReferences{&kModelElementReferences, kParameterReferencesRows, Steps::Skip};

constexpr Row kAssociationEndReferencesRows[] = {
    {TypeReference<core::AssociationEnd_type, &IUMLAssociationEnd::GetType2,
                   u"Unable to find type for AssociationEnd: ">},
    {ReferenceList<core::AssociationEnd_specification, &IUMLAssociationEnd::get_specifications>},
    {Reference<collaborations::AssociationEndRole_base, &IUMLAssociationEndRole::GetBase>, When::Answers,
     u"UMLAssociationEndRole"},
};
// Under Skip an entry of the specification list that cannot be resolved becomes an empty reference
// without a report. The base row is for association end roles, and as a Reference it is written
// even when no base is set.
constexpr Chain kAssociationEndReferences{&kModelElementReferences, kAssociationEndReferencesRows, Steps::Skip};

constexpr Row kGeneralizationReferencesRows[] = {
    {Reference<core::Generalization_subtype, &IUMLGeneralization::GetSubtype>},
    {Reference<core::Generalization_supertype, &IUMLGeneralization::GetSupertype>},
};
// Both ends use Reference, so a missing one appears as an empty reference and not as a gap.
constexpr Chain kGeneralizationReferences{&kModelElementReferences, kGeneralizationReferencesRows};

constexpr Row kStereotypeReferencesRows[] = {{ExtendedElements}};
constexpr Chain kStereotypeReferences{&kGeneralizableElementReferences, kStereotypeReferencesRows, Steps::Skip};

constexpr Row kDependencyReferencesRows[] = {
    {ReferenceList<core::Dependency_client, &IUMLDependency::get_clients>},
    {ReferenceList<core::Dependency_supplier, &IUMLDependency::get_suppliers>},
};
// Bindings use this chain too, so their failures are reported as Associations of Dependency.
constexpr Chain kDependencyReferences{&kModelElementReferences, kDependencyReferencesRows, Steps::Report,
                                      u"Associations of Dependency"};

constexpr Row kConstraintReferencesRows[] = {
    {ReferenceList<core::Constraint_constrainedElement, &IUMLConstraint::get_constrainedElements>}};
constexpr Chain kConstraintReferences{&kModelElementReferences, kConstraintReferencesRows};

constexpr Row kCollaborationReferencesRows[] = {
    {OptionalReference<collaborations::Collaboration_representedClassifier,
                       &IUMLCollaboration::GetRepresentedClassifier>},
    {OptionalReference<collaborations::Collaboration_representedOperation,
                       &IUMLCollaboration::GetRepresentedOperation>},
};
// A failed read here passes to Write, which reports it as Collaboration and goes on with the
// compositions.
constexpr Chain kCollaborationReferences{&kModelElementReferences, kCollaborationReferencesRows};

constexpr Row kClassifierRoleReferencesRows[] = {
    {ReferenceList<collaborations::ClassifierRole_message2, &IUMLClassifierRole::get_receivedMessages>},
    {ReferenceList<collaborations::ClassifierRole_message, &IUMLClassifierRole::get_messages>},
    {OptionalReference<collaborations::ClassifierRole_base, &IUMLClassifierRole::GetBase>},
    {ReferenceList<collaborations::ClassifierRole_availableFeature, &IUMLClassifierRole::get_availableFeatures>},
};
constexpr Chain kClassifierRoleReferences{&kClassifierReferences, kClassifierRoleReferencesRows};

constexpr Row kAssociationRoleReferencesRows[] = {
    {OptionalReference<collaborations::AssociationRole_base, &IUMLAssociationRole::GetBase>}};
constexpr Chain kAssociationRoleReferences{&kGeneralizableElementReferences, kAssociationRoleReferencesRows};

constexpr Row kMessageReferencesRows[] = {
    {ReferenceList<collaborations::Message_predecessor, &IUMLMessage::get_predecessors>},
    {ReferenceList<collaborations::Message_message, &IUMLMessage::get_successors>},
    {OptionalReference<collaborations::Message_activator, &IUMLMessage::GetActivator>},
    {OptionalReference<collaborations::Message_action, &IUMLMessage::GetAction>},
    {OptionalReference<collaborations::Message_receiver, &IUMLMessage::GetReceiver>},
    {OptionalReference<collaborations::Message_sender, &IUMLMessage::GetSender>},
};
// Each of the six links fails by itself, so a message with a bad sender keeps its receiver and
// action.
constexpr Chain kMessageReferences{&kModelElementReferences, kMessageReferencesRows, Steps::Report,
                                   u"Associations of Message"};

constexpr Row kActionReferencesRows[] = {
    {OptionalReference<common_behavior::Action_request, &IUMLAction::GetRequest>},
    {CreateInstantiation, When::TypeIs, u"UMLCreateAction"},
};
constexpr Chain kActionReferences{&kModelElementReferences, kActionReferencesRows};

constexpr Row kStateMachineReferencesRows[] = {
    {OptionalReference<state_machines::StateMachine_context, &IUMLStateMachine::GetContext>}};
constexpr Chain kStateMachineReferences{&kModelElementReferences, kStateMachineReferencesRows};

constexpr Row kPartitionReferencesRows[] = {
    {ReferenceList<state_machines::Partition_contents, &IUMLPartition::get_contents>}};
constexpr Chain kPartitionReferences{&kModelElementReferences, kPartitionReferencesRows};

constexpr Row kStateVertexReferencesRows[] = {
    {ReferenceList<state_machines::StateVertex_outgoing, &IUMLStateVertex::get_outgoing>},
    {ReferenceList<state_machines::StateVertex_incoming, &IUMLStateVertex::get_incoming>},
    {ReferenceList<state_machines::State_deferredEvent, &IUMLState::get_deferredEvents>, When::Answers, u"UMLState"},
    {ReferenceList<state_machines::State_classifierInState, &IUMLState::get_classifierInState>, When::Answers,
     u"UMLState"},
    {OptionalReference<state_machines::SubmachineState_stateMachine, &IUMLSubmachineState::GetSubmachine>,
     When::Answers, u"UMLSubmachineState"},
    {OptionalReference<state_machines::ObjectFlowState_typeState, &IUMLObjectFlowState::GetTypeState>, When::Answers,
     u"UMLObjectFlowState"},
};
// One chain covers states and pseudo states: outgoing and incoming transitions are tried for each
// vertex, the other rows when the object answers to the type that owns the feature.
constexpr Chain kStateVertexReferences{&kModelElementReferences, kStateVertexReferencesRows};

constexpr Row kTransitionReferencesRows[] = {
    {OptionalReference<state_machines::Transition_source, &IUMLTransition::GetSource>},
    {OptionalReference<state_machines::Transition_target, &IUMLTransition::GetTarget>},
    {OptionalReference<state_machines::Transition_trigger, &IUMLTransition::GetTrigger>},
};
// Source and target are optional here, unlike the two ends of a generalization: a missing one
// leaves no element.
constexpr Chain kTransitionReferences{&kModelElementReferences, kTransitionReferencesRows, Steps::Report,
                                      u"Associations of Transition"};

constexpr Row kEventReferencesRows[] = {
    {OptionalReference<state_machines::SignalEvent_signal, &IUMLSignalEvent::GetSignal>, When::Answers,
     u"UMLSignalEvent"},
    {OptionalReference<state_machines::CallEvent_operation, &IUMLCallEvent::GetOperation>, When::Answers,
     u"UMLCallEvent"},
};
constexpr Chain kEventReferences{&kModelElementReferences, kEventReferencesRows};

constexpr Row kSignalReferencesRows[] = {
    {ReferenceList<common_behavior::Signal_reception, &IUMLSignal::get_receptions>}};
constexpr Chain kSignalReferences{&kGeneralizableElementReferences, kSignalReferencesRows};

constexpr Row kExceptionReferencesRows[] = {
    {ReferenceList<common_behavior::Exception_context, &IUMLException::get_contexts>}};
// Extends the signal's chain, so receptions come before the exception's contexts.
constexpr Chain kExceptionReferences{&kSignalReferences, kExceptionReferencesRows};

constexpr Row kReceptionReferencesRows[] = {
    {OptionalReference<common_behavior::Reception_signal, &IUMLReception::GetSignal>}};
constexpr Chain kReceptionReferences{&kModelElementReferences, kReceptionReferencesRows, Steps::Report,
                                     u"Associations of Reception"};

// Compositions chains.
constexpr Row kModelElementCompositionsRows[] = {{TaggedValues}};
// The root of the composition chains, apart from the two chains below that end in Only. Tagged
// values thus come before owned content.
constexpr Chain kModelElementCompositions{nullptr, kModelElementCompositionsRows};

constexpr Row kNamespaceCompositionsRows[] = {{OwnedElements}};
// The descent through the model runs here: OwnedElements sends each member through Dispatch to
// WriteWith, and a nested package comes back to this chain one level deeper in.
constexpr Chain kNamespaceCompositions{&kModelElementCompositions, kNamespaceCompositionsRows};
constexpr const Chain& kPackageCompositions = kNamespaceCompositions;

constexpr Row kClassifierCompositionsRows[] = {{ClassifierFeatures}};
constexpr Chain kClassifierCompositions{&kNamespaceCompositions, kClassifierCompositionsRows};
// The features row without its parent, for Subsystem. That metaclass already runs
// kPackageCompositions, and the full classifier chain after it would write the tagged values a
// second time.
constexpr Chain kClassifierFeaturesOnly{nullptr, kClassifierCompositionsRows};

constexpr Row kAssociationCompositionsRows[] = {{AssociationConnections}};
constexpr Chain kAssociationCompositions{&kNamespaceCompositions, kAssociationCompositionsRows};
// Likewise for AssociationClass, whose classifier chain has already written tagged values and
// owned elements; just the connections remain to be added.
constexpr Chain kAssociationConnectionsOnly{nullptr, kAssociationCompositionsRows};

constexpr Row kEnumerationCompositionsRows[] = {{EnumerationLiterals}};
constexpr Chain kEnumerationCompositions{&kClassifierCompositions, kEnumerationCompositionsRows};

constexpr Row kAssociationEndCompositionsRows[] = {{AssociationEndQualifiers}};
constexpr Chain kAssociationEndCompositions{&kModelElementCompositions, kAssociationEndCompositionsRows};

constexpr Row kBehavioralFeatureCompositionsRows[] = {{BehavioralParameters}};
// Shared by Operation, Method and Reception, whose parameters are nested here rather than referred
// to.
constexpr Chain kBehavioralFeatureCompositions{&kModelElementCompositions, kBehavioralFeatureCompositionsRows};

constexpr Row kDependencyCompositionsRows[] = {
    {CompositionList<core::Dependency_subDependencies, &IUMLDependency::get_subDependencies, u"Dependency">}};
// A dependency writes its sub-dependencies through its own row, to any depth. Under WriteModel one
// that comes round to an id already written is left out by DefinedBefore, which ends a cycle.
constexpr Chain kDependencyCompositions{&kModelElementCompositions, kDependencyCompositionsRows};

constexpr Row kBindingCompositionsRows[] = {
    {CompositionList<auxiliary_elements::Binding_argument, &IUMLBinding::get_arguments, u"Parameter">}};
// Arguments follow the inherited sub-dependencies and are written as Parameter elements, so the
// file shows them with a parameter's name, type and kind.
constexpr Chain kBindingCompositions{&kDependencyCompositions, kBindingCompositionsRows};

constexpr Row kCollaborationCompositionsRows[] = {
    {CompositionList<collaborations::Collaboration_interaction, &IUMLCollaboration::get_interactions, u"Interaction">}};
constexpr Chain kCollaborationCompositions{&kNamespaceCompositions, kCollaborationCompositionsRows};

constexpr Row kInteractionCompositionsRows[] = {
    {CompositionList<collaborations::Interaction_message, &IUMLInteraction::get_messages, u"Message">}};
constexpr Chain kInteractionCompositions{&kModelElementCompositions, kInteractionCompositionsRows};

constexpr Row kActionCompositionsRows[] = {
    {CompositionList<common_behavior::Action_actualArgument, &IUMLAction::get_actualArguments, u"Argument">}};
// The Argument row has neither id nor references, so arguments exist in the file just as nested
// values.
constexpr Chain kActionCompositions{&kModelElementCompositions, kActionCompositionsRows};

constexpr Row kActionSequenceCompositionsRows[] = {
    {CompositionList<common_behavior::ActionSequence_action, &IUMLActionSequence::get_actions, u"Action">}};
// Actions report their own failures, so one bad action does not cut the sequence short.
constexpr Chain kActionSequenceCompositions{&kModelElementCompositions, kActionSequenceCompositionsRows};

constexpr Row kStateMachineCompositionsRows[] = {
    {OptionalComposition<state_machines::StateMachine_top, &IUMLStateMachine::get_top, u"StateVertex">},
    {CompositionList<state_machines::StateMachine_transitions, &IUMLStateMachine::get_transitions, u"Transition">},
};
// The state tree hangs below top and is written first; the transitions follow and point to its
// vertices by reference.
constexpr Chain kStateMachineCompositions{&kModelElementCompositions, kStateMachineCompositionsRows};

constexpr Row kActivityModelCompositionsRows[] = {
    {CompositionList<state_machines::ActivityModel_partition, &IUMLActivityModel::get_ownedPartitions, u"Partition">}};
// Partitions come after the top state and the transitions of the state machine level. They list
// their contents by reference and write no states themselves.
constexpr Chain kActivityModelCompositions{&kStateMachineCompositions, kActivityModelCompositionsRows};

constexpr Row kStateVertexCompositionsRows[] = {
    {CompositionList<state_machines::State_internalTransition, &IUMLState::get_internalTransitions, u"Transition">,
     When::Answers, u"UMLState"},
    {OptionalComposition<state_machines::State_entry, &IUMLState::get_entryActionSequence, u"ActionSequence">,
     When::Answers, u"UMLState"},
    {OptionalComposition<state_machines::State_exit, &IUMLState::get_exitActionSequence, u"ActionSequence">,
     When::Answers, u"UMLState"},
    {CompositionList<state_machines::CompositeState_substate, &IUMLCompositeState::get_subStates, u"StateVertex">,
     When::Answers, u"UMLCompositeState"},
};
// Substates go back to the StateVertex row, which gives the recursion through nested states. An
// object that answers to neither UMLState nor UMLCompositeState gets its tagged values alone.
constexpr Chain kStateVertexCompositions{&kModelElementCompositions, kStateVertexCompositionsRows};

constexpr Row kTransitionCompositionsRows[] = {
    {OptionalComposition<state_machines::Transition_guard, &IUMLTransition::get_guard, u"Guard">},
    {OptionalComposition<state_machines::Transition_effect, &IUMLTransition::get_effect, u"ActionSequence">},
};
constexpr Chain kTransitionCompositions{&kModelElementCompositions, kTransitionCompositionsRows};

constexpr Row kSignalCompositionsRows[] = {
    {CompositionList<common_behavior::Signal_parameter, &IUMLSignal::get_parameters, u"Parameter">}};
constexpr Chain kSignalCompositions{&kNamespaceCompositions, kSignalCompositionsRows};

// --- Element table -------------------------------------------------------------------------

enum class Naming { Fixed, ByKind, ByEndKind };
// Everything Write needs for one metaclass. It is keyed by metaclass, without the UML prefix, and
// points to chains with static lifetime; a null chain writes nothing.
struct ElementRow {
  std::u16string_view metaclass;
  // Fixed takes name as it stands, ByKind appends the object's type to it, and ByEndKind ignores
  // it.
  Naming naming;
  std::u16string_view name;  // the element name, or the prefix of the kind
  const Chain* attributes;
  const Chain* references;
  const Chain* compositions;
  // Runs after compositions, for metaclasses with two lines of descent: Subsystem is a package and
  // a classifier, AssociationClass a class and an association.
  const Chain* moreCompositions = nullptr;
  std::u16string_view reportedWord = {};  // empty: failures pass to the caller
  std::u16string_view endComment = {};    // "Model" or "Package"
  // False for Argument: its start tag then has no xmi.id and DefinedBefore is not asked.
  bool hasId = true;
};

// Each metaclass name must occur once, since FindElement keeps the first row of a name and would
// ignore a later one.
const ElementRow kElements[] = {
    {u"Model",
     Naming::Fixed,
     model_management::Model,
     &kGeneralizableElementAttributes,
     &kGeneralizableElementReferences,
     &kPackageCompositions,
     nullptr,
     {},
     u"Model"},
    {u"Package",
     Naming::Fixed,
     model_management::Package,
     &kGeneralizableElementAttributes,
     &kGeneralizableElementReferences,
     &kPackageCompositions,
     nullptr,
     {},
     u"Package"},
    {u"Subsystem", Naming::Fixed, model_management::Subsystem, &kSubsystemAttributes, &kGeneralizableElementReferences,
     &kPackageCompositions, &kClassifierFeaturesOnly},
    {u"Class", Naming::Fixed, core::Class, &kClassAttributes, &kClassifierReferences, &kClassifierCompositions},
    {u"AssociationClass", Naming::Fixed, core::AssociationClass, &kClassAttributes, &kClassifierReferences,
     &kClassifierCompositions, &kAssociationConnectionsOnly},
    {u"Interface", Naming::Fixed, core::Interface, &kGeneralizableElementAttributes, &kClassifierReferences,
     &kClassifierCompositions},
    {u"DataType", Naming::Fixed, core::DataType, &kGeneralizableElementAttributes, &kClassifierReferences,
     &kClassifierCompositions},
    {u"Actor", Naming::Fixed, use_cases::Actor, &kGeneralizableElementAttributes, &kClassifierReferences,
     &kClassifierCompositions},
    {u"UseCase", Naming::Fixed, use_cases::UseCase, &kUseCaseAttributes, &kClassifierReferences,
     &kClassifierCompositions},
    {u"ClassifierInState", Naming::Fixed, state_machines::ClassifierInState, &kGeneralizableElementAttributes,
     &kClassifierInStateReferences, &kClassifierCompositions},
    {u"Component", Naming::Fixed, auxiliary_elements::Component, &kGeneralizableElementAttributes,
     &kComponentReferences, &kClassifierCompositions},
    {u"Node", Naming::Fixed, auxiliary_elements::Node, &kGeneralizableElementAttributes, &kNodeReferences,
     &kClassifierCompositions},
    {u"Enumeration", Naming::Fixed, data_types::Enumeration, &kGeneralizableElementAttributes, &kClassifierReferences,
     &kEnumerationCompositions},
    {u"Association", Naming::Fixed, core::Association, &kGeneralizableElementAttributes,
     &kGeneralizableElementReferences, &kAssociationCompositions},
    {u"AssociationEnd",
     Naming::ByEndKind,
     {},
     &kAssociationEndAttributes,
     &kAssociationEndReferences,
     &kAssociationEndCompositions},
    {u"Generalization", Naming::Fixed, core::Generalization, &kGeneralizationAttributes, &kGeneralizationReferences,
     &kModelElementCompositions},
    {u"Attribute", Naming::Fixed, core::Attribute, &kAttributeAttributes, &kAttributeReferences,
     &kModelElementCompositions},
    {u"Operation", Naming::Fixed, core::Operation, &kOperationAttributes, &kOperationReferences,
     &kBehavioralFeatureCompositions},
    {u"Method", Naming::Fixed, core::Method, &kMethodAttributes, &kMethodReferences, &kBehavioralFeatureCompositions},
    {u"Parameter", Naming::Fixed, core::Parameter, &kParameterAttributes, &kParameterReferences,
     &kModelElementCompositions},
    {u"Stereotype", Naming::Fixed, extension_mechanisms::Stereotype, &kStereotypeAttributes, &kStereotypeReferences,
     &kNamespaceCompositions},
    {u"Dependency", Naming::Fixed, core::Dependency, &kDependencyAttributes, &kDependencyReferences,
     &kDependencyCompositions},
    {u"Binding", Naming::Fixed, auxiliary_elements::Binding, &kDependencyAttributes, &kDependencyReferences,
     &kBindingCompositions},
    {u"Constraint", Naming::Fixed, core::Constraint, &kConstraintAttributes, &kConstraintReferences, nullptr},
    {u"Comment", Naming::Fixed, auxiliary_elements::Comment, &kModelElementAttributes, &kModelElementReferences,
     &kModelElementCompositions},
    {u"Collaboration", Naming::Fixed, collaborations::Collaboration, &kModelElementAttributes,
     &kCollaborationReferences, &kCollaborationCompositions, nullptr, u"Collaboration"},
    {u"ClassifierRole", Naming::Fixed, collaborations::ClassifierRole, &kClassifierRoleAttributes,
     &kClassifierRoleReferences, &kClassifierCompositions, nullptr, u"ClassifierRole"},
    {u"AssociationRole", Naming::Fixed, collaborations::AssociationRole, &kAssociationRoleAttributes,
     &kAssociationRoleReferences, &kAssociationCompositions, nullptr, u"AssociationRole"},
    {u"Message", Naming::Fixed, collaborations::Message, &kModelElementAttributes, &kMessageReferences,
     &kModelElementCompositions, nullptr, u"Message"},
    {u"Interaction", Naming::Fixed, collaborations::Interaction, &kModelElementAttributes, &kModelElementReferences,
     &kInteractionCompositions, nullptr, u"Interaction"},
    {u"Action", Naming::ByKind, common_behavior::kPrefix, &kActionAttributes, &kActionReferences, &kActionCompositions,
     nullptr, u"Action"},
    {u"ActionSequence", Naming::Fixed, common_behavior::ActionSequence, &kModelElementAttributes,
     &kModelElementReferences, &kActionSequenceCompositions, nullptr, u"ActionSequence"},
    {u"StateMachine", Naming::Fixed, state_machines::StateMachine, &kModelElementAttributes, &kStateMachineReferences,
     &kStateMachineCompositions, nullptr, u"StateMachine"},
    {u"ActivityModel", Naming::Fixed, state_machines::ActivityModel, &kModelElementAttributes, &kStateMachineReferences,
     &kActivityModelCompositions, nullptr, u"ActivityModel"},
    {u"Partition", Naming::Fixed, state_machines::Partition, &kModelElementAttributes, &kPartitionReferences,
     &kModelElementCompositions},
    {u"StateVertex", Naming::ByKind, state_machines::kPrefix, &kStateVertexAttributes, &kStateVertexReferences,
     &kStateVertexCompositions, nullptr, u"StateVertex"},
    {u"Transition", Naming::Fixed, state_machines::Transition, &kModelElementAttributes, &kTransitionReferences,
     &kTransitionCompositions, nullptr, u"Transition"},
    {u"Guard", Naming::Fixed, state_machines::Guard, &kGuardAttributes, &kModelElementReferences,
     &kModelElementCompositions, nullptr, u"Guard"},
    {u"Event", Naming::ByKind, state_machines::kPrefix, &kEventAttributes, &kEventReferences,
     &kModelElementCompositions, nullptr, u"Event"},
    {u"Signal", Naming::ByKind, common_behavior::kPrefix, &kGeneralizableElementAttributes, &kSignalReferences,
     &kSignalCompositions, nullptr, u"Signal"},
    {u"Exception", Naming::ByKind, common_behavior::kPrefix, &kGeneralizableElementAttributes, &kExceptionReferences,
     &kSignalCompositions, nullptr, u"Exception"},
    {u"Reception", Naming::Fixed, common_behavior::Reception, &kReceptionAttributes, &kReceptionReferences,
     &kBehavioralFeatureCompositions, nullptr, u"Reception"},
    {u"Argument",
     Naming::Fixed,
     common_behavior::Argument,
     &kArgumentAttributes,
     nullptr,
     nullptr,
     nullptr,
     u"Argument",
     {},
     false},
};

// The index is built on the first call and points into kElements, which lives as long as the
// program. Returns null for an unknown metaclass, which WriteWith turns into an exception and
// WriteElement into false.
const ElementRow* FindElement(std::u16string_view metaclass) {
  static const std::unordered_map<std::u16string_view, const ElementRow*> rows = [] {
    std::unordered_map<std::u16string_view, const ElementRow*> result;
    for (const ElementRow& row : kElements) result.emplace(row.metaclass, &row);
    return result;
  }();
  const auto found = rows.find(metaclass);
  return found == rows.end() ? nullptr : found->second;
}

std::u16string ElementName(const ElementRow& row, Object object) {
  switch (row.naming) {
    case Naming::Fixed:
      return std::u16string(row.name);
    case Naming::ByKind: {
      const std::u16string type = TypeUMLOf(object);
      // UMLPseudoState with the prefix of state_machines gives that prefix followed by
      // PseudoState. A type of three characters or fewer adds nothing.
      return std::u16string(row.name) + (type.size() > 3 ? type.substr(3) : u"");
    }
    case Naming::ByEndKind:
      return IsUMLType(object, u"UMLAssociationEndRole") ? std::u16string(collaborations::AssociationEndRole)
                                                         : std::u16string(core::AssociationEnd);
  }
  return {};
}

void WriteEnd(const ElementRow& row, const std::u16string& name, const std::u16string& id, Indent indent) {
  if (row.endComment.empty()) {
    WriteXmlLine(EndTag(name), indent);
    return;
  }
  // The end tag goes out through WriteXmlText and the comment after it with indent 0, so that both
  // stand on one line.
  WriteXmlText(EndTag(name), indent);
  WriteXmlLine(u"  <!-- End " + std::u16string(row.endComment) + u" " + id + u" -->", 0);
}

// Writes one element in one of two ways. Without a reportedWord the first failure ends the
// content, closes the element and passes to the caller; with one, each step is caught and reported
// by itself and the next step runs.
void Write(const ElementRow& row, Object object, Indent indent) {
  // Failures of reference entries in PassOn chains are reported under this word until the element
  // is done; child elements set their own and restore this one.
  Scoped<std::u16string_view> word(tElementWord, row.reportedWord.empty() ? row.metaclass : row.reportedWord);
  std::u16string id;
  std::u16string name;
  // Captures id and name by reference, because both are filled in after the lambda is made.
  const auto startTag = [&] { WriteXmlLine(StartTag(name, row.hasId ? u"xmi.id = '" + id + u"'" : u""), indent); };
  const auto content = [&] {
    RunChain(row.attributes, object, In(indent));
    RunChain(row.references, object, In(indent));
    RunChain(row.compositions, object, In(indent));
    RunChain(row.moreCompositions, object, In(indent));
  };
  if (row.reportedWord.empty()) {
    if (row.hasId) id = XidOf(object);
    name = ElementName(row, object);
    // Asked before the start tag and the content, so that a repeated element leaves nothing in the
    // file, children included. As the id is on record before the children are written, an element
    // that comes up again inside itself is left out.
    if (row.hasId && DefinedBefore(id, name)) return;
    startTag();
    try {
      content();
    } catch (...) {
      // Closes the element before the failure moves on, so its start tag is matched. Each
      // enclosing element of this kind does the same until something catches the failure, such as
      // Dispatch, the step of a reporting row or WriteXmiDocument.
      WriteEnd(row, name, id, indent);
      throw;
    }
    WriteEnd(row, name, id, indent);
    return;
  }
  const auto step = [&](auto&& statement) {
    try {
      statement();
    } catch (const std::exception& error) {
      ReportWriteError(row.reportedWord, error);
    }
  };
  step([&] {
    if (row.hasId) id = XidOf(object);
    name = ElementName(row, object);
  });
  if (row.hasId && DefinedBefore(id, name)) return;
  step(startTag);
  // Each chain is a step, so attributes that fail do not keep references and compositions from
  // being written, as they would in the branch above.
  step([&] { RunChain(row.attributes, object, In(indent)); });
  step([&] { RunChain(row.references, object, In(indent)); });
  step([&] { RunChain(row.compositions, object, In(indent)); });
  step([&] { RunChain(row.moreCompositions, object, In(indent)); });
  step([&] { WriteEnd(row, name, id, indent); });
}

void WriteWith(std::u16string_view metaclass, Object object, Indent indent) {
  const ElementRow* row = FindElement(metaclass);
  // A name without a row is an error in the tables, not in the model; it surfaces as an ordinary
  // failure and is handled like one.
  if (row == nullptr) throw com::AutomationError(com::E_INVALIDARG);
  Write(*row, object, indent);
}

}  // namespace

// Entry for single elements by metaclass name, such as Class and not UMLClass. False means that no
// row exists and nothing was written. True does not promise a complete element: rows with a
// reportedWord report their failures and return as usual, the others let them out to the caller.
bool WriteElement(std::u16string_view metaclass, com::IUnknown* object, std::int16_t indent) {
  const ElementRow* row = FindElement(metaclass);
  if (row == nullptr) return false;
  Write(*row, object, indent);
  return true;
}

void WriteModel(IUMLModel* model, std::int16_t indent) {
  // Each call starts with an empty set, so ids are unique per model and not per thread. The set is
  // declared before ids, so that on leaving the scope the old pointer is restored before the set
  // is destroyed.
  std::unordered_set<std::u16string> defined;
  Scoped<std::unordered_set<std::u16string>*> ids(tDefinedIds, &defined);
  // The Model row has no reportedWord, so a failure comes out of here; WriteXmiDocument catches
  // and reports it.
  WriteWith(u"Model", model, indent);
}

}  // namespace dovrett
