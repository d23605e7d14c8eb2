/*
 * Fills Rose scenario and deployment diagrams from the presentations of an extension diagram. A
 * scenario diagram is found or added under its owner and walked once, moving and styling object
 * views that already exist on it. The deployment diagram is the model's own and is walked twice:
 * first to add the node views, then to connect nodes named in the comments they own. Connections
 * are looked up among the nodes the diagram shows, so the second walk depends on the first.
 * Failures are reported per statement, and the rest of the diagram is still processed.
 */
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/diagrams/class_diagrams.hpp"
#include "rose_import/diagrams/geometry_style.hpp"
#include "rose_import/diagrams/other_diagrams.hpp"
#include "rose_import/diagrams/presentations.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/rose_item.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/variant.hpp>
#include <platform/win/text.hpp>

namespace palmund {

using namespace ra::dispid;

namespace {

constexpr Procedure kCreateScenarioDiagram = DiagramRoutine(u"CreateScenarioDiagram");
constexpr Procedure kScenarioPresentation = DiagramRoutine(u"ScenarioPresentation");
constexpr Procedure kCreateDeploymentDiagram = DiagramRoutine(u"CreateDeploymentDiagram");
constexpr Procedure kDeploymenPresentation = DiagramRoutine(u"DeploymenPresentation");
constexpr Procedure kDeploymenPresentation2 = DiagramRoutine(u"DeploymenPresentation2");

// Connects the node to the one of that name that the diagram shows in the list.
void ConnectTo(com::IDispatch* node, bool fromDevice, com::IDispatch* deploymentDiagram, bool toDevice,
               std::u16string_view name) {
  // Devices and processors sit in separate collections, so the kind of the target decides both
  // where it is looked up and which interface it is taken as.
  const com::ComPtr<com::IDispatch> shown = ra::Object(
      deploymentDiagram, toDevice ? DeploymentDiagram::Devices : DeploymentDiagram::Processors, com::IID_Collection);
  const std::int16_t index = IndexOf(shown.Get(), name);
  // A name the diagram does not show is passed over without a trace line, and no connection is
  // made.
  if (index < 1) return;
  const com::ComPtr<com::IDispatch> other =
      ra::Item(shown.Get(), index, toDevice ? com::IID_Device : com::IID_Processor);
  // The method belongs to the kind of the source node and is chosen by the kind of the target: a
  // processor connecting to a device uses Processor::ConnectDevice.
  const com::DISPID connect = fromDevice ? (toDevice ? Device::ConnectDevice : Device::ConnectProcessor)
                                         : (toDevice ? Processor::ConnectDevice : Processor::ConnectProcessor);
  ra::Call(node, connect, com::Variant(other.Get()));
}

}  // namespace

void CreateScenarioDiagram(sarnec::_YelDiagram* diagram, com::IDispatch* owner, std::int16_t kind) {
  std::u16string name, ownerKind;
  Guarded(kCreateScenarioDiagram, [&] { name = DiagramName(diagram); });
  // If this read fails, ownerKind stays empty, which is treated like an owner that is neither a
  // category nor a use case: no Rose diagram is found or added.
  Guarded(kCreateScenarioDiagram, [&] { ownerKind = ra::Text(owner, Item::KindText); });
  com::ComPtr<com::IDispatch> scenarioDiagram;
  if (ownerKind == u"Category" || ownerKind == u"UseCase") {
    const bool category = ownerKind == u"Category";
    scenarioDiagram = FindOrAdd(
        kCreateScenarioDiagram, owner, category ? Category::ScenarioDiagrams : UseCase::ScenarioDiagrams, name, [&] {
          // The kind is passed by reference, so it needs a named variant that lives until the call
          // returns. This runs only when no diagram of that name was found; an existing one keeps
          // its type.
          com::Variant type(kind);
          return ra::AsKind(ra::Call(owner, category ? Category::AddScenarioDiagram : UseCase::AddScenarioDiagram, name,
                                     com::ByRef(type)),
                            com::IID_ScenarioDiagram);
        });
  }
  ProcessingInPasses(u"Scenario Diagram", name, kCreateScenarioDiagram, diagram,
                     {[&](lissow::IUMLPresentation* presentation) {
                       // Either can be none: the presentation when it could not be fetched, the
                       // diagram when the owner's kind is unsuitable or the lookup or add failed.
                       // The presentations are then walked without effect, between the usual start
                       // and finish lines.
                       if (presentation && scenarioDiagram) {
                         ScenarioPresentation(presentation, scenarioDiagram.Get());
                       }
                     }});
}

void ScenarioPresentation(lissow::IUMLPresentation* presentation, com::IDispatch* scenarioDiagram) {
  const ShownElement shown =
      ShownBy(kScenarioPresentation, presentation, u"Scenario diagram presentation skipped -- no model element: ");
  // References, not a structured binding, so that the lambdas below may capture them.
  const com::ComPtr<lissow::IUMLModelElement>& element = shown.element;
  const std::u16string& type = shown.type;
  if (!element) return;
  if (type == u"UMLClassifierRole") {
    std::u16string role;
    Guarded(kScenarioPresentation, [&] { role = uml::Name(element.Get()); });
    com::ComPtr<com::IDispatch> object;
    Guarded(kScenarioPresentation, [&] { object = RoseItemOf(element.Get(), com::IID_Object); });
    if (!object) {
      Trace(u"Object instance is unavailable in diagram: " + role);
      return;
    }
    // No view is added here. The object must already have one on the diagram, otherwise the
    // presentation's geometry and style are dropped with a trace line.
    const com::ComPtr<com::IDispatch> view = ViewOf(kScenarioPresentation, scenarioDiagram, object.Get());
    if (!view) {
      std::u16string objectName;
      Guarded(kScenarioPresentation, [&] { objectName = ra::Text(object.Get(), Item::Name); });
      Trace(u"Object instance view was not added in diagram: " + objectName);
      return;
    }
    SetViewGeometry(view.Get(), *presentation);
    // The position is read back from the view after the geometry was applied, so the trace shows
    // what Rose holds rather than what the presentation asked for. A failed read shows as 0.
    std::int16_t x = 0, y = 0;
    Guarded(kScenarioPresentation, [&] { x = ra::I2(view.Get(), View::X); });
    Guarded(kScenarioPresentation, [&] { y = ra::I2(view.Get(), View::Y); });
    Trace(u"Placed view for " + role + u" at (" + platform::win::Str(x) + u"," + platform::win::Str(y) + u")");
    SetItemViewStyle(view.Get(), *presentation);
  } else if (type == u"UMLComment") {
    CommentPresentation(presentation, scenarioDiagram);
  } else if (type != u"UMLMessage" && type != u"UMLAssociationRole") {
    Trace(u"The UML model element needs to be further handled as: " + type);
  }
}

void CreateDeploymentDiagram(sarnec::_YelDiagram* diagram, com::IDispatch* roseModel) {
  com::ComPtr<com::IDispatch> deploymentDiagram;
  std::u16string name;
  Guarded(kCreateDeploymentDiagram,
          [&] { deploymentDiagram = ra::Object(roseModel, Model::DeploymentDiagram, com::IID_DeploymentDiagram); });
  Guarded(kCreateDeploymentDiagram, [&] { name = DiagramName(diagram); });
  // The order matters: ConnectTo finds a target only if its view is already on the diagram, so a
  // node may name one that comes later in the presentation list. The walk needs no null test,
  // because ModelOf reports a missing presentation and returns no element.
  ProcessingInPasses(
      u"Deployment Diagram", name, kCreateDeploymentDiagram, diagram,
      {[&](lissow::IUMLPresentation* presentation) { DeploymenPresentation(presentation, deploymentDiagram.Get()); },
       [&](lissow::IUMLPresentation* presentation) { DeploymenPresentation2(presentation, deploymentDiagram.Get()); }});
}

void DeploymenPresentation(lissow::IUMLPresentation* presentation, com::IDispatch* deploymentDiagram) {
  const ShownElement shown =
      ShownBy(kDeploymenPresentation, presentation, u"Deployment diagram presentation skipped -- no model element: ");
  // References, not a structured binding, so that the lambdas below may capture them.
  const com::ComPtr<lissow::IUMLModelElement>& element = shown.element;
  const std::u16string& type = shown.type;
  if (!element) return;
  if (type == u"UMLNode") {
    com::ComPtr<com::IDispatch> node;
    std::u16string kind;
    // Tells a failed read, which the guard has already reported, from a kind that was read but is
    // not supported and gets its own trace line below.
    bool read = false;
    Guarded(kDeploymenPresentation, [&] {
      node = RoseItemOf(element.Get(), com::IID_IRoseItem);
      kind = ra::Text(node.Get(), Item::KindText);
      read = true;
    });
    if (!read) return;
    if (kind != u"Device" && kind != u"Processor") {
      Trace(u"Unexpected class type for Node: " + kind);
      return;
    }
    const bool device = kind == u"Device";
    std::u16string name;
    Guarded(kDeploymenPresentation, [&] { name = ra::Text(node.Get(), Item::Name); });
    // The check goes by name within the list for the node's kind. A node already shown keeps its
    // position and style, since the return also skips the geometry and style steps.
    if (GuardedTest(kDeploymenPresentation, [&] {
          return Holds(deploymentDiagram, device ? DeploymentDiagram::Devices : DeploymentDiagram::Processors, name);
        })) {
      Trace((device ? u"Did not add device--already in diagram: " : u"Did not add processor--already in diagram: ") +
            name);
      return;
    }
    com::ComPtr<com::IDispatch> view;
    Guarded(kDeploymenPresentation, [&] {
      // The view is created at 0, 0 and gets its real place from the geometry text afterwards.
      view = ra::AsKind(
          ra::Call(deploymentDiagram, device ? DeploymentDiagram::AddDeviceView : DeploymentDiagram::AddProcessorView,
                   com::Variant(node.Get()), std::int16_t{0}, std::int16_t{0}),
          com::IID_IRoseItemView);
    });
    SetViewGeometry(view.Get(), *presentation);
    SetItemViewStyle(view.Get(), *presentation);
  } else if (type == u"UMLComment") {
    CommentPresentation(presentation, deploymentDiagram);
  } else {
    Trace(u"**** DeploymentPresentation--Unexpected type: " + type);
  }
}

void DeploymenPresentation2(lissow::IUMLPresentation* presentation, com::IDispatch* deploymentDiagram) {
  const com::ComPtr<lissow::IUMLModelElement> element = ModelOf(kDeploymenPresentation2, presentation);
  if (!element) return;
  // Comments placed by the first pass also come through here and produce this trace line; it does
  // not stop the walk.
  if (!GuardedTest(kDeploymenPresentation2, [&] { return uml::IsType(element.Get(), u"UMLNode"); })) {
    std::u16string type;
    Guarded(kDeploymenPresentation2, [&] { type = uml::TypeName(element.Get()); });
    Trace(u"**** unexpected type for DeploymentPresentation2: " + type);
    return;
  }
  // The class name must match exactly as well; an element that passes the test above under another
  // class name is skipped without a trace.
  if (!GuardedTest(kDeploymenPresentation2, [&] { return uml::TypeName(element.Get()) == u"UMLNode"; })) return;
  com::ComPtr<com::IDispatch> node;
  com::ComPtr<lissow::IUMLObjectCollection> owned;
  std::int32_t count = 0;
  Guarded(kDeploymenPresentation2, [&] { node = uml::ToolObject(element.Get()); });
  // Count is set last, so if the namespace or its collection cannot be read it stays 0 and the
  // loop does not run.
  Guarded(kDeploymenPresentation2, [&] {
    owned = uml::Get(*uml::As<lissow::IUMLNamespace>(element.Get()), &lissow::IUMLNamespace::get_ownedElements);
    count = uml::Count(owned.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    // The guard is inside the loop, so one failing comment does not stop the others, and a return
    // leaves just the current position.
    Guarded(kDeploymenPresentation2, [&] {
      const com::ComPtr<lissow::IUMLModelElement> comment = uml::Member(owned.Get(), position);
      if (!uml::IsType(comment.Get(), u"UMLComment")) return;
      const std::u16string kind = ra::Text(node.Get(), Item::KindText);
      if (kind != u"Device" && kind != u"Processor") return;
      const std::u16string name = uml::Name(comment.Get());
      // The prefix is matched in lower case, but the node name is cut from the original text to
      // keep its case. "Connected to Device: Printer" matches the 21-character device prefix and
      // yields "Printer".
      const std::u16string lower = platform::win::LCase(name);
      constexpr std::u16string_view toDevice = u"connected to device: ";
      constexpr std::u16string_view toProcessor = u"connected to processor: ";
      if (lower.starts_with(toDevice)) {
        ConnectTo(node.Get(), kind == u"Device", deploymentDiagram, true, std::u16string_view(name).substr(toDevice.size()));
      } else if (lower.starts_with(toProcessor)) {
        ConnectTo(node.Get(), kind == u"Device", deploymentDiagram, false,
                  std::u16string_view(name).substr(toProcessor.size()));
      }
    });
  }
}

}  // namespace palmund
