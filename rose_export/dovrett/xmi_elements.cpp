// The element writers of the XMI file as tables: features of a few forms, feature chains that
// begin with their superclass's chain, and one row per metaclass naming its element and chains.
#include "dovrett/module_data.hpp"
#include "dovrett/output_files.hpp"
#include "dovrett/text_helpers.hpp"
#include "dovrett/uml_reads.hpp"
#include "dovrett/xmi_writer.hpp"

#include <span>
#include <unordered_map>
#include <unordered_set>

namespace dovrett {
namespace {

namespace com = platform::com;
using com::ComPtr;
using Object = com::IUnknown*;
using Indent = std::int16_t;
using namespace lissow;

// Carries a string literal as a template argument, which a plain literal cannot be. N counts the
// terminating zero, so view drops one: u"Time" has N = 5 and a view of 4 characters.
template <std::size_t N>
struct Tag {
  char16_t text[N]{};
  constexpr Tag(const char16_t (&literal)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = literal[i];
  }
  constexpr std::u16string_view view() const { return {text, N - 1}; }
};

// One nesting level is two columns, so 4 becomes 6. The cast is needed because the addition is
// done in int.
Indent In(Indent indent) { return static_cast<Indent>(indent + 2); }

std::u16string StartTag(std::u16string_view element) { return u"<" + std::u16string(element) + u">"; }
std::u16string EndTag(std::u16string_view element) { return u"</" + std::u16string(element) + u">"; }
std::u16string_view Word(bool value) { return value ? u"true" : u"false"; }

// Builds both tags from the same name, so the start and end of an element cannot drift apart. The
// body writes its lines one level deeper by passing In(indent) itself.
template <class Body>
void Enclosed(std::u16string_view element, Indent indent, Body&& body) {
  WriteEnclosed(StartTag(element), EndTag(element), indent, std::forward<Body>(body));
}

void ReportWriteError(std::u16string_view word, const std::exception& error) {
  ReportError(124, 120, std::u16string(word), DescriptionOf(error));
}

// How the steps of a chain meet a failure: passed on to the element writer, skipped, or
// reported with message 124 and the chain's word. A reference-list entry that cannot be resolved
// is always written as the empty reference, and reported unless its chain skips failures.
enum class Steps { PassOn, Skip, Report };
// The failure rule in force while the rows of a chain run. The word matters only for Report; the
// default, PassOn, is what holds outside a chain.
struct Policy {
  Steps steps = Steps::PassOn;
  std::u16string_view word;
};
// Set by RunChain for the rows of one chain and read by EntryFailed. Keeping it here lets the
// feature functions share the plain signature of object and indent that Row needs. Each thread has
// its own value.
thread_local Policy tPolicy;
// The name under which the current element reports list entries it cannot resolve. Write sets it,
// and nested elements replace it for as long as they are being written.
thread_local std::u16string_view tElementWord;

// Sets a variable for the length of a scope and puts the old value back on every way out,
// exceptions included. Elements nest, so without the restore an inner chain's policy would stay in
// force for the remaining rows of the outer one. Copying is barred because a copy would restore
// the value a second time.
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

// Decides how a bad list entry is reported when the list itself goes on. Under PassOn nothing is
// thrown here, so the message carries the element's word in place of the chain's: a bad
// generalization entry of a class is reported with "Class".
void EntryFailed(const std::exception& error) {
  if (tPolicy.steps == Steps::Skip) return;
  ReportWriteError(tPolicy.steps == Steps::Report ? tPolicy.word : tElementWord, error);
}

// Declared ahead because the calls form a circle: composition forms call it, it looks up the
// element table, and the table points to chains made of those same forms.
void WriteWith(std::u16string_view metaclass, Object object, Indent indent);

// --- Feature forms -------------------------------------------------------------------------

template <Tag E, auto Member>
void BoolValue(Object object, Indent indent) {
  // Any non-zero value counts as true, so -1 and 1 both give the word true.
  const bool value = Read<Member>(object) != 0;
  WriteXmlLine(u"<" + std::u16string(E.view()) + u" xmi.value = '" + std::u16string(Word(value)) + u"'/>", indent);
}

// Puts the text into the attribute unchanged, which suits members holding keywords such as a
// visibility or a kind. Free text belongs in Text or BlockText, which escape it.
template <Tag E, auto Member>
void Value(Object object, Indent indent) {
  WriteXmlLine(u"<" + std::u16string(E.view()) + u" xmi.value = '" + Read<Member>(object) + u"'/>", indent);
}

// Escapes the text and keeps it on one line with its tags. The line is complete before it is
// written, so a failed read leaves nothing in the output.
template <Tag E, auto Member>
void Text(Object object, Indent indent) {
  WriteXmlLine(StartTag(E.view()) + XmlEscape(Read<Member>(object)) + EndTag(E.view()), indent);
}

// Same content as Text, but with the text on a line of its own between the tags. It is read and
// escaped before the start tag is written, so a failed read does not open the element.
template <Tag E, auto Member>
void BlockText(Object object, Indent indent) {
  const std::u16string text = XmlEscape(Read<Member>(object));
  Enclosed(E.view(), indent, [&] { WriteXmlLine(text, In(indent)); });
}

// The object is read and turned into text first, and the element then goes out as a single line.
template <Tag E, auto Member>
void Multiplicity(Object object, Indent indent) {
  const auto multiplicity = Read<Member>(object);
  WriteXmlLine(StartTag(E.view()) + MultiplicityText(multiplicity.Get()) + EndTag(E.view()), indent);
}

// Here the member is read inside the enclosing pair. The pointer returned by Read lives until
// WriteExpression has returned, so handing over the raw pointer is valid. Kind is passed along as
// the expression's type word, for instance Boolean for a constraint body.
template <Tag E, auto Member, Tag Kind>
void Expression(Object object, Indent indent) {
  Enclosed(E.view(), indent, [&] { WriteExpression(Read<Member>(object).Get(), Kind.view(), In(indent)); });
}

// Writes a line that does not depend on the object; the parameter is there only to match the
// signature of Row.
template <Tag Line>
void FixedLine(Object, Indent indent) {
  WriteXmlLine(Line.view(), indent);
}

// Collections are indexed from 1 to count inclusive. The target is a fresh null pointer in each
// round, so an entry that fails to resolve cannot repeat the one before it.
void ReferenceEntries(IUMLReferenceCollection* collection, LONG count, Indent indent) {
  for (LONG n = 1; n <= count; ++n) {
    ComPtr<IUMLModelElement> target;
    try {
      target = Referenced(collection, n);
    } catch (const std::exception& error) {
      EntryFailed(error);
    }
    // Stands outside the try: a failure while writing is not an unresolved entry and goes up to
    // the chain.
    WriteReference(target.Get(), indent);
  }
}

// An empty collection writes nothing at all, not even the enclosing pair. The collection is held
// in a local for the whole loop, as the entries work on its raw pointer.
template <Tag E, auto Member>
void ReferenceList(Object object, Indent indent) {
  const auto collection = Read<Member>(object);
  const LONG count = Count(collection.Get());
  if (count < 1) return;
  Enclosed(E.view(), indent, [&] { ReferenceEntries(collection.Get(), count, In(indent)); });
}

// No target means no element. The read comes before the start tag, so a failed read goes to the
// chain's policy with nothing written yet.
template <Tag E, auto Member>
void OptionalReference(Object object, Indent indent) {
  const auto target = Read<Member>(object);
  if (!target) return;
  Enclosed(E.view(), indent, [&] { WriteReference(target.Get(), In(indent)); });
}

// Written also for no target (the empty reference).
template <Tag E, auto Member>
void Reference(Object object, Indent indent) {
  Enclosed(E.view(), indent, [&] { WriteReference(Read<Member>(object).Get(), In(indent)); });
}

// A type that is none or cannot be resolved gives a trace line and a comment.
template <Tag E, auto Member, Tag Trace>
void TypeReference(Object object, Indent indent) {
  // The enclosing pair is written in every case. Both reads below catch their own failures, so a
  // failing type or name does not reach the chain.
  Enclosed(E.view(), indent, [&] {
    ComPtr<IUMLModelElement> type;
    try {
      // A failed read leaves the pointer null and so falls into the same branch as an element
      // without a type.
      type = Read<Member>(object);
    } catch (const std::exception&) {
    }
    if (type) {
      WriteReference(type.Get(), In(indent));
      return;
    }
    std::u16string name;
    try {
      // The name only completes the trace line. If it cannot be read, the line is written without
      // it.
      name = NameOf(object);
    } catch (const std::exception&) {
    }
    TraceLine(std::u16string(Trace.view()) + name);
    WriteXmlLine(u"<!-- No type specified -->", In(indent));
  });
}

// The two overloads choose the accessor from the collection's type, which lets CompositionList
// serve both kinds. The result is a raw pointer into keep, so the caller must hold keep for as
// long as it uses the object.
com::IUnknown* Member(const ComPtr<IUMLObjectCollection>& collection, LONG index, ComPtr<com::IUnknown>& keep) {
  keep = Owned(collection.Get(), index);
  return keep.Get();
}
com::IUnknown* Member(const ComPtr<IUMLSimpleCollection>& collection, LONG index, ComPtr<com::IUnknown>& keep) {
  keep = Simple(collection.Get(), index);
  return keep.Get();
}

// Writes the members as whole nested elements, not as references. The template parameter is
// spelled Member_ because Member would hide the function called in the loop. There is no catch
// here: an exception that leaves one member's writer ends the list.
template <Tag E, auto Member_, Tag Writer>
void CompositionList(Object object, Indent indent) {
  const auto collection = Read<Member_>(object);
  const LONG count = Count(collection.Get());
  if (count < 1) return;
  Enclosed(E.view(), indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      // Lives for one round, which holds the member until its element has been written completely.
      ComPtr<com::IUnknown> keep;
      WriteWith(Writer.view(), Member(collection, n, keep), In(indent));
    }
  });
}

