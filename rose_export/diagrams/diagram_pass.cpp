// The diagram pass: which Rose diagrams each UML package, subsystem and the model carry, their
// extension elements, and one YelDiagram per exported diagram filled by the item view walk.
#include "rose_export/diagrams/diagram_pass.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_export/diagrams/diagram_views.hpp"
#include "rose_export/model/dummy_class.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/support/uml_reads.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <platform/com/variant.hpp>
#include <platform/win/message_box.hpp>

namespace dovrett {

using namespace ra::dispid;
namespace {


// The element's extension element, made and added to yelNamespace when it has none; none for
// no element.
com::ComPtr<sarnec::_YelModelElement> GetExtensionElement(lissow::IUMLModelElement* element);

// Finds the id by qualified name and kind. An item that the symbol tables do not know gives an
// empty id, and the callers pass over such an item instead of failing.
std::u16string ScopedId(Disp* item) {
  const std::int32_t index =
      Tables().FindScopedSymbol(ra::Text(item, Item::QualifiedName), ra::Text(item, Item::KindText), u"");
  return index == kNotFound ? std::u16string() : Tables().Scoped(index).Id;
}

// An empty id gives null without a search. A filled id can still give null when no element carries
// it, so callers that use the element's properties test it first.
com::ComPtr<lissow::IUMLModelElement> ElementOf(std::u16string_view id) { return id.empty() ? nullptr : FindById(id); }

// An OK box (recorded, never blocking) under the add-in's title unless one is given; its text
// also goes to the trace.
void Box(std::u16string_view text, std::u16string_view title = u"Dovrett") {
  TraceLine(text);
  platform::win::MsgBox(text, platform::win::MB_OK, title);
}

// A null extension becomes an error here, so the attaching step of CreateDiagram fails as a whole
// while its other steps go on. AddOwnedDiagram takes the address of a pointer, hence the local
// copy.
void AttachDiagram(sarnec::_YelModelElement* extension, sarnec::_YelDiagram* diagram) {
  if (extension == nullptr) throw com::RuntimeError(com::kObjectNotSet);
  sarnec::_YelDiagram* held = diagram;
  Check(extension->AddOwnedDiagram(&held));
}

// The diagram-creating procedures: one YelDiagram per Rose diagram, differing in name, trace,
// style, symbol and whether the views get the diagram as their context.
enum class StyleOf { Kind, Sequence, Collaboration, StateOrActivity };
struct DiagramKind {
  std::u16string_view procedure;
  std::u16string_view trace;
  bool traceQualifiedName;
  // Kind keeps the diagram's own kind text as style; the other values replace it under the
  // conditions in CreateDiagram.
  StyleOf style;
  bool uniqueKey;       // the scoped symbol's unique key is the diagram's unique id text
  bool globalSymbol;    // the deployment diagram's symbol is global
  bool contextDiagram;  // the views get the Rose diagram as their context
};

// The last three flags are uniqueKey, globalSymbol and contextDiagram in that order. A class
// diagram therefore enters a scoped symbol with its unique id and hands its views no context.
constexpr DiagramKind kClassDiagram{
    u"CreateClassDiagram", u"Generate Class Diagram: ", true, StyleOf::Kind, true, false, false};
constexpr DiagramKind kModuleDiagram{
    u"CreateModuleDiagram", u"Generate Module Diagram: ", false, StyleOf::Kind, true, false, false};
// The symbol is entered under the diagram's plain name, not its qualified one.
constexpr DiagramKind kDeploymentDiagram{
    u"CreateDeploymentDiagram", u"Generate Deployment Diagram: ", false, StyleOf::Kind, true, true, false};
// The context is needed because objects, messages and links are looked up with a key made from the
// item and its diagram, and a message's number is its position in that diagram.
constexpr DiagramKind kSequenceDiagram{
    u"CreateSequenceDiagram", u"Generate Sequence Diagram: ", true, StyleOf::Sequence, true, false, true};
constexpr DiagramKind kCollaborationDiagram{u"CreateCollaborationDiagram",
                                            u"Generate Collaboration Diagram: ",
                                            false,
                                            StyleOf::Collaboration,
                                            true,
                                            false,
                                            true};
// With uniqueKey off the symbol is entered with an empty unique id. The context is on because an
// object flow state is looked up through the state machine of its diagram.
constexpr DiagramKind kStateActivityDiagram{u"CreateStateActivityDiagram",
                                            u"Generate State/Activity Diagram: ",
                                            true,
                                            StyleOf::StateOrActivity,
                                            false,
                                            false,
                                            true};

// Reads the Rose diagram's texts, enters its symbol to get an id, fills a new YelDiagram from
// them, attaches it to the extension element and then walks the item views. The steps are guarded
// one by one, so a property that cannot be read leaves its text empty and the later steps still
// run with what is there.
void CreateDiagram(const DiagramKind& kind, sarnec::_YelModelElement* extension, Disp* roseDiagram) {
  const Procedure step = DiagramStep(kind.procedure);
  com::ComPtr<sarnec::_YelDiagram> diagram;
  std::u16string name, qualifiedName, classText, uniqueId, id;
  Guarded(step, [&] { diagram = NewUml<sarnec::_YelDiagram>(com::CLSID_YelDiagram); });
  Guarded(step, [&] { name = ra::Text(roseDiagram, Item::Name); });
  Guarded(step, [&] { qualifiedName = ra::Text(roseDiagram, Item::QualifiedName); });
  Guarded(step, [&] { classText = ra::Text(roseDiagram, Item::KindText); });
  if (kind.uniqueKey) Guarded(step, [&] { uniqueId = ra::Text(roseDiagram, Item::UniqueId); });
  // Needs the names and the kind text read above. The id stored in the new table entry becomes the
  // diagram's extId in the next step.
  Guarded(step, [&] {
    SymbolTables& tables = Tables();
    id = kind.globalSymbol ? tables.Global(tables.EnterGlobalSymbol(name, name, classText)).Id
                           : tables.Scoped(tables.EnterScopedSymbol(name, qualifiedName, classText, uniqueId)).Id;
  });
  Guarded(step, [&] { PutText(diagram.Get(), &sarnec::_YelModelElement::put_extId, id); });
  Guarded(step, [&] { PutText(diagram.Get(), &sarnec::_YelDiagram::put_diagramName, name); });
  Guarded(step, [&] { PutText(diagram.Get(), &sarnec::_YelDiagram::put_toolName, u"Rational Rose 98"); });
  // A state diagram becomes ActivityDiagram when IsActivityDiagram is true and otherwise keeps its
  // kind text. ExploreItemView reads this style back to decide whether an Object item is an object
  // flow state, so it has to be set before the views are walked.
  Guarded(step, [&] {
    std::u16string style = classText;
    if (kind.style == StyleOf::Sequence) style = u"SequenceDiagram";
    if (kind.style == StyleOf::Collaboration) style = u"CollaborationDiagram";
    if (kind.style == StyleOf::StateOrActivity && ra::Bool(roseDiagram, StateDiagram::IsActivityDiagram))
      style = u"ActivityDiagram";
    PutText(diagram.Get(), &sarnec::_YelDiagram::put_style, style);
  });
  Guarded(step, [&] {
    PutText(diagram.Get(), &sarnec::_YelModelElement::put_documentation, ra::Text(roseDiagram, Diagram::Documentation));
  });
  Guarded(step, [&] { AttachDiagram(extension, diagram.Get()); });
  Guarded(step, [&] { TraceLine(std::u16string(kind.trace) + (kind.traceQualifiedName ? qualifiedName : name)); });
  // The views are put into the diagram object and not into the extension, so this walk does not
  // depend on the attaching step. The false marks them as top-level views; nested ones are reached
  // from within ExploreItemView.
  ForEachOf(step, roseDiagram, Diagram::ItemViews, kItem, [&](Disp* view, std::int32_t) {
    Guarded(step, [&] { ExploreItemView(view, diagram.Get(), false, kind.contextDiagram ? roseDiagram : nullptr); });
  });
}

// The class and scenario diagrams of a category and, by recursion, of its use cases.
struct OwnerDiagrams {
  std::u16string_view procedure;
  std::u16string_view categoryTrace;
  std::u16string_view useCaseTrace;
  std::u16string_view unexpectedOwner;
  // Use cases and categories hold their diagrams under different dispatch ids, so both are kept
  // and the owner's kind text decides which one is read.
  com::DISPID useCaseDiagrams;
  com::DISPID categoryDiagrams;
  // Called for each diagram of the owner. It may decide to export nothing, as ScenarioDiagramOf
  // does.
  void (*create)(sarnec::_YelModelElement* extension, Disp* diagram);
};

void ClassDiagramOf(sarnec::_YelModelElement* extension, Disp* diagram) {
  CreateDiagram(kClassDiagram, extension, diagram);
}

// Type 1 gives a sequence diagram and type 2 a collaboration diagram if the Rose version is high
// enough; other types give nothing, without a trace line.
void ScenarioDiagramOf(sarnec::_YelModelElement* extension, Disp* diagram) {
  if (diagram == nullptr || !ExportableDiagram(diagram)) return;
  const std::int16_t type = ra::I2(diagram, ScenarioDiagram::Type);
  if (type == 1) CreateDiagram(kSequenceDiagram, extension, diagram);
  // Like the model build, from 6.0 on: no presentation refers to an element never built.
  if (type == 2 && Data().roseVersion >= ra::kCollaborationModels)
    CreateDiagram(kCollaborationDiagram, extension, diagram);
}

constexpr OwnerDiagrams kClassDiagrams{u"GenerateClassDiagram",
                                       u"GenerateClassDiagrams -- category: ",
                                       u"GenerateClassDiagrams -- use case: ",
                                       u"Unexpected owner of Class Diagram",
                                       UseCase::ClassDiagrams,
                                       Category::ClassDiagrams,
                                       ClassDiagramOf};
constexpr OwnerDiagrams kScenarioDiagrams{u"GenerateScenarioDiagram",
                                          u"GenerateScenarioDiagram -- category: ",
                                          u"GenerateScenarioDiagram -- use case: ",
                                          u"Unexpected owner of Scenario Diagram",
                                          UseCase::ScenarioDiagrams,
                                          Category::ScenarioDiagrams,
                                          ScenarioDiagramOf};

// For a category this first calls itself for the use cases and then handles the category's own
// diagrams; a use case has no further children here, so the recursion is one level deep. The
// extension element is asked for after the count, so an owner without diagrams gets none. The
// count covers the whole collection, before create filters out what it does not export.
void GenerateOwnerDiagrams(const OwnerDiagrams& kind, lissow::IUMLModelElement* element, Disp* roseItem) {
  const Procedure step = DiagramStep(kind.procedure);
  std::u16string classText;
  Guarded(step, [&] { classText = ra::Text(roseItem, Item::KindText); });
  Ptr diagrams;
  if (classText == u"Category") {
    Guarded(step, [&] { TraceLine(std::u16string(kind.categoryTrace) + ra::Text(roseItem, Item::Name)); });
    ForEachOf(step, roseItem, Category::UseCases, kItem, [&](Disp* useCase, std::int32_t) {
      Guarded(step, [&] {
        // A use case without diagrams of this sort is passed over before the symbol lookup and so
        // leaves no trace line either.
        if (ra::Count(ra::Object(useCase, kind.useCaseDiagrams, kItem).Get()) < 1) return;
        const std::u16string id = ScopedId(useCase);
        if (!id.empty()) GenerateOwnerDiagrams(kind, ElementOf(id).Get(), useCase);
      });
    });
    Guarded(step, [&] { diagrams = ra::Object(roseItem, kind.categoryDiagrams, kItem); });
  } else if (classText == u"UseCase") {
    Guarded(step, [&] { TraceLine(std::u16string(kind.useCaseTrace) + ra::Text(roseItem, Item::Name)); });
    Guarded(step, [&] { diagrams = ra::Object(roseItem, kind.useCaseDiagrams, kItem); });
  } else {
    // The kind text of the item becomes the title of the box, which shows what was met in place of
    // a category or use case.
    Guarded(step, [&] { Box(kind.unexpectedOwner, classText); });
  }
  // An unexpected owner has left diagrams null, so the count stays 0 and the function ends before
  // any extension element is made.
  std::int32_t count = 0;
  Guarded(step, [&] {
    if (diagrams) count = ra::Count(diagrams.Get());
  });
  if (count < 1) return;
  com::ComPtr<sarnec::_YelModelElement> extension = GetExtensionElement(element);
  // Past the early return the kind text is either UseCase or Category, so two cases are enough.
  const com::DISPID taken = classText == u"UseCase" ? kind.useCaseDiagrams : kind.categoryDiagrams;
  ForEachOf(step, roseItem, taken, kItem,
            [&](Disp* diagram, std::int32_t) { Guarded(step, [&] { kind.create(extension.Get(), diagram); }); });
}

void GenerateModuleDiagram(lissow::IUMLModelElement* element, Disp* roseSubsystem) {
  const Procedure step = DiagramStep(u"GenerateModuleDiagram");
  std::int32_t count = 0;
  Guarded(step, [&] { count = ra::Count(ra::Object(roseSubsystem, Subsystem::ModuleDiagrams, kItem).Get()); });
  if (count < 1) return;
  com::ComPtr<sarnec::_YelModelElement> extension = GetExtensionElement(element);
  ForEachOf(step, roseSubsystem, Subsystem::ModuleDiagrams, kItem, [&](Disp* diagram, std::int32_t) {
    Guarded(step, [&] {
      // A diagram that the collection lists but whose Subsystem is another item is skipped, so it
      // is not attached to the wrong extension element.
      if (ParentIs(diagram, ModuleDiagram::Subsystem, kItem, roseSubsystem))
        CreateDiagram(kModuleDiagram, extension.Get(), diagram);
    });
  });
}

void GenerateDeploymentDiagram(lissow::IUMLModelElement* model, Disp* roseModel) {
  const Procedure step = DiagramStep(u"GenerateDeploymentDiagram");
  Guarded(step, [&] {
    const auto diagram = ra::Object(roseModel, Model::DeploymentDiagram, kItem);
    // A deployment diagram without item views makes nothing at all, not even an extension element
    // for the model.
    if (ra::Count(ra::Object(diagram.Get(), Diagram::ItemViews, kItem).Get()) == 0) return;
    com::ComPtr<sarnec::_YelModelElement> extension = GetExtensionElement(model);
    CreateDiagram(kDeploymentDiagram, extension.Get(), diagram.Get());
  });
}

// Declared ahead because the two functions below call it and are in turn called by it.
void GenerateStateActivityDiagram(Disp* roseItem);

// A child whose state machines have an owner and a symbol is walked like its parent.
void NestedStateDiagrams(Disp* child) {
  // A child that fails this test is dropped with everything below it: the nested classes and
  // operations of such a class are not reached either.
  if (!ra::Object(child, Item::StateMachineOwner, kItem)) return;
  if (!ScopedId(child).empty()) GenerateStateActivityDiagram(child);
}

// The states (with the parent vertex as their parent) that became composite states, and every
// activity, of the owner's state machines (12744).
void FindStatesAndActivitiesInStateMachines(Disp* owner, Disp* parentVertex) {
  const Procedure step = DiagramStep(u"FindStatesAndActivitiesInStateMachines");
  ForEachOf(step, owner, StateMachineOwner::StateMachines, kItem, [&](Disp* machine, std::int32_t) {
    ForEachOf(step, machine, StateMachine::States, kItem, [&](Disp* state, std::int32_t) {
      Guarded(step, [&] {
        // A state is walked from its direct parent. One that is nested deeper is left to the call
        // made for its own parent vertex, which keeps it from being handled at several levels.
        if (!ParentIs(state, Vertex::Parent, kItem, parentVertex)) return;
        const std::int32_t index = Tables().FindGlobalSymbol(MakeName1(state), ra::Text(state, Item::KindText));
        if (index == kNotFound) return;
        const auto element = ElementOf(Tables().Global(index).Id);
        // The type is read from the built UML element, not from Rose, so a state that was built as
        // anything but a composite state ends here.
        if (element && TypeUMLOf(element.Get()) == u"UMLCompositeState") GenerateStateActivityDiagram(state);
      });
    });
    ForEachOf(step, machine, StateMachine::Activities, kItem, [&](Disp* activity, std::int32_t) {
      Guarded(step, [&] {
        const std::int32_t index = Tables().FindGlobalSymbol(MakeName1(activity), ra::Text(activity, Item::KindText));
        if (index != kNotFound) GenerateStateActivityDiagram(activity);
      });
    });
  });
}

struct StateOwnerRow {
  std::u16string_view classText;
  std::u16string_view trace;
  com::DISPID firstChildren = 0;  // walked before the owner's own machines
  com::DISPID secondChildren = 0;
  bool vertex = false;  // the item is the parent vertex of its machines
};

// The two ids name the child collections in the order they are walked: a category goes through its
// classes, then its use cases, then its own machines, while an operation has just its own
// machines. An item kind without a row is reported as an unexpected owner.
constexpr StateOwnerRow kStateOwners[] = {
    {u"Category", u"GenerateStateActivityDiagram -- category: ", Category::Classes, Category::UseCases},
    {u"Operation", u"GenerateStateActivityDiagram -- operation: "},
    {u"UseCase", u"GenerateStateActivityDiagram -- Use Case: "},
    {u"Class", u"GenerateStateActivityDiagram -- class: ", Class::NestedClasses, Class::Operations},
    {u"State", u"GenerateStateActivityDiagram -- state: ", 0, 0, true},
    {u"Activity", u"GenerateStateActivityDiagram -- activity: ", 0, 0, true},
};

// Works depth first: the children named by the row, then the states and activities inside the
// item's machines, then the diagrams of the machines themselves. This function and
// FindStatesAndActivitiesInStateMachines call each other until an item has no state machine owner
// or its owner has no machines.
void GenerateStateActivityDiagram(Disp* roseItem) {
  const Procedure step = DiagramStep(u"GenerateStateActivityDiagram");
  std::u16string classText;
  Guarded(step, [&] { classText = ra::Text(roseItem, Item::KindText); });
  const StateOwnerRow* row = nullptr;
  // The kind texts of the table differ from each other, so at most one row matches and the loop
  // can run to its end.
  for (const StateOwnerRow& candidate : kStateOwners) {
    if (candidate.classText == classText) row = &candidate;
  }
  if (row == nullptr) {
    Guarded(step, [&] { Box(u"Unexpected owner of State/Activity Diagram", classText); });
    return;
  }
  Guarded(step, [&] { TraceLine(std::u16string(row->trace) + ra::Text(roseItem, Item::Name)); });
  // 0 marks an unused slot; both are unused for operations, use cases, states and activities.
  for (com::DISPID children : {row->firstChildren, row->secondChildren}) {
    if (children == 0) continue;
    ForEachOf(step, roseItem, children, kItem,
              [&](Disp* child, std::int32_t) { Guarded(step, [&] { NestedStateDiagrams(child); }); });
  }
  Ptr owner;
  Guarded(step, [&] { owner = ra::Object(roseItem, Item::StateMachineOwner, kItem); });
  if (!owner) return;
  // Asks just whether the collection object is there. An empty collection passes, and the loops
  // below then have nothing to do.
  bool hasMachines = false;
  Guarded(step,
          [&] { hasMachines = static_cast<bool>(ra::Object(owner.Get(), StateMachineOwner::StateMachines, kItem)); });
  if (!hasMachines) return;
  // Null for categories, classes, operations and use cases. It serves as the parent that states
  // are compared with, and also selects the kind of symbol lookup in the loop below.
  Disp* parentVertex = row->vertex ? roseItem : nullptr;
  FindStatesAndActivitiesInStateMachines(owner.Get(), parentVertex);
  ForEachOf(step, owner.Get(), StateMachineOwner::StateMachines, kItem, [&](Disp* machine, std::int32_t index) {
    Guarded(step, [&] {
      std::u16string name;
      std::int32_t symbol = kNotFound;
      std::u16string id;
      // A machine without a parent vertex has a scoped symbol of its own. For a machine inside a
      // state or activity the global symbol of that vertex is taken instead, so its diagrams hang
      // on the extension of the state or activity.
      if (parentVertex == nullptr) {
        name = ra::Text(machine, Item::Name);
        // An unnamed machine at index 2 becomes StateMachine2. In this branch the name serves the
        // box text alone; the lookup goes by the qualified name and the machine's unique key.
        if (name.empty()) name = u"StateMachine" + DecimalText(index);
        symbol = Tables().FindScopedSymbol(ra::Text(machine, Item::QualifiedName), ra::Text(machine, Item::KindText),
                                           MachineUniqueKey(machine));
        if (symbol != kNotFound) id = Tables().Scoped(symbol).Id;
      } else {
        name = MakeName1(parentVertex);
        symbol = Tables().FindGlobalSymbol(name, ra::Text(parentVertex, Item::KindText));
        if (symbol != kNotFound) id = Tables().Global(symbol).Id;
      }
      // The return leaves the step for this one machine; the loop goes on with the owner's next
      // machine.
      if (symbol == kNotFound) {
        Box(u"Could not find SM: " + name);
        return;
      }
      const auto element = ElementOf(id);
      // A symbol whose element was not built is passed over without a message, unlike the unknown
      // symbol above.
      if (!element) return;
      // Fetched before the diagrams are looked at, so a machine without diagrams also gets an
      // extension element, other than the owners in GenerateOwnerDiagrams.
      com::ComPtr<sarnec::_YelModelElement> extension = GetExtensionElement(element.Get());
      ForEachOf(step, machine, StateMachine::Diagrams, kItem, [&](Disp* diagram, std::int32_t) {
        Guarded(step, [&] { CreateDiagram(kStateActivityDiagram, extension.Get(), diagram); });
      });
    });
  });
}

// The element's extensionId tells whether an extension exists. Class, scenario and state diagrams
// of one owner are made by separate calls and meet in the same extension through that id. When a
// step fails, the caller may get null or a partly registered object, since the pointer is filled
// before the ids are.
com::ComPtr<sarnec::_YelModelElement> GetExtensionElement(lissow::IUMLModelElement* element) {
  if (element == nullptr) return nullptr;
  com::ComPtr<sarnec::_YelModelElement> extension;
  Guarded(kSkipFailures, [&] {
    const std::u16string current = Read<&lissow::IUMLModelElement::get_extensionId>(element);
    const std::u16string xid = XidOf(element);
    if (current.empty()) {
      extension = NewUml<sarnec::_YelModelElement>(com::CLSID_YelModelElement);
      const std::u16string id = Tables().NewId();
      PutText(extension.Get(), &sarnec::_YelModelElement::put_extId, id);
      // Writing the id back is what lets the next call take the other branch. Without it a further
      // call for the same element would make a second extension.
      PutText(element, &lissow::IUMLModelElement::put_extensionId, id);
      sarnec::_YelModelElement* added = extension.Get();
      Check(Data().yelNamespace->AddOwnedElement(&added));
      TraceLine(u"New YelModelElement created @ " + id + u", extends " + xid);
    } else {
      // The lookup key is passed as a Variant holding the id text, the same text that was put as
      // extId when the extension was made.
      com::Variant key(current);
      Check(Data().yelNamespace->GetOwnedElement(&key, extension.Out()));
      TraceLine(u"Using existing YelModelElement @ " + current + u", extends " + xid);
    }
  });
  return extension;
}

}  // namespace

// Goes down through the owned packages before it handles the current one, so the diagrams of inner
// packages are made first. The model takes its Rose items from the views of roseModel, a package
// takes its own from the tool object stored on it.
void CreatePackageDiagrams(lissow::IUMLPackage* package) {
  ModuleData& data = Data();
  com::ComPtr<com::IUnknown> current(package);
  const bool top = !current;
  if (top) current = data.umlModel.As<com::IUnknown>();
  const auto owned = Read<&lissow::IUMLNamespace::get_ownedElements>(current.Get());
  const com::LONG count = Count(owned.Get());
  // Taking the count before the loop ends the walk at the size the list had at the start.
  // CreateComment adds comments for notes and placeholders to umlModel while the packages under it
  // are being walked.
  for (com::LONG n = 1; n <= count; ++n) {
    const auto element = Owned(owned.Get(), n);
    if (IsUMLType(element.Get(), u"UMLPackage")) CreatePackageDiagrams(Face<lissow::IUMLPackage>(element.Get()).Get());
  }
  TraceLine(u"Create Package diagrams for " + QualifiedNameOf(current.Get()) + u"/" + NameOf(current.Get()));
  const auto element = Face<lissow::IUMLModelElement>(current.Get());
  // The diagrams of the logical view's and component view's root items are attached to the model
  // element itself, together with the single deployment diagram.
  if (top) {
    const auto logical = ra::Object(data.roseModel.Get(), Model::LogicalView, kItem);
    GenerateOwnerDiagrams(kClassDiagrams, element.Get(), logical.Get());
    GenerateOwnerDiagrams(kScenarioDiagrams, element.Get(), logical.Get());
    if (data.roseVersion >= ra::kStateMachines) GenerateStateActivityDiagram(logical.Get());
    GenerateModuleDiagram(element.Get(), ra::Object(data.roseModel.Get(), Model::ComponentView, kItem).Get());
    GenerateDeploymentDiagram(element.Get(), data.roseModel.Get());
    return;
  }
  // The tool object is the way back from the UML package to the Rose category or subsystem whose
  // diagrams are wanted.
  const auto tool = Read<&lissow::IUMLModelElement::get_toolObject>(current.Get());
  const auto roseItem = tool.As<com::IDispatch>();
  // A subsystem carries module diagrams alone. The early return also keeps it from the owner
  // functions below, which would report its kind as unexpected.
  if (IsUMLType(current.Get(), u"UMLSubsystem")) {
    GenerateModuleDiagram(element.Get(), roseItem.Get());
    return;
  }
  GenerateOwnerDiagrams(kClassDiagrams, element.Get(), roseItem.Get());
  GenerateOwnerDiagrams(kScenarioDiagrams, element.Get(), roseItem.Get());
  // The same version test as for the model: from kStateMachines on, state and activity diagrams
  // are made too.
  if (data.roseVersion >= ra::kStateMachines) GenerateStateActivityDiagram(roseItem.Get());
}

}  // namespace dovrett
