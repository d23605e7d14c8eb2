// What an activity model has beyond a state machine: partitions from the swimlanes and, from
// Rose 7.0 on, object flow states with the transitions into and out of them.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_export/model/dummy_class.hpp"
#include "rose_export/model/state_machine_parts.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

// Fills an activity model in an order that later steps rely on. CreateActivityModel first settles
// whether objects can be exported, then adds partitions, has CreateStateMachine build the
// vertices, and last adds object flows, which look those vertices up. The passes share the symbol
// tables: an id entered under a key in one pass is how a later pass finds the same element. Work
// is cut into Guarded blocks, so a failure ends its own block, and the code after it tests what
// was produced.
UmlPtr<lissow::IUMLModelElement> ModelElementById(const std::u16string& id) { return FindById(id); }

// The UML vertex built for a Rose item, or none when the item has no symbol.
UmlPtr<lissow::IUMLModelElement> VertexOf(Disp* item) {
  // Two lookups can come up empty: the item may have no symbol, or its symbol's id may have no
  // element built yet. Callers see the same null for both.
  const ItemSymbol symbol = FindItemSymbol(item);
  return symbol.found() ? ModelElementById(symbol.id()) : UmlPtr<lissow::IUMLModelElement>();
}

// Null counts as not an action state, so callers can pass a failed lookup straight in and reach
// their error branch.
bool IsActionState(lissow::IUMLModelElement* element) { return element && IsUMLType(element, u"UMLActionState"); }

void CreatePartitions(const Procedure& procedure, Disp* machineItem, lissow::IUMLActivityModel* model) {
  ForEach(procedure, machineItem, StateMachine::SwimLanes, com::IID_SwimLane, [&](Disp* lane) {
    UmlPtr<lissow::IUMLPartition> partition;
    Guarded(procedure, [&] {
      partition = NewUml<lissow::IUMLPartition>(lissow::CLSID_UMLPartition);
      const std::u16string name = ra::Text(lane, Item::Name);
      SetName(partition.Get(), name);
      // The symbol table supplies the partition's id through this key, which is derived from the
      // lane and not from its possibly empty name.
      const std::u16string key = MakeName1(lane);
      const std::int32_t index = Tables().EnterGlobalSymbol(key, key, ra::Text(lane, Item::KindText));
      SetXid(partition.Get(), Tables().Global(index).Id);
      SetVisibility(partition.Get(), u"public");
      // An unnamed lane keeps its empty name but needs a readable last segment here: in a model
      // qualified as A::B it becomes A::B::<unnamed>.
      SetQualifiedName(partition.Get(),
                       QualifiedNameOf(model) + u"::" + (name.empty() ? std::u16string(u"<unnamed>") : name));
      AddTo(model, &lissow::IUMLActivityModel::get_ownedPartitions, partition.Get());
    });
    // Without a partition there is nothing to hold the lane's items, so the lane is dropped and
    // the next one is tried.
    if (!partition) return;
    ForEach(procedure, lane, SwimLane::Items, com::IID_IRoseItem, [&](Disp* item) {
      Guarded(procedure, [&] {
        const std::u16string kind = ra::Text(item, Item::KindText);
        // Lanes can list other kinds of item; these are passed over without a trace.
        if (kind != u"State" && kind != u"Activity") return;
        const ItemSymbol symbol = FindItemSymbol(item);
        // Contents are stored as ids, so a symbol is enough and the vertex need not exist. That is
        // what lets partitions be made before CreateStateMachine runs.
        if (symbol.found())
          AddRefTo(partition.Get(), &lissow::IUMLPartition::get_contents, symbol.id());
        else
          TraceLine(u"Error*** Unable to locate " + symbol.kind + u" " + symbol.key);
      });
    });
  });
}