// Writer is a metaclass key of the element table, such as Guard, and not an XML name. A null
// member writes nothing.
template <Tag E, auto Member_, Tag Writer>
void OptionalComposition(Object object, Indent indent) {
  const auto owned = Read<Member_>(object);
  if (!owned) return;
  Enclosed(E.view(), indent, [&] { WriteWith(Writer.view(), owned.Get(), In(indent)); });
}

// --- Feature chains ----------------------------------------------------------------------

enum class When { Always, TypeIs, Answers };
// One feature of a chain. The forms are instantiated to ordinary functions, so a table of plain
// function pointers can be built at compile time. The type is used only when the condition is not
// Always.
struct Row {
  void (*write)(Object, Indent);
  When when = When::Always;
  std::u16string_view type = {};
};
// The features one level adds to its superclass's chain. Steps and word cover this level's own
// rows only: they are neither taken from the parent nor handed down. The span refers to a static
// row array and owns nothing.
struct Chain {
  const Chain* parent;
  std::span<const Row> rows;
  Steps steps = Steps::PassOn;
  std::u16string_view word = {};
};

// TypeIs compares the object's own type name for equality, so a more special metaclass with
// another name does not match. Answers leaves the decision to IsUMLType.
bool Holds(const Row& row, Object object) {
  switch (row.when) {
    case When::Always: return true;
    case When::TypeIs: return TypeUMLOf(object) == row.type;
    case When::Answers: return IsUMLType(object, row.type);
  }
  // Reached only by a value outside the enumeration.
  return false;
}

// The recursion goes to the root first, so inherited features come out before the level's own. For
// a class the attributes are name, visibility, isRoot, isLeaf, isAbstract and then isActive.
void RunChain(const Chain* chain, Object object, Indent indent) {
  if (chain == nullptr) return;
  RunChain(chain->parent, object, indent);
  // Set after the parent has run, so that each level keeps its own rule. For an attribute's
  // references, a failing stereotype list is reported by the ModelElement level, while a failure
  // in the attribute's own row is skipped.
  Scoped<Policy> policy(tPolicy, {chain->steps, chain->word});
  for (const Row& row : chain->rows) {
    // Without a catch, a failing row ends this level, and also every chain built on top of it,
    // because the exception leaves the recursion before their rows start.
    if (chain->steps == Steps::PassOn) {
      if (Holds(row, object)) row.write(object, indent);
      continue;
    }
    // The condition is tested inside the try as well, so a type query that fails counts as a
    // failure of that row alone.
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
  static const std::unordered_set<std::u16string_view> types = {
      u"UMLAssociation", u"UMLAssociationEnd", u"UMLGeneralization",
      u"UMLDependency",  u"UMLBinding",        u"UMLObjectFlowState"};
  // The match is on the exact type name. An association class is not in the set and keeps braces
  // in its name.
  return types.contains(TypeUMLOf(object));
}

void NameLine(Object object, Indent indent) {
  std::u16string name = NameOf(object);
  // The braces go before escaping, so StripBraces works on the name as the model holds it.
  if (NamedBySymbolKey(object)) name = StripBraces(name);
  WriteXmlLine(u"<Foundation.Core.ModelElement.name>" + XmlEscape(name) + u"</Foundation.Core.ModelElement.name>",
               indent);
}

// Links the element to an extension by id, under the exporter name held in the module data. An
// empty id means there is no link and writes nothing.
void ExtensionLink(Object object, Indent indent) {
  const std::u16string extension = Read<&IUMLModelElement::get_extensionId>(object);
  if (extension.empty()) return;
  WriteXmlLine(u"<XMI.extension xmi.extender = '" + Data().gExporter + u"'>", indent);
  WriteXmlLine(u"<XMI.reference xmi.idref = '" + extension + u"'/>", In(indent));
  WriteXmlLine(u"</XMI.extension>", indent);
}

// An unresolvable namespace is taken to be the export's model.
void NamespaceReference(Object object, Indent indent) {
  ComPtr<IUMLModelElement> space;
  try {
    space = Read<&IUMLModelElement::GetNamespace>(object);
  } catch (const std::exception&) {
    space = Data().gUMLModel.As<IUMLModelElement>();
  }
  // A read that succeeds without finding a namespace writes nothing. Only a read that throws falls
  // back to the model.
  if (!space) return;
  Enclosed(u"Foundation.Core.ModelElement.namespace", indent, [&] { WriteReference(space.Get(), In(indent)); });
}

// Catches its own failures, so they give a trace line and do not reach the chain's report. An
// entry that throws ends the list, whereas ReferenceEntries would write the empty reference and go
// on.
void Implementations(Object object, Indent indent) {
  try {
    const auto collection = Read<&IUMLModelElement::get_implementations>(object);
    const LONG count = Count(collection.Get());
    if (count < 1) return;
    Enclosed(u"Foundation.Core.ModelElement.implementation", indent, [&] {
      for (LONG n = 1; n <= count; ++n) WriteReference(Referenced(collection.Get(), n).Get(), In(indent));
    });
  } catch (const std::exception&) {
    TraceLine(u"****ERROR: Failed trying to do an implementation");
  }
}

// Writes tag and value as a pair for each entry, both escaped. With an indent of 4, each
// TaggedValue stands at 6 and its two lines at 8. A failure goes to the chain, so the remaining
// values are not written.
void TaggedValues(Object object, Indent indent) {
  const auto values = Read<&IUMLModelElement::get_taggedValues>(object);
  const LONG count = Count(values.Get());
  if (count < 1) return;
  Enclosed(u"Foundation.Core.ModelElement.taggedValue", indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      const auto value = Simple(values.Get(), n);
      Enclosed(u"Foundation.Extension_Mechanisms.TaggedValue", In(indent), [&] {
        const Indent inner = In(In(indent));
        WriteXmlLine(u"<Foundation.Extension_Mechanisms.TaggedValue.tag>" +
                         XmlEscape(Read<&IUMLTaggedValue::get_tag>(value.Get())) +
                         u"</Foundation.Extension_Mechanisms.TaggedValue.tag>",
                     inner);
        WriteXmlLine(u"<Foundation.Extension_Mechanisms.TaggedValue.value>" +
                         XmlEscape(Read<&IUMLTaggedValue::get_value>(value.Get())) +
                         u"</Foundation.Extension_Mechanisms.TaggedValue.value>",
                     inner);
      });
    }
  });
}

// Dispatchers: a member that fails is left and the next one written.
template <class Fetch, class Handle>
void Dispatch(std::u16string_view element, Indent indent, Fetch&& fetch, Handle&& dispatch) {
  // Stays 0 when the list cannot be read, which is then treated like an empty list: no element is
  // written and nothing is thrown.
  LONG count = 0;
  try {
    count = Count(fetch().Get());
  } catch (const std::exception&) {
  }
  if (count < 1) return;
  Enclosed(element, indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      // Keeps one bad member from ending the list. An element with a reported word has dealt with
      // its failures by itself; one without rethrows after writing its end tag, and this catch
      // lets its siblings follow.
      try {
        // The collection is fetched again for each member, while the count is the one taken before
        // the loop.
        const auto member = Owned(fetch().Get(), n);
        dispatch(member.Get(), In(indent));
      } catch (const std::exception&) {
      }
    }
  });
}

