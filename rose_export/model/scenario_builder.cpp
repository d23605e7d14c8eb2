/*
 * Turns a scenario diagram into a UML collaboration: a classifier role for each object,
 * association roles for the links of a collaboration diagram, and one interaction holding the
 * messages. CreateScenario makes the classifier roles first, because link ends and message ends
 * look them up by the id of the object's symbol. Objects, links and messages take ids from symbols
 * entered earlier, while end roles, interactions and actions are given new ones. The diagram must
 * be exportable, or be made so, before anything is created.
 */
#include "rose_export/model/scenario_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/dummy_class.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/support/export_strings.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

namespace dovrett {

using namespace ra::dispid;
namespace {

// Shared by the helpers below, so a failure in one of them is reported under CreateScenario as
// well.
const Procedure kProcedure{kGenerateFailed, u"CreateScenario"};

constexpr std::int32_t kSubscriptOutOfRange = 9;  // the run-time error of a missing member

// The diagram is part of the key, so an object is looked up separately for each diagram. Role
// creation and ObjectId must go on using the same key, or links and messages would miss their
// roles.
std::u16string ObjectKey(Disp* object, Disp* diagram) { return MakeName2(object, diagram); }

// The "ScenarioObject" id of an object of the diagram; an object that is not one of the
// diagram's fails with a description that names it.
std::u16string ObjectId(Disp* object, Disp* diagram) {
  const std::int32_t index = Tables().FindGlobalSymbol(ObjectKey(object, diagram), u"ScenarioObject");
  if (index == kNotFound) {
    std::u16string name = ra::Text(object, Item::Name);
    if (name.empty()) name = u"<unnamed>";
    // Thrown rather than returned, so that the caller's guarded step stops here and sets no
    // reference with an empty id.
    throw com::RuntimeError(kSubscriptOutOfRange, u"the object '" + name + u"' is not one of the diagram's objects");
  }
  return Tables().Global(index).Id;
}

com::ComPtr<lissow::IUMLMultiplicity> NewMultiplicity(com::LONG lower, com::LONG upper) {
  auto multiplicity = NewUml<lissow::IUMLMultiplicity>(lissow::CLSID_UMLMultiplicity);
  Check(multiplicity->put_lower(lower));
  Check(multiplicity->put_upper(upper));
  return multiplicity;
}

std::u16string PersistenceWord(std::int16_t number) {
  switch (number) {
    case 0:
      return u"persistent";
    case 1:
      return u"static";
    case 2:
      return u"transient";
    default:
      return {};
  }
}

void CreateClassifierRoles(Disp* diagram, Uml* collaboration, const std::u16string& collaborationName) {
  ForEach(kProcedure, diagram, ScenarioDiagram::Objects, com::IID_Object, [&](Disp* object) {
    std::u16string key;
    // An object without a symbol still gets a role, under this placeholder id, whereas ObjectId
    // throws for it.
    std::u16string id = u"X.Unknown";
    Guarded(kProcedure, [&] {
      key = ObjectKey(object, diagram);
      const std::int32_t index = Tables().FindGlobalSymbol(key, u"ScenarioObject");
      if (index != kNotFound) id = Tables().Global(index).Id;
    });
    com::ComPtr<lissow::IUMLClassifierRole> created;
    Guarded(kProcedure, [&] { created = NewUml<lissow::IUMLClassifierRole>(lissow::CLSID_UMLClassifierRole); });
    Uml* const role = created.Get();
    Guarded(kProcedure, [&] { SetName(role, ra::Text(object, Item::Name)); });
    Guarded(kProcedure, [&] { SetXid(role, id); });
    Guarded(kProcedure, [&] { AddOwned(collaboration, role); });
    Guarded(kProcedure, [&] { AddDocumentation(role, DocumentationOf(object)); });
    Guarded(kProcedure, [&] { TraceLine(u"Object: " + key + u" added to collaboration: " + collaborationName); });
    Guarded(kProcedure, [&] {
      // An object with multiple instances gets the bounds 1 and -1, any other 1 and 1.
      Hold(role, &lissow::IUMLClassifierRole::SetMultiplicity,
           NewMultiplicity(1, ra::Bool(object, Object::MultipleInstances) ? -1 : 1).Get());
    });
    Guarded(kProcedure, [&] {
      const std::u16string word = PersistenceWord(ra::I2(object, Object::Persistence));
      // A number outside 0 to 2 has no word, and the role then gets no persistence tag.
      if (!word.empty()) AddTaggedValue(role, u"persistence", word);
    });
    Guarded(kProcedure, [&] {
      // The class is read only when the object has one; otherwise the role is left without a base.
      if (ra::Bool(object, Object::HasClass))
        PutText(role, &lissow::IUMLClassifierRole::SetBaseRef,
                ScopedIdOf(ra::Object(object, Object::Class, com::IID_Class).Get()));
    });
  });
}

// One end role of an association role, for the link's object `end` and the association's connection `which`.
void AddEndRole(Uml* associationRole, lissow::IUMLModelElement* association, com::LONG which, Disp* end, Disp* diagram,
                bool baseFirst) {
  com::ComPtr<lissow::IUMLAssociationEndRole> created;
  Guarded(kProcedure, [&] {
    created = NewUml<lissow::IUMLAssociationEndRole>(lissow::CLSID_UMLAssociationEndRole);
    SetName(created.Get(), u"");
    // End roles have no symbol, so a fresh id is drawn from the tables.
    SetXid(created.Get(), Tables().NewId());
  });
  Uml* const endRole = created.Get();
  // Runs exactly once, either before or after the end role joins the association role, as
  // `baseFirst` says.
  const auto setBase = [&] {
    Guarded(kProcedure, [&] {
      // Positions count from 1. The caller pairs 1 with the link's first object and 2 with its
      // second, so the association's connections must stand in that same order.
      PutText(endRole, &lissow::IUMLAssociationEndRole::SetBaseRef,
              XidOf(ItemOf(association, &lissow::IUMLAssociation::get_connections, which).Get()));
    });
  };
  if (baseFirst) setBase();
  Guarded(kProcedure, [&] { AddTo(associationRole, &lissow::IUMLAssociationRole::get_connections, endRole); });
  if (!baseFirst) setBase();
  Guarded(kProcedure, [&] {
    // Comes first because it may throw; in that case neither the type reference nor the entry in
    // the object's role is written.
    const std::u16string objectId = ObjectId(end, diagram);
    const auto objectRole = FindById(objectId);
    PutText(endRole, &lissow::IUMLAssociationEndRole::SetType2Ref, objectId);
    AddRefTo(objectRole.Get(), &lissow::IUMLClassifierRole::get_associationEnds, XidOf(endRole));
  });
}

void CreateAssociationRoles(Disp* diagram, Uml* collaboration, const std::u16string& collaborationName) {
  ForEach(kProcedure, diagram, ScenarioDiagram::Objects, com::IID_Object, [&](Disp* object) {
    ForEachOf(kProcedure, object, Object::Links, com::IID_Link, [&](Disp* link, std::int32_t j) {
      com::ComPtr<Disp> association;
      // Uses the skipping guard because a link without an association is an expected case, dealt
      // with below.
      Guarded(kSkipFailures, [&] { association = ra::Object(link, Link::Association, com::IID_Association); });
      com::ComPtr<IRoleEndpoint> endA;
      com::ComPtr<IRoleEndpoint> endB;
      if (association) {
        Guarded(kProcedure, [&] {
          endA = EndpointOf(ra::Object(association.Get(), Association::Role1, com::IID_Role).Get());
          endB = EndpointOf(ra::Object(association.Get(), Association::Role2, com::IID_Role).Get());
        });
      }
      // The pointers are tested before EndpointIsNull is asked, so that it is not called with a
      // null one.
      const bool taken = endA && endB && !EndpointIsNull(endA.Get()) && !EndpointIsNull(endB.Get());
      if (!taken) {
        Guarded(kProcedure, [&] {
          // A link that carries no messages is dropped without a report; one that has some is
          // worth an error, since its role will be missing.
          if (ra::Count(ra::Object(link, Link::Messages, com::IID_Collection).Get()) == 0) return;
          std::u16string name = ra::Text(object, Item::Name);
          // An object "o" of class Order is reported as "o:Order" and an unnamed one as ":Order".
          // Only an unnamed object without a class falls back to "<unnamed>".
          if (ra::Bool(object, Object::HasClass))
            name += u":" + ra::Text(ra::Object(object, Object::Class, com::IID_Class).Get(), Item::Name);
          if (name.empty()) name = u"<unnamed>";
          ReportError(kLinkUnspecified, kCollaborationExportTitle, DecimalText(j), name, RoseQualifiedName(diagram));
        });
        // Leaves the lambda only, so the object's next link is still processed.
        return;
      }
      std::u16string key;
      com::ComPtr<lissow::IUMLAssociationRole> created;
      Guarded(kProcedure, [&] {
        key = MakeName2(link, diagram);
        const std::u16string id = GlobalId(Tables().FindGlobalSymbol(key, u"ScenarioLink"));
        created = NewUml<lissow::IUMLAssociationRole>(lissow::CLSID_UMLAssociationRole);
        SetName(created.Get(), ra::Text(link, Item::Name));
        SetXid(created.Get(), id);
      });
      Uml* const role = created.Get();
      // The pointer is still null when the guarded step failed before creating the role; nothing
      // below could work without it.
      if (!role) return;
      Guarded(kProcedure, [&] { AddDocumentation(role, DocumentationOf(link)); });
      Guarded(kProcedure, [&] {
        TraceLine(u"Link: " + key + u" added to collaboration: " + collaborationName + u" for object " +
                  ra::Text(object, Item::Name));
      });
      Guarded(kProcedure,
              [&] { Hold(role, &lissow::IUMLAssociationRole::SetMultiplicity, NewMultiplicity(1, 1).Get()); });
      com::ComPtr<lissow::IUMLModelElement> umlAssociation;
      Guarded(kProcedure, [&] {
        // The association's key is built from its two endpoints as well, and must match the key
        // used when its symbol was entered.
        const std::u16string associationKey = AssociationSymbolName(association.Get(), endA.Get(), endB.Get());
        const std::u16string id = GlobalId(Tables().FindGlobalSymbol(associationKey, u"Association"));
        PutText(role, &lissow::IUMLAssociationRole::SetBaseRef, id);
        // The base reference needs only the id, but the end roles read their connections from the
        // element itself. This is why CreatePackage processes associations before scenarios.
        umlAssociation = FindById(id);
      });
      com::ComPtr<Disp> first;
      com::ComPtr<Disp> second;
      Guarded(kProcedure, [&] { first = ra::Object(link, Link::FirstObject, com::IID_Object); });
      Guarded(kProcedure, [&] { second = ra::Object(link, Link::SecondObject, com::IID_Object); });
      AddEndRole(role, umlAssociation.Get(), 1, first.Get(), diagram, true);
      AddEndRole(role, umlAssociation.Get(), 2, second.Get(), diagram, false);
      // The role joins the collaboration only after its ends have been added, unlike the
      // classifier roles, which are attached before they are filled in.
      Guarded(kProcedure, [&] { AddOwned(collaboration, role); });
    });
  });
}

// The stereotype word of a synchronization number; other numbers keep the previous word.
std::u16string SynchronizationWord(std::int16_t number, const std::u16string& previous) {
  // For the numbers 1, 7, 0 in turn the words are "synchronous", "synchronous" again, and none: an
  // unknown number repeats the word, while 0 clears it.
  switch (number) {
    case 0:
      return {};
    case 1:
      return u"synchronous";
    case 2:
      return u"balking";
    case 3:
      return u"timeout";
    case 4:
      return u"asynchronous";
    default:
      return previous;
  }
}

// Works in two passes. The first creates the messages and chains each one to its predecessor; the
// second adds successors, sender, receiver and action, which need the messages and classifier
// roles to exist.
void CreateMessages(Disp* diagram, Uml* owner, Uml* collaboration) {
  com::ComPtr<Disp> messages;
  std::int32_t count = 0;
  Guarded(kProcedure, [&] {
    messages = ra::Object(diagram, ScenarioDiagram::Messages, com::IID_Collection);
    count = ra::Count(messages.Get());
  });
  // A diagram without messages gets no interaction at all, not an empty one.
  if (count <= 0) return;
  com::ComPtr<lissow::IUMLInteraction> interaction;
  Guarded(kProcedure, [&] {
    interaction = NewUml<lissow::IUMLInteraction>(lissow::CLSID_UMLInteraction);
    SetName(interaction.Get(), u"");
    SetXid(interaction.Get(), Tables().NewId());
    AddTo(collaboration, &lissow::IUMLCollaboration::get_interactions, interaction.Get());
  });
  Uml* const i = interaction.Get();
  // The id of the message before the current one, empty until the first has been handled.
  std::u16string earlier;
  std::u16string word;  // the word of the last message that had one
  ForEachItem(kProcedure, messages.Get(), com::IID_Message, [&](Disp* message, std::int32_t) {
    std::u16string key;
    com::ComPtr<lissow::IUMLMessage> created;
    Guarded(kProcedure, [&] {
      key = MakeName2(message, diagram);
      const std::u16string id = GlobalId(Tables().FindGlobalSymbol(key, u"ScenarioMessage"));
      created = NewUml<lissow::IUMLMessage>(lissow::CLSID_UMLMessage);
      SetXid(created.Get(), id);
      SetName(created.Get(), ra::Text(message, Item::Name));
    });
    Uml* const m = created.Get();
    if (!m) return;
    Guarded(kProcedure, [&] {
      // The previous word is passed in and the result stored back, so the value carries over from
      // one message to the next.
      word = SynchronizationWord(ra::I2(message, Message::Synchronization), word);
      if (word.empty()) return;
      // The word is entered in the stereotype table, with this message's id, before the reference
      // to it is made.
      Tables().EnterStereotype(word, u"Message", XidOf(m));
      AddStereotypeRef(m, word, u"Message");
    });
    Guarded(kProcedure, [&] { AddTo(i, &lissow::IUMLInteraction::get_messages, m); });
    Guarded(kProcedure, [&] { TraceLine(u"Message: " + key + u" Added to interaction: " + NameOf(i)); });
    Guarded(kProcedure, [&] {
      const std::u16string id = XidOf(m);
      // For messages A, B, C this gives B the predecessor A, and C the predecessor B; A has none.
      if (!earlier.empty()) {
        AddRefTo(m, &lissow::IUMLMessage::get_predecessors, earlier);
        TraceLine(u"Predecessor of message: " + id + u" is " + earlier);
      }
      earlier = id;
    });
  });
  // A successor's id is known only once the next message has been created, hence the second walk.
  // It relies on the interaction holding the messages in the order of the diagram.
  ForEachItem(kProcedure, messages.Get(), com::IID_Message, [&](Disp* message, std::int32_t k) {
    com::ComPtr<lissow::IUMLModelElement> m;
    Guarded(kProcedure, [&] { m = ItemOf(i, &lissow::IUMLInteraction::get_messages, k); });
    if (!m) return;
    // Positions count from 1, so with three messages the first and second get successors, and the
    // last is kept from asking for a fourth.
    if (k < count) {
      Guarded(kProcedure, [&] {
        const auto next = ItemOf(i, &lissow::IUMLInteraction::get_messages, k + 1);
        TraceLine(u"Successor of message @ " + XidOf(m.Get()) + u" is " + XidOf(next.Get()));
        AddRefTo(m.Get(), &lissow::IUMLMessage::get_successors, XidOf(next.Get()));
      });
    }
    // Serves both ends: the member pointers choose which reference is set on the message and which
    // list of the classifier role receives the message's id. The result is null when the object
    // has no symbol or its role is not found.
    const auto endRole = [&](com::DISPID end, com::HRESULT (lissow::IUMLMessage::*set)(com::BSTR),
                             com::HRESULT (lissow::IUMLClassifierRole::*list)(lissow::IUMLReferenceCollection**)) {
      com::ComPtr<lissow::IUMLModelElement> role;
      Guarded(kProcedure, [&] {
        const std::u16string id = ObjectId(ra::Object(message, end, com::IID_Object).Get(), diagram);
        PutText(m.Get(), set, id);
        role = FindById(id);
        AddRefTo(role.Get(), list, XidOf(m.Get()));
      });
      return role;
    };
    endRole(Message::Sender, &lissow::IUMLMessage::SetSenderRef, &lissow::IUMLClassifierRole::get_messages);
    // Kept, unlike the sender's role, because the called operation is listed with the receiver
    // below.
    const auto receiver = endRole(Message::Receiver, &lissow::IUMLMessage::SetReceiverRef,
                                  &lissow::IUMLClassifierRole::get_receivedMessages);
    bool callsOperation = false;
    std::u16string operationId;
    Guarded(kProcedure, [&] {
      // Set before the symbol lookup, so a message that calls an operation without a symbol still
      // gets a call action, only without a request reference.
      callsOperation = ra::Bool(message, Message::IsOperation);
      if (!callsOperation) return;
      const auto operation = ra::Object(message, Message::Operation, com::IID_Operation);
      const std::int32_t index =
          Tables().FindScopedSymbol(RoseQualifiedName(operation.Get()), ra::Text(operation.Get(), Item::KindText),
                                    ra::Text(operation.Get(), Item::UniqueId));
      if (index == kNotFound) return;
      // Stored before the reference is added, so the action can still use the id if that step
      // fails.
      operationId = Tables().Scoped(index).Id;
      AddRefTo(receiver.Get(), &lissow::IUMLClassifierRole::get_availableFeatures, operationId);
    });
    Guarded(kProcedure, [&] {
      const std::u16string name = ra::Text(message, Item::Name);
      const std::u16string id = Tables().NewId();
      if (callsOperation) {
        const auto action = NewUml<lissow::IUMLCallAction>(lissow::CLSID_UMLCallAction);
        SetName(action.Get(), name);
        SetXid(action.Get(), id);
        // Actions belong to the diagram's owner, not to the collaboration; the message refers to
        // its action by id only.
        AddOwned(owner, action.Get());
        // Only the number 1 counts as synchronous. A balking message (2) or one with a timeout (3)
        // gets an asynchronous action, while its stereotype keeps the more precise word.
        const bool synchronous = ra::I2(message, Message::Synchronization) == 1;
        PutText(action.Get(), &lissow::IUMLCallAction::put_mode, synchronous ? u"synchronous" : u"asynchronous");
        // The value -1 is COM's VARIANT_TRUE, so the flag says the same as the mode text.
        Check(action->put_isAsynchronous(synchronous ? 0 : -1));
        if (!operationId.empty()) PutText(action.Get(), &lissow::IUMLCallAction::SetRequestRef, operationId);
      } else {
        const auto action = NewUml<lissow::IUMLUninterpretedAction>(lissow::CLSID_UMLUninterpretedAction);
        SetName(action.Get(), name);
        SetXid(action.Get(), id);
        AddOwned(owner, action.Get());
      }
      // Comes last in the guarded step, so the message does not refer to an action that could not
      // be completed.
      PutText(m.Get(), &lissow::IUMLMessage::SetActionRef, id);
    });
  });
}

}  // namespace

void CreateScenario(Disp* diagram, Uml* owner) {
  // These starting values treat the diagram as a collaboration diagram if its type cannot be read,
  // and give the reports below a word to use.
  std::u16string word = u"collaboration";
  bool sequence = false;
  std::u16string qualifiedName;
  Guarded(kProcedure, [&] {
    // Type 1 is a sequence diagram; any other number is handled as a collaboration diagram.
    sequence = ra::I2(diagram, ScenarioDiagram::Type) == 1;
    word = ExportStrings().LoadResString(sequence ? kSequenceWord : kCollaborationWord);
    qualifiedName = RoseQualifiedName(diagram);
  });
  if (!ExportableDiagram(diagram)) {
    // If the diagram can be made exportable, that is reported and the export goes on; if not, the
    // diagram is skipped with a different message.
    if (!MakeDiagramExportable(diagram)) {
      Guarded(kProcedure, [&] { ReportError(kDiagramObjectUntyped, kExportTitle, word, qualifiedName); });
      return;
    }
    Guarded(kProcedure, [&] { ReportError(kDummyClassAssigned, kExportTitle, word, qualifiedName); });
  }
  // Sequence diagrams pass for every Rose version. Nothing has been added to the owner at this
  // point, so a skipped diagram leaves no partial collaboration.
  if (Data().roseVersion < ra::kCollaborationModels && !sequence) {
    Guarded(kProcedure, [&] {
      Handlers().LogMessage(kDiagramKindUnsupported, std::u16string(u"Collaboration"), ra::Text(diagram, Item::Name));
      TraceLine(u"**** " + qualifiedName + u" is a collaboration diagram, not supported in Rose 98--skipped");
    });
    return;
  }
  com::ComPtr<lissow::IUMLCollaboration> created;
  std::u16string name;
  Guarded(kProcedure, [&] {
    const std::u16string id = GlobalId(Tables().FindGlobalSymbol(MakeName1(diagram), u"Collaboration"));
    name = ra::Text(diagram, Item::Name);
    created = NewUml<lissow::IUMLCollaboration>(lissow::CLSID_UMLCollaboration);
    SetName(created.Get(), name);
    SetXid(created.Get(), id);
    AddOwned(owner, created.Get());
  });
  Uml* const collaboration = created.Get();
  // Everything below attaches to the collaboration, so a failed creation ends the diagram here.
  if (!collaboration) return;
  Guarded(kProcedure, [&] {
    AddTaggedValue(collaboration, u"DiagramType", sequence ? u"SequenceDiagram" : u"CollaborationDiagram");
  });
  CreateClassifierRoles(diagram, collaboration, name);
  // A sequence diagram gets no association roles; its objects are connected only through the
  // senders and receivers of its messages.
  if (!sequence) CreateAssociationRoles(diagram, collaboration, name);
  CreateMessages(diagram, owner, collaboration);
}

}  // namespace dovrett
