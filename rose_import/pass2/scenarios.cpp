// Class parameters of templates, method bodies on Rose operations, exception texts, and the
// links, object views and messages of Rose scenario diagrams.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/pass2/relationship_steps.hpp"
#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/pass2/step_walk.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/win/text.hpp>

#include <algorithm>
#include <vector>

namespace palmund {

using namespace ra::dispid;

namespace {

// Relies on an earlier SetToolObject having attached a Rose item to the element. The kind must be
// the interface the caller is going to use, as a class, an object and an operation are all stored
// the same way.
com::ComPtr<com::IDispatch> ItemOf(com::IUnknown* element, const com::IID& kind) {
  return com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), kind);
}

// Called for every element of the walk, so it leaves at once when there are no template
// parameters.
void AddTemplateParameters(lissow::IUMLModelElement* element) {
  constexpr Procedure procedure = Pass2Procedure(u"AddClassParameters");
  const com::ComPtr<lissow::IUMLReferenceCollection> parameters =
      uml::Get(*element, &lissow::IUMLModelElement::get_templateParameters);
  const std::int32_t count = uml::Count(parameters.Get());
  if (count <= 0) return;
  // Checked after the count, so the trace appears only for an element that does have parameters
  // but is neither a class nor an interface.
  if (!uml::IsType(element, u"UMLClass") && !uml::IsType(element, u"UMLInterface")) {
    Trace(u"****Template parameters found for unexpect type: " + uml::TypeName(element));
    return;
  }
  const com::ComPtr<com::IDispatch> cls = ItemOf(element, com::IID_Class);
  // The class kind is changed before any parameter is added. This line has no guard of its own, so
  // if it fails the caller's guard ends the element and no parameter is tried.
  SetNamedValue(cls.Get(), Class::ClassKind, u"ParameterizedClass");
  for (std::int32_t position = 1; position <= count; ++position) {
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLParameter> parameter =
          uml::As<lissow::IUMLParameter>(uml::Member(parameters.Get(), position).Get());
      const com::ComPtr<lissow::IUMLExpression> value = uml::Get(*parameter, &lissow::IUMLParameter::GetDefaultValue);
      // A parameter without a default value passes an empty text. The variant is named because the
      // call takes it by reference.
      com::Variant text(value ? uml::Text(*value, &lissow::IUMLExpression::get_body) : std::u16string());
      const com::ComPtr<lissow::IUMLModelElement> type = uml::Get(*parameter, &lissow::IUMLParameter::GetType);
      // The last argument is the place of the parameter counted from 0, while the collection
      // counts from 1: the first parameter goes in at 0, the third at 2.
      const com::ComPtr<com::IDispatch> created =
          Create(com::IID_Parameter, cls.Get(), Class::AddParameter, uml::Name(parameter.Get()), uml::Name(type.Get()),
                 com::ByRef(text), static_cast<std::int16_t>(position - 1));
      if (created) {
        Trace(u"Parameter: " + ra::Text(created.Get(), Item::Name) + u" added to class: " + uml::Name(element));
      }
    });
  }
}

// Stores a method's language and body as properties of the Rose operation it implements. The
// property definitions must exist and the set must be selected before the values are overridden,
// which fixes the order of the steps.
void LinkMethod(lissow::IUMLModelElement* method) {
  const com::ComPtr<lissow::IUMLMethod> body = uml::As<lissow::IUMLMethod>(method);
  const com::ComPtr<lissow::IUMLModelElement> operation = uml::Get(*body, &lissow::IUMLMethod::GetSpecification);
  // A method that names no operation has nowhere to put its body and is passed over without a
  // message.
  if (!operation) return;
  const com::ComPtr<com::IDispatch> roseOperation = ItemOf(operation.Get(), com::IID_Operation);
  const std::u16string propertyClass = ra::Text(roseOperation.Get(), Item::PropertyClassName);
  com::ComPtr<com::IDispatch> defaults =
      ra::Object(State().roseModel.Get(), Model::DefaultProperties, com::IID_DefaultProperties);
  // Looking up MethodBody alone is enough, since both definitions are added together here. The
  // first method for a property class adds them, and later ones find them and skip the block.
  if (!ra::Call(defaults.Get(), DefaultProperties::FindDefinition, propertyClass, u"UML", u"default", u"MethodBody")
           .AsObject()) {
    for (const std::u16string_view property : {u"MethodBody", u"MethodLanguage"}) {
      ra::Call(defaults.Get(), DefaultProperties::AddDefinition, propertyClass, u"UML", u"default", property, u"String",
               u"");
    }
    ra::Call(defaults.Get(), DefaultProperties::RegisterTool, u"UML", true);
  }
  defaults.Reset();
  // The operation is put on the set that holds the definitions before its values are overridden
  // below.
  ra::Call(roseOperation.Get(), Item::UsePropertySet, u"UML", u"default");
  const com::ComPtr<lissow::IUMLExpression> expression = uml::Get(*body, &lissow::IUMLMethod::GetBody);
  uml::Require(expression.Get());
  const std::u16string language = uml::Text(*expression, &lissow::IUMLExpression::get_language);
  // An empty language is not written, which leaves the operation on the empty default defined
  // above. The body further down is written in every case, even when it is empty.
  if (!language.empty()) {
    com::Variant value(TrimString(language));
    ra::Call(roseOperation.Get(), Item::OverrideProperty, u"UML", u"MethodLanguage", com::ByRef(value));
  }
  com::Variant text(uml::Text(*expression, &lissow::IUMLExpression::get_body));
  ra::Call(roseOperation.Get(), Item::OverrideProperty, u"UML", u"MethodBody", com::ByRef(text));
}