// Maps the type name of an owned element to its key in kElements. Every value must have a row
// there: for a missing one WriteWith throws, and the catch in Dispatch would drop the member
// without a message.
const std::unordered_map<std::u16string_view, std::u16string_view>& OwnedElementWriters() {
  static const std::unordered_map<std::u16string_view, std::u16string_view> writers = [] {
    std::unordered_map<std::u16string_view, std::u16string_view> result;
    for (std::u16string_view type :
         {u"UMLPackage", u"UMLModel", u"UMLSubsystem", u"UMLClass", u"UMLInterface", u"UMLComponent", u"UMLUseCase",
          u"UMLActor", u"UMLAssociation", u"UMLAssociationClass", u"UMLGeneralization", u"UMLStereotype",
          u"UMLDependency", u"UMLConstraint", u"UMLDataType", u"UMLEnumeration", u"UMLCollaboration",
          u"UMLClassifierRole", u"UMLAssociationRole", u"UMLStateMachine", u"UMLActivityModel", u"UMLSignal",
          u"UMLException", u"UMLReception", u"UMLParameter", u"UMLBinding", u"UMLComment", u"UMLNode",
          u"UMLClassifierInState"}) {
      // For these types the key is the name without its first three letters, so UMLUseCase gives
      // UseCase. The views point into string literals and remain valid for the whole run.
      result.emplace(type, type.substr(3));
    }
    // These action types share one row, which finds the XML name again from the object's type.
    for (std::u16string_view type : {u"UMLCallAction", u"UMLUninterpretedAction"}) result.emplace(type, u"Action");
    // All kinds of vertex go to one row. Its conditional features and ByKind naming then bring out
    // the difference between, say, a pseudo state and a composite state.
    for (std::u16string_view type :
         {u"UMLStateVertex", u"UMLPseudoState", u"UMLState", u"UMLCompositeState", u"UMLSimpleState",
          u"UMLSubmachineState", u"UMLActivityState", u"UMLActionState", u"UMLObjectFlowState"}) {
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

// Looks up each member's writer by its exact type name, so a new kind of owned element must be
// entered in OwnedElementWriters as well as in kElements.
void OwnedElements(Object object, Indent indent) {
  Dispatch(u"Foundation.Core.Namespace.ownedElement", indent,
           [&] { return Read<&IUMLNamespace::get_ownedElements>(object); },
           [](Object member, Indent inner) {
             const std::u16string type = TypeUMLOf(member);
             const auto& writers = OwnedElementWriters();
             if (const auto found = writers.find(type); found != writers.end()) {
               WriteWith(found->second, member, inner);
               return;
             }
             // An unlisted type leaves a comment in the output at column 0 and the same text in
             // the trace, so the gap can be seen in both.
             const std::u16string comment = u"<!-- Unknown ownedElement: " + type + u" -->";
             WriteXmlLine(comment, 0);
             TraceLine(comment);
           });
}

// The three accepted types have rows named like the type without its prefix: UMLOperation is
// written by Operation. Other types leave a comment at the member's indent.
void ClassifierFeatures(Object object, Indent indent) {
  Dispatch(u"Foundation.Core.Classifier.feature", indent,
           [&] { return Read<&IUMLClassifier::get_features>(object); },
           [](Object member, Indent inner) {
             const std::u16string type = TypeUMLOf(member);
             if (type == u"UMLAttribute" || type == u"UMLOperation" || type == u"UMLMethod") {
               // The view points into the local string, which outlives the call.
               WriteWith(std::u16string_view(type).substr(3), member, inner);
             } else {
               WriteXmlLine(u"<!-- Unknown Classifier feature: " + type + u" -->", inner);
             }
           });
}

// Members are written as parameters without a look at their type. Operations, methods and
// receptions share this feature.
void BehavioralParameters(Object object, Indent indent) {
  Dispatch(u"Foundation.Core.BehavioralFeature.parameter", indent,
           [&] { return Read<&IUMLBehavioralFeature::get_parameters>(object); },
           [](Object member, Indent inner) { WriteWith(u"Parameter", member, inner); });
}

// Plain ends and end roles take the same row; ElementName picks the XML name for each from the
// object.
void AssociationConnections(Object object, Indent indent) {
  Dispatch(u"Foundation.Core.Association.connection", indent,
           [&] { return Read<&IUMLAssociation::get_connections>(object); },
           [](Object member, Indent inner) { WriteWith(u"AssociationEnd", member, inner); });
}

// Only attributes are written as qualifiers, by the same row that serves a classifier's
// attributes; other types leave a comment.
void AssociationEndQualifiers(Object object, Indent indent) {
  Dispatch(u"Foundation.Core.AssociationEnd.qualifier", indent,
           [&] { return Read<&IUMLAssociationEnd::get_qualifiers>(object); },
           [](Object member, Indent inner) {
             const std::u16string type = TypeUMLOf(member);
             if (type == u"UMLAttribute") {
               WriteWith(u"Attribute", member, inner);
             } else {
               WriteXmlLine(u"<!-- Unknown AssociationEnd qualifier: " + type + u" -->", inner);
             }
           });
}

// Features of single metaclasses that fit no form.

void ExtensionPoints(Object object, Indent indent) {
  // The enclosing pair is written even when there are no extension points, because the count is
  // tested inside it.
  Enclosed(u"Behavioral_Elements.Use_Cases.UseCase.extensionPoint", indent, [&] {
    const auto points = Read<&IUMLUseCase::get_extensionPoints>(object);
    const LONG count = Count(points.Get());
    if (count < 1) return;
    // All points go on one line, joined by commas and without spaces: bodies a and b give a,b.
    // Each body is escaped on its own before it is joined.
    std::u16string line;
    for (LONG n = 1; n <= count; ++n) {
      const auto location = Read<&IUMLExtensionPoint::GetBody>(Owned(points.Get(), n).Get());
      if (n > 1) line += u',';
      line += XmlEscape(Read<&IUMLExpression::get_body>(location.Get()));
    }
    WriteXmlLine(line, In(indent));
  });
}

// Four levels deep: with an indent of 4, the list stands at 4, each literal at 6, its name element
// at 8 and the text at 10.
void EnumerationLiterals(Object object, Indent indent) {
  const auto literals = Read<&IUMLEnumeration::get_literals>(object);
  const LONG count = Count(literals.Get());
  if (count < 1) return;
  Enclosed(u"Foundation.Data_Types.Enumeration.literal", indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      const auto literal = Simple(literals.Get(), n);
      Enclosed(u"Foundation.Data_Types.EnumerationLiteral", In(indent), [&] {
        Enclosed(u"Foundation.Data_Types.EnumerationLiteral.name", In(In(indent)), [&] {
          WriteXmlLine(XmlEscape(Read<&IUMLEnumerationLiteral::get_name>(literal.Get())), In(In(In(indent))));
        });
      });
    }
  });
}

// Takes nothing from the object. Every stereotype gets the same empty geometry.
void StereotypeIcon(Object, Indent indent) {
  Enclosed(u"Foundation.Extension_Mechanisms.Stereotype.icon", indent, [&] {
    Enclosed(u"Foundation.Data_Types.Geometry", In(indent), [&] {
      WriteXmlLine(u"<Foundation.Data_Types.Geometry.body>", In(In(indent)));
      WriteXmlLine(u"</Foundation.Data_Types.Geometry.body>", In(In(indent)));
    });
  });
}

// Keeps a leading space in the place of the sign for numbers that are not negative: 3 gives " 3"
// and -3 gives "-3". The digits are plain ASCII, so copying them character by character into
// UTF-16 is enough.
std::u16string Signed(LONG value) {
  const std::string digits = std::to_string(value);
  return (value < 0 ? u"" : u" ") + std::u16string(digits.begin(), digits.end());
}

// Unlike ReferenceEntries, this writes no empty reference for an entry that cannot be resolved;
// the entry is left out and traced.
void ExtendedElements(Object object, Indent indent) {
  const auto elements = Read<&IUMLStereotype::get_extendedElements>(object);
  const LONG count = Count(elements.Get());
  if (count < 1) return;
  Enclosed(u"Foundation.Extension_Mechanisms.Stereotype.extendedElement", indent, [&] {
    for (LONG n = 1; n <= count; ++n) {
      ComPtr<IUMLModelElement> element;
      try {
        element = Referenced(elements.Get(), n);
      } catch (const std::exception&) {
      }
      // A lookup that throws and one that returns nothing both leave the pointer null and end in
      // the trace line.
      if (element) {
        WriteReference(element.Get(), In(indent));
        continue;
      }
      std::u16string name;
      try {
        name = NameOf(object);
      } catch (const std::exception&) {
      }
      // Gives the stereotype's name and the position in the list. The second of five entries ends
      // in " 2/ 5", with the spaces coming from Signed.
      TraceLine(u"**** Bad Extended Element Link for stereotype: " + name + Signed(n) + u"/" + Signed(count));
    }
  });
}

// The enclosing pair is written in any case; only the reference inside it depends on the target.
void CreateInstantiation(Object object, Indent indent) {
  Enclosed(u"Behavioral_Elements.Common_Behavior.CreateAction.instantiation", indent, [&] {
    const auto target = Read<&IUMLCreateAction::GetInstantiation>(object);
    if (target) WriteReference(target.Get(), In(indent));
  });
}

// Attributes chains.
constexpr Row kModelElementAttributesRows[] = {
    {NameLine},
    {Value<u"Foundation.Core.ModelElement.visibility", &IUMLModelElement::get_elementVisibility>},
};
// Root of nearly all attribute chains. The order of the rows is the order in the XML, here and in
// every chain below.
constexpr Chain kModelElementAttributes{nullptr, kModelElementAttributesRows};

constexpr Row kGeneralizableElementAttributesRows[] = {
    {BoolValue<u"Foundation.Core.GeneralizableElement.isRoot", &IUMLGeneralizableElement::get_isRoot>},
    {BoolValue<u"Foundation.Core.GeneralizableElement.isLeaf", &IUMLGeneralizableElement::get_isLeaf>},
    {BoolValue<u"Foundation.Core.GeneralizableElement.isAbstract", &IUMLGeneralizableElement::get_isAbstract>},
};
// Inserted between the model element and everything that can take part in a generalization, so
// changing its rows changes packages, classifiers, stereotypes, roles and signals alike.
constexpr Chain kGeneralizableElementAttributes{&kModelElementAttributes, kGeneralizableElementAttributesRows};

constexpr Row kClassAttributesRows[] = {{BoolValue<u"Foundation.Core.Class.isActive", &IUMLClass::get_isActive>}};
// Shared by Class and AssociationClass in the element table.
constexpr Chain kClassAttributes{&kGeneralizableElementAttributes, kClassAttributesRows};

constexpr Row kSubsystemAttributesRows[] = {
    {BoolValue<u"Model_Management.Subsystem.isInstantiable", &IUMLSubsystem::get_isInstantiable>}};
constexpr Chain kSubsystemAttributes{&kGeneralizableElementAttributes, kSubsystemAttributesRows};

constexpr Row kUseCaseAttributesRows[] = {{ExtensionPoints}};
constexpr Chain kUseCaseAttributes{&kGeneralizableElementAttributes, kUseCaseAttributesRows};

constexpr Row kFeatureAttributesRows[] = {{Value<u"Foundation.Core.Feature.ownerScope", &IUMLFeature::get_ownerScope>}};
// Common base of attributes and behavioral features, which places ownerScope straight after the
// visibility.
constexpr Chain kFeatureAttributes{&kModelElementAttributes, kFeatureAttributesRows};

// The target scope is a fixed line here, while an association end reads its own from the model.
// The initial value comes last and is written as a nested expression.
constexpr Row kAttributeAttributesRows[] = {
    {Multiplicity<u"Foundation.Core.StructuralFeature.multiplicity", &IUMLAttribute::GetMultiplicity>},
    {Value<u"Foundation.Core.StructuralFeature.changeable", &IUMLAttribute::get_changeable>},
    {FixedLine<u"<Foundation.Core.StructuralFeature.targetScope xmi.value = 'instance'/>">},
    {Expression<u"Foundation.Core.Attribute.initialValue", &IUMLAttribute::GetInitialValue, u"">},
};
constexpr Chain kAttributeAttributes{&kFeatureAttributes, kAttributeAttributesRows};

constexpr Row kBehavioralFeatureAttributesRows[] = {
    {BoolValue<u"Foundation.Core.BehavioralFeature.isQuery", &IUMLBehavioralFeature::get_isQuery>}};
// Operations, methods and receptions build on this, so each of them gets ownerScope and isQuery
// before its own rows.
constexpr Chain kBehavioralFeatureAttributes{&kFeatureAttributes, kBehavioralFeatureAttributesRows};

// The specification is escaped text on one line; the one of a reception is written as a block.
constexpr Row kOperationAttributesRows[] = {
    {Text<u"Foundation.Core.Operation.specification", &IUMLOperation::get_specification>},
    {BoolValue<u"Foundation.Core.Operation.isPolymorphic", &IUMLOperation::get_isPolymorphic>},
    {Value<u"Foundation.Core.Operation.concurrency", &IUMLOperation::get_concurrency>},
};
constexpr Chain kOperationAttributes{&kBehavioralFeatureAttributes, kOperationAttributesRows};

constexpr Row kMethodAttributesRows[] = {
    {Expression<u"Foundation.Core.Method.body", &IUMLMethod::GetBody, u"Procedure">}};
constexpr Chain kMethodAttributes{&kBehavioralFeatureAttributes, kMethodAttributesRows};

constexpr Row kParameterAttributesRows[] = {
    {Expression<u"Foundation.Core.Parameter.defaultValue", &IUMLParameter::GetDefaultValue, u"">},
    {Value<u"Foundation.Core.Parameter.kind", &IUMLParameter::get_kind>},
};
constexpr Chain kParameterAttributes{&kModelElementAttributes, kParameterAttributesRows};

// Serves association end roles too, because the table has one row for both.
constexpr Row kAssociationEndAttributesRows[] = {
    {BoolValue<u"Foundation.Core.AssociationEnd.isNavigable", &IUMLAssociationEnd::get_isNavigable>},
    {BoolValue<u"Foundation.Core.AssociationEnd.isOrdered", &IUMLAssociationEnd::get_isOrdered>},
    {Value<u"Foundation.Core.AssociationEnd.aggregation", &IUMLAssociationEnd::get_aggregation>},
    {Multiplicity<u"Foundation.Core.AssociationEnd.multiplicity", &IUMLAssociationEnd::GetMultiplicity>},
    {Value<u"Foundation.Core.AssociationEnd.changeable", &IUMLAssociationEnd::get_changeable>},
    {Value<u"Foundation.Core.AssociationEnd.targetScope", &IUMLAssociationEnd::get_targetScope>},
};
constexpr Chain kAssociationEndAttributes{&kModelElementAttributes, kAssociationEndAttributesRows};

constexpr Row kGeneralizationAttributesRows[] = {
    {Text<u"Foundation.Core.Generalization.discriminator", &IUMLGeneralization::get_discriminator>}};
constexpr Chain kGeneralizationAttributes{&kModelElementAttributes, kGeneralizationAttributesRows};

constexpr Row kStereotypeAttributesRows[] = {
    {StereotypeIcon},
    {Text<u"Foundation.Extension_Mechanisms.Stereotype.baseClass", &IUMLStereotype::get_baseClass>},
};
constexpr Chain kStereotypeAttributes{&kGeneralizableElementAttributes, kStereotypeAttributesRows};

constexpr Row kDependencyAttributesRows[] = {
    {Text<u"Foundation.Core.Dependency.description", &IUMLDependency::get_description>}};
// Also used by Binding, which therefore has no attribute features of its own.
constexpr Chain kDependencyAttributes{&kModelElementAttributes, kDependencyAttributesRows};

constexpr Row kConstraintAttributesRows[] = {
    {Expression<u"Foundation.Core.Constraint.body", &IUMLConstraint::GetBody, u"Boolean">}};
constexpr Chain kConstraintAttributes{&kModelElementAttributes, kConstraintAttributesRows};

constexpr Row kClassifierRoleAttributesRows[] = {
    {Multiplicity<u"Behavioral_Elements.Collaborations.ClassifierRole.multiplicity",
                  &IUMLClassifierRole::GetMultiplicity>}};
// Continues from the generalizable element and adds the role's multiplicity as the last attribute.
constexpr Chain kClassifierRoleAttributes{&kGeneralizableElementAttributes, kClassifierRoleAttributesRows};

constexpr Row kAssociationRoleAttributesRows[] = {
    {Multiplicity<u"Behavioral_Elements.Collaborations.AssociationRole.multiplicity",
                  &IUMLAssociationRole::GetMultiplicity>}};
constexpr Chain kAssociationRoleAttributes{&kGeneralizableElementAttributes, kAssociationRoleAttributesRows};

// The first four rows hold for every action. The last two read members that belong to one kind of
// action, so they are tied to the exact type; this chain passes failures on, and a wrong read
// would cut the attributes short.
constexpr Row kActionAttributesRows[] = {
    {Expression<u"Behavioral_Elements.Common_Behavior.Action.recurrence", &IUMLAction::GetRecurrence, u"">},
    {Expression<u"Behavioral_Elements.Common_Behavior.Action.target", &IUMLAction::GetTarget, u"ObjectSet">},
    {BoolValue<u"Behavioral_Elements.Common_Behavior.Action.isAsynchronous", &IUMLAction::get_isAsynchronous>},
    {BlockText<u"Behavioral_Elements.Common_Behavior.Action.script", &IUMLAction::get_script>},
    {Value<u"Behavioral_Elements.Common_Behavior.CallAction.mode", &IUMLCallAction::get_mode>, When::TypeIs,
     u"UMLCallAction"},
    {BlockText<u"Behavioral_Elements.Common_Behavior.UninterpretedAction.body", &IUMLUninterpretedAction::get_body>,
     When::TypeIs, u"UMLUninterpretedAction"},
};
constexpr Chain kActionAttributes{&kModelElementAttributes, kActionAttributesRows};

constexpr Row kArgumentAttributesRows[] = {
    {Expression<u"Behavioral_Elements.Common_Behavior.Argument.value", &IUMLArgument::GetValue, u"">}};
// Has no parent, so an argument gets neither a name nor a visibility. This goes with its table
// row, which has no id and no other chains.
constexpr Chain kArgumentAttributes{nullptr, kArgumentAttributesRows};

// Vertices of other types get just the inherited name and visibility. The exact test matters
// because kind and isConcurrent are each read through the interface of one type.
constexpr Row kStateVertexAttributesRows[] = {
    {Value<u"Behavioral_Elements.State_Machines.PseudoState.kind", &IUMLPseudoState::get_kind>, When::TypeIs,
     u"UMLPseudoState"},
    {BoolValue<u"Behavioral_Elements.State_Machines.CompositeState.isConcurrent", &IUMLCompositeState::get_isConcurrent>,
     When::TypeIs, u"UMLCompositeState"},
};
constexpr Chain kStateVertexAttributes{&kModelElementAttributes, kStateVertexAttributesRows};

constexpr Row kGuardAttributesRows[] = {
    {Expression<u"Behavioral_Elements.State_Machines.Guard.expression", &IUMLGuard::GetExpression, u"Boolean">}};
constexpr Chain kGuardAttributes{&kModelElementAttributes, kGuardAttributesRows};

// Time and change events carry an expression; for signal and call events what matters is a
// reference, which kEventReferences writes.
constexpr Row kEventAttributesRows[] = {
    {Expression<u"Behavioral_Elements.State_Machines.TimeEvent.duration", &IUMLTimeEvent::GetDuration, u"Time">,
     When::Answers, u"UMLTimeEvent"},
    {Expression<u"Behavioral_Elements.State_Machines.ChangeEvent.changeExpression",
                &IUMLChangeEvent::GetChangeExpression, u"Boolean">,
     When::Answers, u"UMLChangeEvent"},
};
constexpr Chain kEventAttributes{&kModelElementAttributes, kEventAttributesRows};

constexpr Row kReceptionAttributesRows[] = {
    {BoolValue<u"Behavioral_Elements.Common_Behavior.Reception.isPolymorphic", &IUMLReception::get_isPolymorphic>},
    {BlockText<u"Behavioral_Elements.Common_Behavior.Reception.specification", &IUMLReception::get_specification>},
};
// Builds on the behavioral feature chain, although its references come straight from the model
// element.
constexpr Chain kReceptionAttributes{&kBehavioralFeatureAttributes, kReceptionAttributesRows};

// References chains.
constexpr Row kModelElementReferencesRows[] = {
    {ExtensionLink},
    {ReferenceList<u"Foundation.Core.ModelElement.constraint", &IUMLModelElement::get_constraints>},
    {ReferenceList<u"Foundation.Core.ModelElement.requirement", &IUMLModelElement::get_requirements>},
    {ReferenceList<u"Foundation.Core.ModelElement.provision", &IUMLModelElement::get_provisions>},
    {ReferenceList<u"Foundation.Core.ModelElement.stereotype", &IUMLModelElement::get_stereotypes>},
    {OptionalReference<u"Foundation.Core.ModelElement.template", &IUMLModelElement::GetTemplate>},
    {ReferenceList<u"Foundation.Core.ModelElement.templateParameter", &IUMLModelElement::get_templateParameters>},
    {NamespaceReference},
    {Implementations},
};
// Root of the reference chains. With Report, each failing row is reported and the next one is
// still written, so one bad list does not cost an element its namespace or template.
constexpr Chain kModelElementReferences{nullptr, kModelElementReferencesRows, Steps::Report,
                                        u"Associations of ModelElement"};

constexpr Row kGeneralizableElementReferencesRows[] = {
    {ReferenceList<u"Foundation.Core.GeneralizableElement.generalization",
                   &IUMLGeneralizableElement::get_generalizations>},
    {ReferenceList<u"Foundation.Core.GeneralizableElement.specialization",
                   &IUMLGeneralizableElement::get_specializations>},
};
// Returns to the default: a failure in these two lists, other than a single unresolved entry, goes
// to the element writer.
constexpr Chain kGeneralizableElementReferences{&kModelElementReferences, kGeneralizableElementReferencesRows};

constexpr Row kClassifierReferencesRows[] = {
    {ReferenceList<u"Foundation.Core.Classifier.specification", &IUMLClassifier::get_specifications>},
    {ReferenceList<u"Foundation.Core.Classifier.associationEnd", &IUMLClassifier::get_associationEnds>},
    {ReferenceList<u"Foundation.Core.Classifier.realization", &IUMLClassifier::get_realizations>},
};
// Base for classes, interfaces, use cases and the like, and for the chains of component, node,
// classifier role and classifier in state.
constexpr Chain kClassifierReferences{&kGeneralizableElementReferences, kClassifierReferencesRows};

constexpr Row kClassifierInStateReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.State_Machines.ClassifierInState.inState",
                       &IUMLClassifierInState::GetInState>},
    {OptionalReference<u"Behavioral_Elements.State_Machines.ClassifierInState.type", &IUMLClassifierInState::GetType>},
};
constexpr Chain kClassifierInStateReferences{&kClassifierReferences, kClassifierInStateReferencesRows};

