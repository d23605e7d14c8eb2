/*
 * Builds the Rose items from the parsed document and then links them. LoadData fetches Rose's
 * three root packages into the state, hands the document's XMI.content to ProcessData, and then
 * runs the relationship, activity-model and diagram steps over the UML model left in the state.
 * The links come last because they join items that the walk has to create first. Work is guarded
 * in small pieces, so a failure costs one piece and not the pass.
 */
#include "rose_import/controller/load_data.hpp"

#include "rose_common/results/results.hpp"
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/diagrams/diagram_import.hpp"
#include "rose_import/pass2/activity_models.hpp"
#include "rose_import/pass2/builders.hpp"
#include "rose_import/pass2/relationship_steps.hpp"
#include "rose_import/pass2/walk.hpp"
#include "rose_import/support/dom.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/dispatch_client.h>
#include <xmi/uml_tags.hpp>

namespace palmund {

using namespace rose_common::results;

using namespace ra::dispid;

using namespace xmi::uml_tags;

namespace {

using Step = void (*)(lissow::IUMLNamespace*);

// Run from first to last, each under its own guard, so a step that fails does not keep the later
// ones from running.
constexpr Step kRelationshipSteps[] = {AddInheritance,  AddAssociations,    AddClassParameters,
                                       AddDependencies, AddImplementations, AddRealizations,
                                       AddMethods,      AddExceptionLinks,  AddScenarios};
// Kept apart from the table above because these run only from the Rose version that has object
// flows.
constexpr Step kActivityModelSteps[] = {AddActivityModelClassifierInStates, AddActivityModelObjectFlowStates};

}  // namespace

std::int16_t LoadData(ImportState& state) {
  constexpr Procedure procedure = Pass2Procedure(u"LoadData");
  // The three roots are read under separate guards: a view that cannot be read leaves the other
  // two usable.
  Guarded(procedure,
          [&] { state.roseUseCaseRoot = ra::Object(state.roseModel.Get(), Model::UseCaseView, com::IID_Category); });
  Guarded(procedure,
          [&] { state.roseLogicalRoot = ra::Object(state.roseModel.Get(), Model::LogicalView, com::IID_Category); });
  Guarded(procedure, [&] {
    state.roseComponentRoot = ra::Object(state.roseModel.Get(), Model::ComponentView, com::IID_Subsystem);
  });
  com::ComPtr<vendle::IXMLDOMNodeList> children;
  Guarded(procedure, [&] {
    uml::Require(state.xmlDoc.Get());
    const com::ComPtr<vendle::IXMLDOMElement> root = dom::DocumentElement(*state.xmlDoc);
    children = com::Narrow<vendle::IXMLDOMNodeList>(com::GetByName(root.Get(), u"childNodes").AsUnknown().Get());
  });
  if (!children) return kImportDone;
  // Stays at this code until a content element has been processed. Success sets it to 0, which
  // also ends the loop, so a second XMI.content is not read.
  std::int16_t result = kNoContent;
  std::int32_t length = 0;
  // If the length cannot be read it stays 0 and the loop is skipped.
  Guarded(procedure, [&] { length = dom::Length(*children); });
  for (std::int32_t position = 0; position < length && result != 0; ++position) {
    Guarded(procedure, [&] {
      const com::ComPtr<vendle::IXMLDOMElement> child = dom::AsElement(*dom::Item(*children, position));
      if (!child || dom::TagName(*child) != frame::XMI_content) return;
      ProcessData(state, *child);
      // Reached only when ProcessData returned normally; if it throws, the search goes on with the
      // next child.
      result = kImportDone;
    });
  }
  com::ComPtr<lissow::IUMLNamespace> model;
  Guarded(procedure, [&] { model = uml::As<lissow::IUMLNamespace>(state.umlModel.Get()); });
  for (const Step step : kRelationshipSteps) Guarded(procedure, [&] { step(model.Get()); });
  if (state.roseVersion >= ra::kObjectFlows) {
    for (const Step step : kActivityModelSteps) Guarded(procedure, [&] { step(model.Get()); });
  }
  Guarded(procedure, [&] { AddDiagrams(state, uml::As<lissow::IUMLModelElement>(state.umlModel.Get()).Get()); });
  // The state outlives the run, so the references to the namespaces and Rose packages are dropped
  // here.
  state.umlNamespace.Reset();
  state.yelNamespace.Reset();
  state.roseUseCaseRoot.Reset();
  state.roseLogicalRoot.Reset();
  state.roseComponentRoot.Reset();
  return result;
}

void ProcessData(ImportState& state, vendle::IXMLDOMElement& content) {
  constexpr Procedure procedure = Pass2Procedure(u"ProcessData");
  state.childCategories.clear();
  // Its destructor empties the categories on every way out, exceptions included, so none are left
  // over for a later run.
  const struct ForgetCategories {
    ImportState& state;
    ~ForgetCategories() { state.childCategories.clear(); }
  } forget{state};
  bool modelFound = false;
  bool partial = false;
  ForEachElementChild(procedure, &content, [&](vendle::IXMLDOMElement& child, const std::u16string& tag) {
    if (modelFound) return;
    if (tag == model_management::Model) {
      // Set before the model is walked, so a failure inside ModelPass2 leads neither to a second
      // Model nor to the partial route below.
      modelFound = true;
      ModelPass2(&child, nullptr, nullptr);
    } else {
      partial = true;
    }
  });
  // Content without a Model but with other elements, say a single class, is handled as if it were
  // a package, with its items going under the logical view. Empty content does nothing, and a
  // Model anywhere among the children overrides the partial route.
  if (modelFound || !partial) return;
  Guarded(procedure, [&] {
    PackageComps2(&content, state.roseLogicalRoot.Get(), uml::As<lissow::IUMLNamespace>(state.umlModel.Get()).Get());
  });
}

}  // namespace palmund