// An operation's exceptions text with one more exception: the names joined by "," as Rose writes
// such a list, in the order of the exceptions the operation raises (a name it does not raise goes
// after those, in the order met).
std::u16string WithException(lissow::IUMLModelElement& operation, std::u16string_view text,
                             const std::u16string& exception) {
  // Splits the present text at its commas. "A,B" is cut at index 1 into "A" and, from index 2,
  // "B"; the next start is 4, past the end, and the loop stops. An empty text gives no names. The
  // pieces are taken as they are, without trimming.
  std::vector<std::u16string> names;
  for (std::size_t start = 0; start < text.size();) {
    // When no comma is left, find returns npos; the minimum turns that into the text length, so
    // the last name runs to the end and the next start ends the loop.
    const std::size_t comma = std::min(text.find(u',', start), text.size());
    names.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // A name already in the list is not added again, so running the step twice for one exception
  // does not change the text.
  if (std::find(names.begin(), names.end(), exception) == names.end()) names.push_back(exception);
  const com::ComPtr<lissow::IUMLReferenceCollection> raised = uml::Get(
      *uml::As<lissow::IUMLBehavioralFeature>(&operation), &lissow::IUMLBehavioralFeature::get_raisedExceptions);
  std::vector<std::u16string> order;
  const std::int32_t count = uml::Count(raised.Get());
  for (std::int32_t position = 1; position <= count; ++position)
    if (const com::ComPtr<lissow::IUMLModelElement> raisedException = uml::Member(raised.Get(), position))
      order.push_back(uml::Name(raisedException.Get()));
  // The rank is the index in the raised exceptions, or the length of that list for a name not in
  // it, which sorts such names last. With A, B, C raised, the text "C" and the new name "A" rank 2
  // and 0 and give "A,C". The stable sort keeps unknown names in the order met.
  const auto rank = [&](const std::u16string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
  std::stable_sort(names.begin(), names.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  std::u16string joined;
  for (const std::u16string& name : names) joined += (joined.empty() ? u"" : u",") + name;
  return joined;
}

// Adds the exception to every operation listed as its context. As WithException sorts the list
// anew each time, the order in which the walk meets the exceptions does not show in the result for
// names the operation raises.
void AppendException(lissow::IUMLModelElement* exception) {
  constexpr Procedure procedure = Pass2Procedure(u"AddExceptionLinks");
  const com::ComPtr<lissow::IUMLReferenceCollection> contexts =
      uml::Get(*uml::As<lissow::IUMLException>(exception), &lissow::IUMLException::get_contexts);
  const std::int32_t count = uml::Count(contexts.Get());
  const std::u16string name = uml::Name(exception);
  for (std::int32_t position = 1; position <= count; ++position) {
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLModelElement> operation = uml::Member(contexts.Get(), position);
      // The converted pointer is not kept; the call stands here as a check that the context is an
      // operation before its Rose item is touched.
      uml::As<lissow::IUMLOperation>(operation.Get());
      const com::ComPtr<com::IDispatch> roseOperation = ItemOf(operation.Get(), com::IID_Operation);
      // The text is read, extended and written back, so exceptions added by earlier calls are
      // kept.
      ra::Put(roseOperation.Get(), Operation::Exceptions,
              WithException(*operation, ra::Text(roseOperation.Get(), Operation::Exceptions), name));
    });
  }
}

// The synchronization value of a message's lower-cased stereotype; 0 for none.
std::int16_t SynchronizationOf(std::u16string_view stereotype) {
  // The place in the array is the value, counted from 1: "timeout" is third and gives 3.
  // Reordering the entries would change what is written to Rose. The comparison is exact, so the
  // caller lower-cases the stereotype first.
  constexpr std::u16string_view kinds[] = {u"synchronous", u"balking", u"timeout", u"asynchronous"};
  for (std::int16_t value = 1; value <= 4; ++value) {
    if (stereotype == kinds[value - 1]) return value;
  }
  return 0;
}

// Completes the Rose diagram attached to a collaboration in two stages: first the object views and
// links from the owned elements, then the messages of all its interactions. The diagram is fetched
// once and used by both.
void CompleteScenario(lissow::IUMLModelElement* collaboration) {
  constexpr Procedure procedure = Pass2Procedure(u"AddScenarios");
  com::ComPtr<com::IDispatch> diagram;
  Guarded(procedure, [&] { diagram = ItemOf(collaboration, com::IID_ScenarioDiagram); });
  com::ComPtr<lissow::IUMLObjectCollection> owned;
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    owned = uml::Get(*uml::As<lissow::IUMLNamespace>(collaboration), &lissow::IUMLNamespace::get_ownedElements);
    count = uml::Count(owned.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    // A return inside this lambda leaves only the current member. Views and links can share the
    // loop in any order, because a link uses the Rose objects attached to the classifier roles and
    // not their views.
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLModelElement> member = uml::Member(owned.Get(), position);
      const std::u16string type = uml::TypeName(member.Get());
      if (type == u"UMLClassifierRole") {
        const com::ComPtr<com::IDispatch> object = ItemOf(member.Get(), com::IID_Object);
        // Below this Rose version no view is added, and the classifier role needs nothing more
        // here.
        if (State().roseVersion < ra::kCollaborationObjectViews) return;
        const com::ComPtr<com::IDispatch> view =
            ra::AsKind(ra::Call(diagram.Get(), ScenarioDiagram::AddObjectView, object.Get(), false), com::IID_ItemView);
        ra::Put(view.Get(), View::X, std::int16_t{0});
        ra::Put(view.Get(), View::Y, std::int16_t{0});
      } else if (type == u"UMLAssociationRole" && ra::I2(diagram.Get(), ScenarioDiagram::Type) == 2) {
        // Links are made only on a diagram whose Type is 2; on others an association role is
        // ignored.
        const com::ComPtr<lissow::IUMLAssociationRole> role = uml::As<lissow::IUMLAssociationRole>(member.Get());
        const com::ComPtr<lissow::IUMLObjectCollection> ends =
            uml::Get(*role, &lissow::IUMLAssociationRole::get_connections);
        const com::ComPtr<lissow::IUMLModelElement> first = uml::Member(ends.Get(), 1);
        const com::ComPtr<lissow::IUMLModelElement> second = uml::Member(ends.Get(), 2);
        // A link needs two objects, so an association role lacking one of its ends is left without
        // a link.
        if (!first || !second) return;
        const auto objectAt = [](lissow::IUMLModelElement* end) {
          const com::ComPtr<lissow::IUMLModelElement> classifierRole =
              uml::Get(*uml::As<lissow::IUMLAssociationEnd>(end), &lissow::IUMLAssociationEnd::GetType2);
          return ItemOf(classifierRole.Get(), com::IID_Object);
        };
        const com::ComPtr<com::IDispatch> from = objectAt(first.Get());
        const com::ComPtr<com::IDispatch> to = objectAt(second.Get());
        const com::ComPtr<com::IDispatch> link =
            ra::AsKind(ra::Call(from.Get(), Object::AddLink, uml::Name(member.Get()), to.Get()), com::IID_Link);
        uml::SetToolObject(member.Get(), link.Get());
        const com::ComPtr<lissow::IUMLModelElement> base = uml::Get(*role, &lissow::IUMLAssociationRole::GetBase);
        // The base is optional. For a plain association its Rose association is the one Associate
        // attached, so the associations have to be built before the scenarios for the link to be
        // tied to it.
        if (link && base) ra::Call(link.Get(), Link::SetAssociation, ItemOf(base.Get(), com::IID_Association).Get());
      }
    });
  }
  com::ComPtr<lissow::IUMLObjectCollection> interactions;
  std::int32_t interactionCount = 0;
  Guarded(procedure, [&] {
    interactions =
        uml::Get(*uml::As<lissow::IUMLCollaboration>(collaboration), &lissow::IUMLCollaboration::get_interactions);
    interactionCount = uml::Count(interactions.Get());
  });
  // Declared outside the loop over interactions because the numbering runs through the whole
  // diagram: two interactions of 3 and 2 messages are numbered 1 to 3 and 4 to 5.
  std::int32_t sequence = 0;
  for (std::int32_t i = 1; i <= interactionCount; ++i) {
    com::ComPtr<lissow::IUMLObjectCollection> messages;
    std::int32_t messageCount = 0;
    Guarded(procedure, [&] {
      messages = uml::Get(*uml::As<lissow::IUMLInteraction>(uml::Member(interactions.Get(), i).Get()),
                          &lissow::IUMLInteraction::get_messages);
      messageCount = uml::Count(messages.Get());
    });
    for (std::int32_t m = 1; m <= messageCount; ++m) {
      // Counted before the guard, so a message that fails or is refused still uses up its number.
      // If the second of three is dropped, the others keep 1 and 3.
      ++sequence;
      Guarded(procedure, [&] {
        const com::ComPtr<lissow::IUMLModelElement> message = uml::Member(messages.Get(), m);
        const com::ComPtr<lissow::IUMLMessage> sent = uml::As<lissow::IUMLMessage>(message.Get());
        const auto from = uml::Get(*sent, &lissow::IUMLMessage::GetSender);
        const auto to = uml::Get(*sent, &lissow::IUMLMessage::GetReceiver);
        // Rose needs an object at both ends of a message. The report names the missing side; if
        // both are missing it names the sender.
        if (!from || !to) {
          Errors().ReportError(kInformationLost, kImportTitle,
                               u"The message \"" + uml::Name(message.Get()) + u"\" of \"" + uml::Name(collaboration) +
                                   u"\" names no " + (from ? u"receiver" : u"sender") + u" and is not imported.");
          return;
        }
        const com::ComPtr<com::IDispatch> sender = ItemOf(from.Get(), com::IID_Object);
        const com::ComPtr<com::IDispatch> receiver = ItemOf(to.Get(), com::IID_Object);
        const com::ComPtr<com::IDispatch> roseMessage =
            ra::AsKind(ra::Call(diagram.Get(), ScenarioDiagram::AddMessage, uml::Name(message.Get()), sender.Get(),
                                receiver.Get(), static_cast<std::int16_t>(sequence)),
                       com::IID_Message);
        // The stereotype is lower-cased so that "Balking" matches as well. A result of 0 means no
        // known kind, and the message then keeps the synchronization Rose gave it.
        const std::int16_t synchronization = SynchronizationOf(platform::win::LCase(GetStereotype(*message)));
        if (synchronization != 0) ra::Put(roseMessage.Get(), Message::Synchronization, synchronization);
        uml::SetToolObject(message.Get(), roseMessage.Get());
      });
    }
  }
}

}  // namespace