constexpr Row kComponentReferencesRows[] = {
    {ReferenceList<u"Foundation.Auxiliary_Elements.Component.implements", &IUMLComponent::get_modelElements>}};
constexpr Chain kComponentReferences{&kClassifierReferences, kComponentReferencesRows};

constexpr Row kNodeReferencesRows[] = {
    {ReferenceList<u"Foundation.Auxiliary_Elements.Node.component", &IUMLNode::get_components>}};
constexpr Chain kNodeReferences{&kClassifierReferences, kNodeReferencesRows};

constexpr Row kAttributeReferencesRows[] = {
    {TypeReference<u"Foundation.Core.StructuralFeature.type", &IUMLAttribute::GetType,
                   u"Unable to find type for Attribute: ">}};
// TypeReference deals with a missing type by itself, so Skip covers only what is left, such as a
// failure while writing.
constexpr Chain kAttributeReferences{&kModelElementReferences, kAttributeReferencesRows, Steps::Skip};

// The exceptions are named after BehavioralFeature in the XML but read from the operation, so they
// stand here and not in a chain that methods would share.
constexpr Row kOperationReferencesRows[] = {
    {ReferenceList<u"Foundation.Core.Operation.realization", &IUMLOperation::get_realizations>},
    {ReferenceList<u"Foundation.Core.BehavioralFeature.raisedException", &IUMLOperation::get_raisedExceptions>},
};
constexpr Chain kOperationReferences{&kModelElementReferences, kOperationReferencesRows};