// The transition of an object flow from `source` to `target`.
void BuildFlowTransition(const Procedure& procedure, Disp* flow, Disp* object, lissow::IUMLModelElement* source,
                         lissow::IUMLModelElement* target, lissow::IUMLActivityModel* model) {
  Guarded(procedure, [&] {
    const auto transition = NewUml<lissow::IUMLTransition>(lissow::CLSID_UMLTransition);
    // The key pairs the object with the flow, so flows of one object are told apart. The id behind
    // it is used for the transition and for the references at both ends.
    const std::u16string key = MakeName2(object, flow);
    const std::u16string id = Tables().Global(Tables().EnterGlobalSymbol(key, key, u"ObjectFlow")).Id;
    SetName(transition.Get(), ra::Text(flow, Item::Name));
    SetXid(transition.Get(), id);
    const auto element = Face<lissow::IUMLModelElement>(transition);
    const std::u16string stereotype = ra::Text(flow, Item::Stereotype);
    if (!stereotype.empty()) {
      Tables().EnterStereotype(stereotype, u"Transition", id);
      AddStereotypeRef(element.Get(), stereotype, u"Transition");
    }
    AddDocumentation(element.Get(), ra::Text(flow, Item::Documentation));
    TraceLine(u"Create Object Flow Transition @ " + id);
    AddTo(model, &lissow::IUMLActivityModel::get_transitions, transition.Get());
    const std::u16string sourceId = XidOf(source);
    const std::u16string targetId = XidOf(target);
    // Each end is recorded twice, as a reference on the transition and as an entry in the vertex's
    // outgoing or incoming list. Keep the two in step when changing either.
    AddRefTo(Face<lissow::IUMLStateVertex>(source).Get(), &lissow::IUMLStateVertex::get_outgoing, id);
    PutText(transition.Get(), &lissow::IUMLTransition::SetSourceRef, sourceId);
    TraceLine(u"   Source Set for transition: " + sourceId);
    PutText(transition.Get(), &lissow::IUMLTransition::SetTargetRef, targetId);
    TraceLine(u"   Target Set for transition: " + targetId);
    AddRefTo(Face<lissow::IUMLStateVertex>(target).Get(), &lissow::IUMLStateVertex::get_incoming, id);
    TraceLine(u"Trans @ " + id + u" added as incoming for " + targetId);
  });
}

