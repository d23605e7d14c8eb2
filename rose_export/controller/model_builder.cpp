/*
 * Builds the UML side of one export run and keeps its results in the ModuleData it is given, where
 * later steps find them. CreateModel makes the namespace, the model and the extension root, names
 * the model and gives it the id held in the symbol tables, then calls the builders for packages,
 * components, use cases and relations in a fixed order. The root items of the Rose views are
 * fetched anew for each builder call. Diagrams come last because they look up the built elements
 * by id and walk the packages that the model owns by then.
 */
#include "rose_export/controller/model_builder.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/diagrams/diagram_pass.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/component_builder.hpp"
#include "rose_export/model/package_builder.hpp"
#include "rose_export/model/relation_builder.hpp"
#include "rose_export/model/stereotypes.hpp"
#include "rose_export/model/tagged_values.hpp"
#include "rose_export/model/use_case_builder.hpp"
#include "rose_export/model/use_case_model.hpp"
#include "rose_export/support/namespaces.hpp"

namespace dovrett {

using namespace ra::dispid;

void CreateModel(ModuleData& data) {
  const Procedure& procedure = kSkipFailures;
  // Cleared first, so that a creation that fails below leaves a null pointer and not an object of
  // an earlier run.
  data.umlNamespace.Reset();
  data.umlModel.Reset();
  data.yelNamespace.Reset();
  Guarded(procedure, [&] { data.umlNamespace = NewUml<lissow::IUMLNamespace>(lissow::CLSID_UMLNamespace); });
  Guarded(procedure, [&] { data.umlModel = NewUml<lissow::IUMLModel>(lissow::CLSID_UMLModel); });
  Guarded(procedure, [&] { TraceLine(u"Create Model: " + data.modelFileName); });
  std::u16string id;
  Guarded(procedure, [&] { id = GlobalId(data.symbols.FindGlobalSymbol(data.modelFileName, u"Model")); });
  // Taken once after the creation step; it stays null for the rest of the function when no model
  // could be made.
  Uml* const model = data.umlModel.Get();
  Guarded(procedure, [&] { SetName(model, data.modelFileName); });
  Guarded(procedure, [&] { SetXid(model, id); });
  Guarded(procedure, [&] { SetQualifiedName(model, u""); });
  Guarded(procedure, [&] { AddOwned(data.umlNamespace.Get(), model); });
  // The diagram pass adds its extension elements here, so this has to exist before the last step.
  Guarded(procedure, [&] { data.yelNamespace = NewUml<sarnec::_YelNamespace>(com::CLSID_YelNamespace); });
  Guarded(procedure, [&] { AddDocumentation(model, DocumentationOf(data.roseModel.Get())); });

  auto root = [&](com::DISPID id, const com::IID& kind) {
    com::ComPtr<com::IDispatch> item;
    Guarded(procedure, [&] { item = ra::Object(data.roseModel.Get(), id, kind); });
    return item;
  };
  CreatePackageDependencies(root(Model::LogicalView, com::IID_Category).Get(), model);
  CreatePackage(root(Model::LogicalView, com::IID_Category).Get(), model);
  FinishBindings(root(Model::LogicalView, com::IID_Category).Get());
  CreateSubsystem(root(Model::ComponentView, com::IID_Subsystem).Get(), model);
  CreatePackageDependencies(root(Model::UseCaseView, com::IID_Category).Get(), model);
  CreateUseCaseModel(root(Model::UseCaseView, com::IID_Category).Get(), model);
  CreateClassGeneralizations(root(Model::LogicalView, com::IID_Category).Get(), model);
  CreateClassGeneralizations(root(Model::UseCaseView, com::IID_Category).Get(), model);
  CreateUseCaseGeneralizations(root(Model::LogicalView, com::IID_Category).Get(), model);
  CreateUseCaseGeneralizations(root(Model::UseCaseView, com::IID_Category).Get(), model);
  // Runs once, after the generalizations of both the logical and the use case view have been made.
  LinkUseCaseGeneralizations(model);
  CreateClassDependencies(root(Model::LogicalView, com::IID_Category).Get(), model);
  CreateUMLStereotypes(model);
  Guarded(procedure, [] { CreatePackageDiagrams(nullptr); });
}

}  // namespace dovrett