constexpr Row kMethodReferencesRows[] = {
    {OptionalReference<u"Foundation.Core.Method.specification", &IUMLMethod::GetSpecification>}};
constexpr Chain kMethodReferences{&kModelElementReferences, kMethodReferencesRows};

constexpr Row kParameterReferencesRows[] = {
    {TypeReference<u"Foundation.Core.Parameter.type", &IUMLParameter::GetType, u"Unable to find type for Parameter: ">}};
constexpr Chain kParameterReferences{&kModelElementReferences, kParameterReferencesRows, Steps::Skip};

// The base row applies to end roles only. It uses Reference, so a role without a base still writes
// the element with the empty reference.
constexpr Row kAssociationEndReferencesRows[] = {
    {TypeReference<u"Foundation.Core.AssociationEnd.type", &IUMLAssociationEnd::GetType2,
                   u"Unable to find type for AssociationEnd: ">},
    {ReferenceList<u"Foundation.Core.AssociationEnd.specification", &IUMLAssociationEnd::get_specifications>},
    {Reference<u"Behavioral_Elements.Collaborations.AssociationEndRole.base", &IUMLAssociationEndRole::GetBase>,
     When::Answers, u"UMLAssociationEndRole"},
};
// Skip also silences entries of the specification list that cannot be resolved. They are still
// written as the empty reference, only without a message.
constexpr Chain kAssociationEndReferences{&kModelElementReferences, kAssociationEndReferencesRows, Steps::Skip};

// Both ends are written in every case, as a generalization needs its two sides; a side without a
// target appears as the empty reference.
constexpr Row kGeneralizationReferencesRows[] = {
    {Reference<u"Foundation.Core.Generalization.subtype", &IUMLGeneralization::GetSubtype>},
    {Reference<u"Foundation.Core.Generalization.supertype", &IUMLGeneralization::GetSupertype>},
};
constexpr Chain kGeneralizationReferences{&kModelElementReferences, kGeneralizationReferencesRows};

constexpr Row kStereotypeReferencesRows[] = {{ExtendedElements}};
// The icon and base class are attributes, so the extended elements are the only references added
// here. Failures of this row are skipped, those of the inherited levels are not.
constexpr Chain kStereotypeReferences{&kGeneralizableElementReferences, kStereotypeReferencesRows, Steps::Skip};

constexpr Row kDependencyReferencesRows[] = {
    {ReferenceList<u"Foundation.Core.Dependency.client", &IUMLDependency::get_clients>},
    {ReferenceList<u"Foundation.Core.Dependency.supplier", &IUMLDependency::get_suppliers>},
};
// Used for bindings as well, so a failing binding is also reported under the word for Dependency.
constexpr Chain kDependencyReferences{&kModelElementReferences, kDependencyReferencesRows, Steps::Report,
                                      u"Associations of Dependency"};

constexpr Row kConstraintReferencesRows[] = {
    {ReferenceList<u"Foundation.Core.Constraint.constrainedElement", &IUMLConstraint::get_constrainedElements>}};
constexpr Chain kConstraintReferences{&kModelElementReferences, kConstraintReferencesRows};

constexpr Row kCollaborationReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.Collaborations.Collaboration.representedClassifier",
                       &IUMLCollaboration::GetRepresentedClassifier>},
    {OptionalReference<u"Behavioral_Elements.Collaborations.Collaboration.representedOperation",
                       &IUMLCollaboration::GetRepresentedOperation>},
};
constexpr Chain kCollaborationReferences{&kModelElementReferences, kCollaborationReferencesRows};