void AddClassParameters(lissow::IUMLNamespace* ns) {
  // The filter lets every element through, because template parameters are read from any model
  // element; AddTemplateParameters does the sorting out and can so trace an unexpected type.
  WalkStep(
      Pass2Procedure(u"AddClassParameters"), ns, [](lissow::IUMLModelElement*) { return true; },
      [](lissow::IUMLModelElement* element) {
        Guarded(Pass2Procedure(u"AddClassParameters"), [&] { AddTemplateParameters(element); });
      },
      Descend::EveryNamespace);
}

void AddMethods(lissow::IUMLNamespace* ns) {
  // One guard holds a whole method, so a failure midway leaves what was already written to the
  // operation and the walk goes on with the next method.
  WalkStep(
      Pass2Procedure(u"AddMethods"), ns, [](lissow::IUMLModelElement* e) { return uml::IsType(e, u"UMLMethod"); },
      [](lissow::IUMLModelElement* method) { Guarded(Pass2Procedure(u"AddMethods"), [&] { LinkMethod(method); }); },
      Descend::OtherNamespaces);
}

void AddExceptionLinks(lissow::IUMLNamespace* ns) {
  WalkStep(
      Pass2Procedure(u"AddExceptionLinks"), ns,
      [](lissow::IUMLModelElement* e) { return uml::IsType(e, u"UMLException"); },
      [](lissow::IUMLModelElement* exception) {
        Guarded(Pass2Procedure(u"AddExceptionLinks"), [&] { AppendException(exception); });
      },
      Descend::EveryNamespace);
}

void AddScenarios(lissow::IUMLNamespace* ns) {
  // The exact type name is compared here, unlike the IsType filters above. CompleteScenario is
  // passed without a guard around it because it guards its own steps one by one.
  WalkStep(
      Pass2Procedure(u"AddScenarios"), ns,
      [](lissow::IUMLModelElement* e) { return uml::TypeName(e) == u"UMLCollaboration"; }, CompleteScenario,
      Descend::OtherNamespaces);
}

}  // namespace palmund