// Object flow states for the flows into each object, with the transitions from their producers.
void CreateFlowsIntoObjects(const Procedure& procedure, Disp* machineItem, lissow::IUMLActivityModel* model,
                            lissow::IUMLPackage* package, const std::u16string& machineName) {
  ForEach(procedure, machineItem, StateMachine::Objects, com::IID_Object, [&](Disp* object) {
    Ptr flows;
    // An object whose flow collection can't be read leaves flows null and is skipped.
    Guarded(kSkipFailures, [&] { flows = ra::Object(object, Object::IncomingObjectFlows, com::IID_Collection); });
    if (!flows) return;
    std::u16string objectName;
    std::int32_t count = 0;
    Guarded(procedure, [&] {
      objectName = ra::Text(object, Item::Name);
      count = ra::Count(flows.Get());
      // With no incoming flows the loop below doesn't run, so no object flow state or symbol is
      // made here for the object.
      if (count == 0) ReportError(kObjectWithoutIncomingFlow, kExportTitle, objectName, machineName);
    });
    bool first = true;  // the object's first object flow state takes its symbol's id
    // Rose collections count from 1, so the last index is count itself. If reading the count
    // failed, it is still 0 and nothing is visited.
    for (std::int32_t i = 1; i <= count; ++i) {
      Ptr flow;
      std::u16string stateId;
      UmlPtr<lissow::IUMLModelElement> state;  // none while the state's machine is not built yet
      Guarded(procedure, [&] {
        flow = ra::Item(flows.Get(), i, com::IID_ObjectFlow);
        const Ptr roseState = ra::Object(flow.Get(), ObjectFlow::DeliveredState, com::IID_IRoseItem);
        if (!roseState) {
          ReportError(kObjectWithoutState, kExportTitle, objectName, machineName);
          return;
        }
        const ItemSymbol symbol = FindItemSymbol(roseState.Get());
        if (!symbol.found()) return;
        stateId = symbol.id();
        state = ModelElementById(stateId);
      });
      // Empty when the flow couldn't be read, delivers no state, or delivers one without a symbol.
      // The flow then yields no elements, and first stays set for the next flow.
      if (stateId.empty()) continue;
      UmlPtr<lissow::IUMLClassifierInState> inState;
      Guarded(procedure, [&] {
        inState = NewUml<lissow::IUMLClassifierInState>(lissow::CLSID_UMLClassifierInState);
        SetName(inState.Get(), objectName);
        const std::u16string id = Tables().NewId();
        SetXid(inState.Get(), id);
        TraceLine(u"Create UMLClassifierInState @ " + id);
        PutText(inState.Get(), &lissow::IUMLClassifierInState::SetInStateRef, stateId);
        // An existing state gets the back reference now; otherwise the new id is parked under the
        // state's id, since there is no element to add it to.
        if (state)
          AddRefTo(Face<lissow::IUMLState>(state).Get(), &lissow::IUMLState::get_classifierInState, id);
        else
          Data().pendingClassifiersInState.emplace(stateId, id);
        AddOwned(package, inState.Get());
      });
      // A separate block, so an object without a class, or with one missing from the symbol table,
      // still gets its object flow state.
      Guarded(procedure, [&] {
        if (!ra::Bool(object, Object::HasClass)) return;
        const Ptr cls = ra::Object(object, Object::Class, com::IID_Class);
        const std::int32_t index = Tables().FindScopedSymbol(ra::Text(cls.Get(), Item::QualifiedName),
                                                             ra::Text(cls.Get(), Item::KindText), u"");
        if (index == kNotFound) throw com::RuntimeError(com::kSubscriptOutOfRange);  // the type stays unset
        PutText(inState.Get(), &lissow::IUMLClassifierInState::SetTypeRef, Tables().Scoped(index).Id);
      });
      UmlPtr<lissow::IUMLObjectFlowState> flowState;
      Guarded(procedure, [&] {
        // CreateFlowsOutOfObjects rebuilds this exact key to find the object's flow state, so both
        // must change together. The key doesn't involve the flow, so all flow states of one object
        // also share it as their name.
        const std::u16string key = MakeName2(object, machineItem);
        const std::u16string symbolId = Tables().Global(Tables().EnterGlobalSymbol(key, key, u"ObjectFlowState")).Id;
        // Further flows into the object give further object flow states with ids of their own.
        const std::u16string id = first ? symbolId : Tables().NewId();
        // Cleared only once a flow gets this far. With three flows where the first delivers no
        // state, the second takes the symbol's id and the third a new one.
        first = false;
        flowState = NewUml<lissow::IUMLObjectFlowState>(lissow::CLSID_UMLObjectFlowState);
        SetName(flowState.Get(), key);
        SetXid(flowState.Get(), id);
        TraceLine(u"Create ObjectFlowState '" + key + u" @ " + id);
        // The flow state goes under the machine's top composite state, which therefore has to
        // exist before this pass.
        const auto top = Face<lissow::IUMLCompositeState>(Held(model, &lissow::IUMLActivityModel::get_top));
        AddTo(top.Get(), &lissow::IUMLCompositeState::get_subStates, flowState.Get());
        PutText(flowState.Get(), &lissow::IUMLObjectFlowState::SetTypeStateRef, XidOf(inState.Get()));
      });
      if (!flowState) continue;
      Guarded(procedure, [&] {
        const Ptr source = ra::Object(flow.Get(), Relation::Client, com::IID_IRoseItem);
        const UmlPtr<lissow::IUMLModelElement> producer =
            source ? VertexOf(source.Get()) : UmlPtr<lissow::IUMLModelElement>();
        // A missing source, a source with no vertex and a vertex that isn't an action state all
        // end in the error. The object flow state stays in the model without this incoming
        // transition.
        if (IsActionState(producer.Get()))
          BuildFlowTransition(procedure, flow.Get(), object, producer.Get(),
                              Face<lissow::IUMLModelElement>(flowState).Get(), model);
        else
          ReportError(kFlowOfCompositeActivity, kExportTitle,
                      source ? ra::Text(source.Get(), Item::Name) : std::u16string(), machineName);
      });
    }
  });
}