// The names do not mirror each other: message2 holds the received messages and message the other
// list.
constexpr Row kClassifierRoleReferencesRows[] = {
    {ReferenceList<u"Behavioral_Elements.Collaborations.ClassifierRole.message2",
                   &IUMLClassifierRole::get_receivedMessages>},
    {ReferenceList<u"Behavioral_Elements.Collaborations.ClassifierRole.message", &IUMLClassifierRole::get_messages>},
    {OptionalReference<u"Behavioral_Elements.Collaborations.ClassifierRole.base", &IUMLClassifierRole::GetBase>},
    {ReferenceList<u"Behavioral_Elements.Collaborations.ClassifierRole.availableFeature",
                   &IUMLClassifierRole::get_availableFeatures>},
};
constexpr Chain kClassifierRoleReferences{&kClassifierReferences, kClassifierRoleReferencesRows};

constexpr Row kAssociationRoleReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.Collaborations.AssociationRole.base", &IUMLAssociationRole::GetBase>}};
constexpr Chain kAssociationRoleReferences{&kGeneralizableElementReferences, kAssociationRoleReferencesRows};

// The element called message lists the successors of this message. A missing activator, action,
// receiver or sender leaves its element out.
constexpr Row kMessageReferencesRows[] = {
    {ReferenceList<u"Behavioral_Elements.Collaborations.Message.predecessor", &IUMLMessage::get_predecessors>},
    {ReferenceList<u"Behavioral_Elements.Collaborations.Message.message", &IUMLMessage::get_successors>},
    {OptionalReference<u"Behavioral_Elements.Collaborations.Message.activator", &IUMLMessage::GetActivator>},
    {OptionalReference<u"Behavioral_Elements.Collaborations.Message.action", &IUMLMessage::GetAction>},
    {OptionalReference<u"Behavioral_Elements.Collaborations.Message.receiver", &IUMLMessage::GetReceiver>},
    {OptionalReference<u"Behavioral_Elements.Collaborations.Message.sender", &IUMLMessage::GetSender>},
};
constexpr Chain kMessageReferences{&kModelElementReferences, kMessageReferencesRows, Steps::Report,
                                   u"Associations of Message"};

// The instantiation is read only from an object whose type is exactly UMLCreateAction.
constexpr Row kActionReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.Common_Behavior.Action.request", &IUMLAction::GetRequest>},
    {CreateInstantiation, When::TypeIs, u"UMLCreateAction"},
};
constexpr Chain kActionReferences{&kModelElementReferences, kActionReferencesRows};

constexpr Row kStateMachineReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.State_Machines.StateMachine.context", &IUMLStateMachine::GetContext>}};
// Shared by state machines and activity models.
constexpr Chain kStateMachineReferences{&kModelElementReferences, kStateMachineReferencesRows};

constexpr Row kPartitionReferencesRows[] = {
    {ReferenceList<u"Behavioral_Elements.State_Machines.Partition.contents", &IUMLPartition::get_contents>}};
constexpr Chain kPartitionReferences{&kModelElementReferences, kPartitionReferencesRows};

// Each condition is tested by itself, so one vertex can match several rows. The rows without a
// condition, outgoing and incoming, apply to every vertex and write the lists filled while the
// transitions were built.
constexpr Row kStateVertexReferencesRows[] = {
    {ReferenceList<u"Behavioral_Elements.State_Machines.StateVertex.outgoing", &IUMLStateVertex::get_outgoing>},
    {ReferenceList<u"Behavioral_Elements.State_Machines.StateVertex.incoming", &IUMLStateVertex::get_incoming>},
    {ReferenceList<u"Behavioral_Elements.State_Machines.State.deferredEvent", &IUMLState::get_deferredEvents>,
     When::Answers, u"UMLState"},
    {ReferenceList<u"Behavioral_Elements.State_Machines.State.classifierInState", &IUMLState::get_classifierInState>,
     When::Answers, u"UMLState"},
    {OptionalReference<u"Behavioral_Elements.State_Machines.SubmachineState.stateMachine",
                       &IUMLSubmachineState::GetSubmachine>,
     When::Answers, u"UMLSubmachineState"},
    {OptionalReference<u"Behavioral_Elements.State_Machines.ObjectFlowState.typeState",
                       &IUMLObjectFlowState::GetTypeState>,
     When::Answers, u"UMLObjectFlowState"},
};
constexpr Chain kStateVertexReferences{&kModelElementReferences, kStateVertexReferencesRows};

// These are the references that CreateStateMachineTransitions sets. One that was left unset, such
// as the trigger of a transition whose event has no text, gives no element.
constexpr Row kTransitionReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.State_Machines.Transition.source", &IUMLTransition::GetSource>},
    {OptionalReference<u"Behavioral_Elements.State_Machines.Transition.target", &IUMLTransition::GetTarget>},
    {OptionalReference<u"Behavioral_Elements.State_Machines.Transition.trigger", &IUMLTransition::GetTrigger>},
};
constexpr Chain kTransitionReferences{&kModelElementReferences, kTransitionReferencesRows, Steps::Report,
                                      u"Associations of Transition"};

constexpr Row kEventReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.State_Machines.SignalEvent.signal", &IUMLSignalEvent::GetSignal>,
     When::Answers, u"UMLSignalEvent"},
    {OptionalReference<u"Behavioral_Elements.State_Machines.CallEvent.operation", &IUMLCallEvent::GetOperation>,
     When::Answers, u"UMLCallEvent"},
};
constexpr Chain kEventReferences{&kModelElementReferences, kEventReferencesRows};

constexpr Row kSignalReferencesRows[] = {
    {ReferenceList<u"Behavioral_Elements.Common_Behavior.Signal.reception", &IUMLSignal::get_receptions>}};
constexpr Chain kSignalReferences{&kGeneralizableElementReferences, kSignalReferencesRows};

constexpr Row kExceptionReferencesRows[] = {
    {ReferenceList<u"Behavioral_Elements.Common_Behavior.Exception.context", &IUMLException::get_contexts>}};
// Continues from the signal chain, so an exception lists its receptions before its contexts.
constexpr Chain kExceptionReferences{&kSignalReferences, kExceptionReferencesRows};

constexpr Row kReceptionReferencesRows[] = {
    {OptionalReference<u"Behavioral_Elements.Common_Behavior.Reception.signal", &IUMLReception::GetSignal>}};
constexpr Chain kReceptionReferences{&kModelElementReferences, kReceptionReferencesRows, Steps::Report,
                                     u"Associations of Reception"};

// Compositions chains.
constexpr Row kModelElementCompositionsRows[] = {{TaggedValues}};
// Root of the composition chains: where an element has tagged values, they come before its nested
// elements.
constexpr Chain kModelElementCompositions{nullptr, kModelElementCompositionsRows};

constexpr Row kNamespaceCompositionsRows[] = {{OwnedElements}};
constexpr Chain kNamespaceCompositions{&kModelElementCompositions, kNamespaceCompositionsRows};
// A second name for the same object and not a copy, so the address in the package rows is that of
// kNamespaceCompositions.
constexpr const Chain& kPackageCompositions = kNamespaceCompositions;

constexpr Row kClassifierCompositionsRows[] = {{ClassifierFeatures}};
constexpr Chain kClassifierCompositions{&kNamespaceCompositions, kClassifierCompositionsRows};
// The same rows without the inherited ones. Subsystem runs this after the namespace chain; the
// full classifier chain would write its tagged values and owned elements a second time.
constexpr Chain kClassifierFeaturesOnly{nullptr, kClassifierCompositionsRows};

constexpr Row kAssociationCompositionsRows[] = {{AssociationConnections}};
constexpr Chain kAssociationCompositions{&kNamespaceCompositions, kAssociationCompositionsRows};
// Serves AssociationClass in the same way: the classifier chain has already written the inherited
// parts, and only the connections are added.
constexpr Chain kAssociationConnectionsOnly{nullptr, kAssociationCompositionsRows};

constexpr Row kEnumerationCompositionsRows[] = {{EnumerationLiterals}};
// The literals follow the owned elements and the features, since the classifier chain runs first.
constexpr Chain kEnumerationCompositions{&kClassifierCompositions, kEnumerationCompositionsRows};

constexpr Row kAssociationEndCompositionsRows[] = {{AssociationEndQualifiers}};
constexpr Chain kAssociationEndCompositions{&kModelElementCompositions, kAssociationEndCompositionsRows};

constexpr Row kBehavioralFeatureCompositionsRows[] = {{BehavioralParameters}};
constexpr Chain kBehavioralFeatureCompositions{&kModelElementCompositions, kBehavioralFeatureCompositionsRows};

// Each entry is written by the Dependency row again, so the nesting goes on until a dependency has
// no sub-dependencies.
constexpr Row kDependencyCompositionsRows[] = {
    {CompositionList<u"Foundation.Core.Dependency.subDependencies", &IUMLDependency::get_subDependencies,
                     u"Dependency">}};
constexpr Chain kDependencyCompositions{&kModelElementCompositions, kDependencyCompositionsRows};

constexpr Row kBindingCompositionsRows[] = {
    {CompositionList<u"Foundation.Auxiliary_Elements.Binding.argument", &IUMLBinding::get_arguments, u"Parameter">}};
// Arguments come after any sub-dependencies and are written as parameters.
constexpr Chain kBindingCompositions{&kDependencyCompositions, kBindingCompositionsRows};

constexpr Row kCollaborationCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.Collaborations.Collaboration.interaction",
                     &IUMLCollaboration::get_interactions, u"Interaction">}};
constexpr Chain kCollaborationCompositions{&kNamespaceCompositions, kCollaborationCompositionsRows};

constexpr Row kInteractionCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.Collaborations.Interaction.message", &IUMLInteraction::get_messages,
                     u"Message">}};
constexpr Chain kInteractionCompositions{&kModelElementCompositions, kInteractionCompositionsRows};

constexpr Row kActionCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.Common_Behavior.Action.actualArgument", &IUMLAction::get_actualArguments,
                     u"Argument">}};
constexpr Chain kActionCompositions{&kModelElementCompositions, kActionCompositionsRows};

// The actions of a sequence made by AddEffectAction come out here, in the order in which they were
// added.
constexpr Row kActionSequenceCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.Common_Behavior.ActionSequence.action", &IUMLActionSequence::get_actions,
                     u"Action">}};
constexpr Chain kActionSequenceCompositions{&kModelElementCompositions, kActionSequenceCompositionsRows};

// The top state brings the whole tree of vertices with it through StateVertex. The transitions
// follow as one flat list and name their vertices by reference.
constexpr Row kStateMachineCompositionsRows[] = {
    {OptionalComposition<u"Behavioral_Elements.State_Machines.StateMachine.top", &IUMLStateMachine::get_top,
                         u"StateVertex">},
    {CompositionList<u"Behavioral_Elements.State_Machines.StateMachine.transitions",
                     &IUMLStateMachine::get_transitions, u"Transition">},
};
constexpr Chain kStateMachineCompositions{&kModelElementCompositions, kStateMachineCompositionsRows};

constexpr Row kActivityModelCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.State_Machines.ActivityModel.partition",
                     &IUMLActivityModel::get_ownedPartitions, u"Partition">}};
// Adds the partitions after the top state and the transitions. The partitions refer to their
// contents and do not contain them.
constexpr Chain kActivityModelCompositions{&kStateMachineCompositions, kActivityModelCompositionsRows};

// The last row makes the walk through the states recursive: each substate is written by the
// StateVertex row, which comes back to this chain. The other rows stay out for vertices that are
// not states.
constexpr Row kStateVertexCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.State_Machines.State.internalTransition", &IUMLState::get_internalTransitions,
                     u"Transition">,
     When::Answers, u"UMLState"},
    {OptionalComposition<u"Behavioral_Elements.State_Machines.State.entry", &IUMLState::get_entryActionSequence,
                         u"ActionSequence">,
     When::Answers, u"UMLState"},
    {OptionalComposition<u"Behavioral_Elements.State_Machines.State.exit", &IUMLState::get_exitActionSequence,
                         u"ActionSequence">,
     When::Answers, u"UMLState"},
    {CompositionList<u"Behavioral_Elements.State_Machines.CompositeState.substate", &IUMLCompositeState::get_subStates,
                     u"StateVertex">,
     When::Answers, u"UMLCompositeState"},
};
constexpr Chain kStateVertexCompositions{&kModelElementCompositions, kStateVertexCompositionsRows};

// Guard and effect are written inside the transition as whole elements, unlike source, target and
// trigger.
constexpr Row kTransitionCompositionsRows[] = {
    {OptionalComposition<u"Behavioral_Elements.State_Machines.Transition.guard", &IUMLTransition::get_guard,
                         u"Guard">},
    {OptionalComposition<u"Behavioral_Elements.State_Machines.Transition.effect", &IUMLTransition::get_effect,
                         u"ActionSequence">},
};
constexpr Chain kTransitionCompositions{&kModelElementCompositions, kTransitionCompositionsRows};

constexpr Row kSignalCompositionsRows[] = {
    {CompositionList<u"Behavioral_Elements.Common_Behavior.Signal.parameter", &IUMLSignal::get_parameters,
                     u"Parameter">}};
// Used by the Exception row too, which is how an exception gets its parameters.
constexpr Chain kSignalCompositions{&kNamespaceCompositions, kSignalCompositionsRows};

// --- Element table -------------------------------------------------------------------------

enum class Naming { Fixed, ByKind, ByEndKind };
// One metaclass: how its XML name is formed and which chains run, in the order of the fields. A
// null chain writes nothing. The pointers refer to the static chains above.
struct ElementRow {
  std::u16string_view metaclass;
  Naming naming;
  std::u16string_view name;  // the element name, or the prefix of the kind
  const Chain* attributes;
  const Chain* references;
  const Chain* compositions;
  // A second composition chain for metaclasses with two superclasses, namely Subsystem and
  // AssociationClass.
  const Chain* moreCompositions = nullptr;
  std::u16string_view reportedWord = {};  // empty: failures pass to the caller
  std::u16string_view endComment = {};    // "Model" or "Package"
  bool hasId = true;
};

// Prefixes for rows named ByKind; the object's type without its first three letters is appended.
constexpr std::u16string_view kCommon = u"Behavioral_Elements.Common_Behavior.";
constexpr std::u16string_view kStates = u"Behavioral_Elements.State_Machines.";