// Transitions from the object flow states to the activities that consume the objects.
void CreateFlowsOutOfObjects(const Procedure& procedure, Disp* machineItem, lissow::IUMLActivityModel* model,
                             const std::u16string& machineName) {
  ForEach(procedure, machineItem, StateMachine::Activities, com::IID_Activity, [&](Disp* activity) {
    ForEach(procedure, activity, Activity::IncomingObjectFlows, com::IID_ObjectFlow, [&](Disp* flow) {
      Guarded(procedure, [&] {
        const Ptr object = ra::Object(flow, Relation::Client, com::IID_Object);
        // Not found means CreateFlowsIntoObjects entered no flow state for this object, so there
        // is nothing to start a transition from.
        const std::int32_t index = Tables().FindGlobalSymbol(MakeName2(object.Get(), machineItem), u"ObjectFlowState");
        if (index == kNotFound) return;
        // The symbol's id belongs to the object's first flow state, so all outgoing transitions
        // start there, even when the object has several.
        const UmlPtr<lissow::IUMLModelElement> flowState = ModelElementById(Tables().Global(index).Id);
        const ItemSymbol symbol = FindItemSymbol(activity);
        if (!symbol.found()) return;
        const UmlPtr<lissow::IUMLModelElement> consumer = ModelElementById(symbol.id());
        if (IsActionState(consumer.Get()))
          BuildFlowTransition(procedure, flow, object.Get(), flowState.Get(), consumer.Get(), model);
        else
          ReportError(kFlowOfCompositeActivity, kExportTitle, ra::Text(activity, Item::Name), machineName);
      });
    });
  });
}

}  // namespace

void CreateActivityModel(Disp* machineItem, lissow::IUMLActivityModel* model, lissow::IUMLPackage* package) {
  const Procedure procedure{kExportFailed, u"CreateActivityModel"};
  const bool withObjects = Data().roseVersion >= ra::kObjectFlows;
  Guarded(procedure, [&] { TraceLine(u"Process Activity Model: " + QualifiedNameOf(model)); });
  // MakeObjectsExportable is tried only when some object lacks a class. If that fails too, the
  // return comes before partitions and states are created, so the model gets none of its content
  // here.
  if (withObjects &&
      !AllObjectsHaveClasses(machineItem, StateMachine::Objects, {kGenerateFailed, u"ExportableMachine"}) &&
      !MakeObjectsExportable(machineItem, StateMachine::Objects, {kGenerateFailed, u"MakeMachineExportable"})) {
    Guarded(procedure,
            [&] { ReportError(kNoDummyClassForActivities, kExportTitle, ra::Text(machineItem, Item::QualifiedName)); });
    return;
  }
  CreatePartitions(procedure, machineItem, model);
  // Must come after the object check and before both flow passes, which need the top state and the
  // action states as built elements.
  CreateStateMachine(machineItem, Face<lissow::IUMLStateMachine>(model).Get());
  if (!withObjects) return;
  std::u16string machineName;
  // Used only in error messages, so a failed read leaves it empty and the flows are still
  // exported.
  Guarded(procedure, [&] { machineName = ra::Text(machineItem, Item::QualifiedName); });
  CreateFlowsIntoObjects(procedure, machineItem, model, package, machineName);
  // Runs second because it looks up the symbols that CreateFlowsIntoObjects enters; in the reverse
  // order those lookups would find no flow states.
  CreateFlowsOutOfObjects(procedure, machineItem, model, machineName);
}

}  // namespace dovrett