// The metaclass is the key used by WriteWith and by the Writer arguments of the forms, so it must
// be unique: FindElement keeps the first row of a name. A reported word changes how failures run,
// not just the message, as Write shows. A constraint has no composition chain and so writes no
// tagged values.
const ElementRow kElements[] = {
    {u"Model", Naming::Fixed, u"Model_Management.Model", &kGeneralizableElementAttributes,
     &kGeneralizableElementReferences, &kPackageCompositions, nullptr, {}, u"Model"},
    {u"Package", Naming::Fixed, u"Model_Management.Package", &kGeneralizableElementAttributes,
     &kGeneralizableElementReferences, &kPackageCompositions, nullptr, {}, u"Package"},
    {u"Subsystem", Naming::Fixed, u"Model_Management.Subsystem", &kSubsystemAttributes,
     &kGeneralizableElementReferences, &kPackageCompositions, &kClassifierFeaturesOnly},
    {u"Class", Naming::Fixed, u"Foundation.Core.Class", &kClassAttributes, &kClassifierReferences,
     &kClassifierCompositions},
    {u"AssociationClass", Naming::Fixed, u"Foundation.Core.AssociationClass", &kClassAttributes,
     &kClassifierReferences, &kClassifierCompositions, &kAssociationConnectionsOnly},
    {u"Interface", Naming::Fixed, u"Foundation.Core.Interface", &kGeneralizableElementAttributes,
     &kClassifierReferences, &kClassifierCompositions},
    {u"DataType", Naming::Fixed, u"Foundation.Core.DataType", &kGeneralizableElementAttributes,
     &kClassifierReferences, &kClassifierCompositions},
    {u"Actor", Naming::Fixed, u"Behavioral_Elements.Use_Cases.Actor", &kGeneralizableElementAttributes,
     &kClassifierReferences, &kClassifierCompositions},
    {u"UseCase", Naming::Fixed, u"Behavioral_Elements.Use_Cases.UseCase", &kUseCaseAttributes,
     &kClassifierReferences, &kClassifierCompositions},
    {u"ClassifierInState", Naming::Fixed, u"Behavioral_Elements.State_Machines.ClassifierInState",
     &kGeneralizableElementAttributes, &kClassifierInStateReferences, &kClassifierCompositions},
    {u"Component", Naming::Fixed, u"Foundation.Auxiliary_Elements.Component", &kGeneralizableElementAttributes,
     &kComponentReferences, &kClassifierCompositions},
    {u"Node", Naming::Fixed, u"Foundation.Auxiliary_Elements.Node", &kGeneralizableElementAttributes,
     &kNodeReferences, &kClassifierCompositions},
    {u"Enumeration", Naming::Fixed, u"Foundation.Data_Types.Enumeration", &kGeneralizableElementAttributes,
     &kClassifierReferences, &kEnumerationCompositions},
    {u"Association", Naming::Fixed, u"Foundation.Core.Association", &kGeneralizableElementAttributes,
     &kGeneralizableElementReferences, &kAssociationCompositions},
    {u"AssociationEnd", Naming::ByEndKind, {}, &kAssociationEndAttributes, &kAssociationEndReferences,
     &kAssociationEndCompositions},
    {u"Generalization", Naming::Fixed, u"Foundation.Core.Generalization", &kGeneralizationAttributes,
     &kGeneralizationReferences, &kModelElementCompositions},
    {u"Attribute", Naming::Fixed, u"Foundation.Core.Attribute", &kAttributeAttributes, &kAttributeReferences,
     &kModelElementCompositions},
    {u"Operation", Naming::Fixed, u"Foundation.Core.Operation", &kOperationAttributes, &kOperationReferences,
     &kBehavioralFeatureCompositions},
    {u"Method", Naming::Fixed, u"Foundation.Core.Method", &kMethodAttributes, &kMethodReferences,
     &kBehavioralFeatureCompositions},
    {u"Parameter", Naming::Fixed, u"Foundation.Core.Parameter", &kParameterAttributes, &kParameterReferences,
     &kModelElementCompositions},
    {u"Stereotype", Naming::Fixed, u"Foundation.Extension_Mechanisms.Stereotype", &kStereotypeAttributes,
     &kStereotypeReferences, &kNamespaceCompositions},
    {u"Dependency", Naming::Fixed, u"Foundation.Core.Dependency", &kDependencyAttributes, &kDependencyReferences,
     &kDependencyCompositions},
    {u"Binding", Naming::Fixed, u"Foundation.Auxiliary_Elements.Binding", &kDependencyAttributes,
     &kDependencyReferences, &kBindingCompositions},
    {u"Constraint", Naming::Fixed, u"Foundation.Core.Constraint", &kConstraintAttributes, &kConstraintReferences,
     nullptr},
    {u"Comment", Naming::Fixed, u"Foundation.Auxiliary_Elements.Comment", &kModelElementAttributes,
     &kModelElementReferences, &kModelElementCompositions},
    {u"Collaboration", Naming::Fixed, u"Behavioral_Elements.Collaborations.Collaboration", &kModelElementAttributes,
     &kCollaborationReferences, &kCollaborationCompositions, nullptr, u"Collaboration"},
    {u"ClassifierRole", Naming::Fixed, u"Behavioral_Elements.Collaborations.ClassifierRole",
     &kClassifierRoleAttributes, &kClassifierRoleReferences, &kClassifierCompositions, nullptr, u"ClassifierRole"},
    {u"AssociationRole", Naming::Fixed, u"Behavioral_Elements.Collaborations.AssociationRole",
     &kAssociationRoleAttributes, &kAssociationRoleReferences, &kAssociationCompositions, nullptr,
     u"AssociationRole"},
    {u"Message", Naming::Fixed, u"Behavioral_Elements.Collaborations.Message", &kModelElementAttributes,
     &kMessageReferences, &kModelElementCompositions, nullptr, u"Message"},
    {u"Interaction", Naming::Fixed, u"Behavioral_Elements.Collaborations.Interaction", &kModelElementAttributes,
     &kModelElementReferences, &kInteractionCompositions, nullptr, u"Interaction"},
    {u"Action", Naming::ByKind, kCommon, &kActionAttributes, &kActionReferences, &kActionCompositions, nullptr,
     u"Action"},
    {u"ActionSequence", Naming::Fixed, u"Behavioral_Elements.Common_Behavior.ActionSequence",
     &kModelElementAttributes, &kModelElementReferences, &kActionSequenceCompositions, nullptr, u"ActionSequence"},
    {u"StateMachine", Naming::Fixed, u"Behavioral_Elements.State_Machines.StateMachine", &kModelElementAttributes,
     &kStateMachineReferences, &kStateMachineCompositions, nullptr, u"StateMachine"},
    {u"ActivityModel", Naming::Fixed, u"Behavioral_Elements.State_Machines.ActivityModel", &kModelElementAttributes,
     &kStateMachineReferences, &kActivityModelCompositions, nullptr, u"ActivityModel"},
    {u"Partition", Naming::Fixed, u"Behavioral_Elements.State_Machines.Partition", &kModelElementAttributes,
     &kPartitionReferences, &kModelElementCompositions},
    {u"StateVertex", Naming::ByKind, kStates, &kStateVertexAttributes, &kStateVertexReferences,
     &kStateVertexCompositions, nullptr, u"StateVertex"},
    {u"Transition", Naming::Fixed, u"Behavioral_Elements.State_Machines.Transition", &kModelElementAttributes,
     &kTransitionReferences, &kTransitionCompositions, nullptr, u"Transition"},
    {u"Guard", Naming::Fixed, u"Behavioral_Elements.State_Machines.Guard", &kGuardAttributes,
     &kModelElementReferences, &kModelElementCompositions, nullptr, u"Guard"},
    {u"Event", Naming::ByKind, kStates, &kEventAttributes, &kEventReferences, &kModelElementCompositions, nullptr,
     u"Event"},
    {u"Signal", Naming::ByKind, kCommon, &kGeneralizableElementAttributes, &kSignalReferences, &kSignalCompositions,
     nullptr, u"Signal"},
    {u"Exception", Naming::ByKind, kCommon, &kGeneralizableElementAttributes, &kExceptionReferences,
     &kSignalCompositions, nullptr, u"Exception"},
    {u"Reception", Naming::Fixed, u"Behavioral_Elements.Common_Behavior.Reception", &kReceptionAttributes,
     &kReceptionReferences, &kBehavioralFeatureCompositions, nullptr, u"Reception"},
    {u"Argument", Naming::Fixed, u"Behavioral_Elements.Common_Behavior.Argument", &kArgumentAttributes, nullptr,
     nullptr, nullptr, u"Argument", {}, false},
};

const ElementRow* FindElement(std::u16string_view metaclass) {
  // Built on the first call. Keys and pointers refer to the static table, so they stay valid and
  // callers may keep the row.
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
    case Naming::Fixed: return std::u16string(row.name);
    case Naming::ByKind: {
      const std::u16string type = TypeUMLOf(object);
      // For the Action row, UMLCallAction gives Behavioral_Elements.Common_Behavior.CallAction.
      // The size test keeps substr from throwing on a type name shorter than three characters.
      return std::u16string(row.name) + (type.size() > 3 ? type.substr(3) : u"");
    }
    case Naming::ByEndKind:
      // The test runs on the object because plain ends and end roles arrive under the same key.
      return IsUMLType(object, u"UMLAssociationEndRole") ? u"Behavioral_Elements.Collaborations.AssociationEndRole"
                                                            : u"Foundation.Core.AssociationEnd";
  }
  return {};
}

void WriteEnd(const ElementRow& row, const std::u16string& name, const std::u16string& id, Indent indent) {
  if (row.endComment.empty()) {
    WriteXmlLine(EndTag(name), indent);
    return;
  }
  // The end tag and the comment share a line: the tag is written without ending the line, and the
  // comment follows at indent 0. A package ends in its tag, two spaces and a comment with the word
  // Package and its id.
  WriteXmlText(EndTag(name), indent);
  WriteXmlLine(u"  <!-- End " + std::u16string(row.endComment) + u" " + id + u" -->", 0);
}

// Writes a whole element in one of two ways. Without a reported word, the first failure ends the
// content, the end tag is still written and the exception goes to the caller. With one, each part
// is tried by itself and its failure reported, so the later parts still follow.
void Write(const ElementRow& row, Object object, Indent indent) {
  Scoped<std::u16string_view> word(tElementWord, row.reportedWord.empty() ? row.metaclass : row.reportedWord);
  std::u16string id;
  std::u16string name;
  // Captures id and name by reference, as both are filled in only after this point.
  const auto startTag = [&] {
    WriteXmlLine(row.hasId ? u"<" + name + u" xmi.id = '" + id + u"'>" : StartTag(name), indent);
  };
  const auto content = [&] {
    RunChain(row.attributes, object, In(indent));
    RunChain(row.references, object, In(indent));
    RunChain(row.compositions, object, In(indent));
    RunChain(row.moreCompositions, object, In(indent));
  };
  if (row.reportedWord.empty()) {
    // Id and name are read before the first output, so an object that fails here leaves no trace
    // in the file.
    if (row.hasId) id = XidOf(object);
    name = ElementName(row, object);
    startTag();
    try {
      content();
    } catch (...) {
      // Closes the element before the exception goes on. A caller that catches it, such as
      // Dispatch, can then write the next sibling into balanced XML.
      WriteEnd(row, name, id, indent);
      throw;
    }
    WriteEnd(row, name, id, indent);
    return;
  }
  // Turns a failure of one part into a report under the row's word and lets the next part run.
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
  step(startTag);
  // Each chain is a step of its own: if the references of a transition fail, its guard and effect
  // are still written. In the other mode the same failure would leave them out.
  step([&] { RunChain(row.attributes, object, In(indent)); });
  step([&] { RunChain(row.references, object, In(indent)); });
  step([&] { RunChain(row.compositions, object, In(indent)); });
  step([&] { RunChain(row.moreCompositions, object, In(indent)); });
  step([&] { WriteEnd(row, name, id, indent); });
}

// For callers inside the tables, where an unknown key is a mistake in a table and not a property
// of the model. It therefore throws, while WriteElement answers false for the same case.
void WriteWith(std::u16string_view metaclass, Object object, Indent indent) {
  const ElementRow* row = FindElement(metaclass);
  if (row == nullptr) throw com::AutomationError(com::E_INVALIDARG);
  Write(*row, object, indent);
}

}  // namespace

// False means only that the name has no row, and nothing has been written then. True does not
// promise a complete element, since rows with a reported word report their failures and return
// normally; failures of the other rows are thrown to the caller.
bool WriteElement(std::u16string_view metaclass, com::IUnknown* object, std::int16_t indent) {
  const ElementRow* row = FindElement(metaclass);
  if (row == nullptr) return false;
  Write(*row, object, indent);
  return true;
}

// The Model row has no reported word, so a failure of the model's own features reaches the caller
// after the end tag. Failures inside owned elements are stopped by Dispatch.
void WriteModel(IUMLModel* model, std::int16_t indent) { WriteWith(u"Model", model, indent); }

}  // namespace dovrett
