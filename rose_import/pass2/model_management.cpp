// Rose categories, subsystems, modules, devices, processors and processes.
#include "rose_common/rose_automation/members.hpp"
#include "rose_import/pass2/builders.hpp"

#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/pass2/statement.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/win/text.hpp>

namespace palmund {

using namespace rose_automation::dispid;

namespace ra = rose_automation;
namespace com = platform::com;
using com::ComPtr;

std::u16string ClassAccess(std::u16string_view visibility) {
  if (visibility == u"public") return u"PublicAccess";
  if (visibility == u"private") return u"PrivateAccess";
  if (visibility == u"protected") return u"ProtectedAccess";
  return u"ImplementationAccess";
}

std::u16string RelationAccess(std::u16string_view visibility) {
  if (visibility == u"public") return u"PublicAccess";
  if (visibility == u"private") return u"PrivateAccess";
  return u"ProtectedAccess";
}

void SetNamedValue(IDispatch* item, com::DISPID id, std::u16string_view text) {
  ra::Put(ra::Object(item, id, com::IID_NamedValue).Get(), NamedValue::Value, text);
}

namespace {

ComPtr<lissow::IUMLModelElement> ModelElementOf(com::IUnknown* object) {
  if (!object) return {};
  return uml::As<lissow::IUMLModelElement>(object);
}

ComPtr<lissow::IUMLNamespace> NamespaceOf(com::IUnknown* object) {
  if (!object) return {};
  return uml::As<lissow::IUMLNamespace>(object);
}

// The existing child category of that name directly under the parent, or none.
ComPtr<IDispatch> ExistingCategory(IDispatch* parent, std::u16string_view name) {
  const ComPtr<IDispatch> below = ra::Object(parent, Category::Categories, com::IID_Collection);
  const std::int32_t count = ra::Count(below.Get());
  for (std::int32_t position = 1; position <= count; ++position) {
    const ComPtr<IDispatch> category = ra::Item(below.Get(), position, com::IID_Category);
    const ComPtr<IDispatch> itsParent = ra::Object(category.Get(), Category::ParentCategory, com::IID_Category);
    if (ra::Same(itsParent.Get(), parent) && ra::Text(category.Get(), Item::Name) == name) return category;
  }
  return {};
}

}  // namespace

void ModelPass2(IXMLDOMElement* element, IDispatch* category, lissow::IUMLNamespace* ns) {
  constexpr std::u16string_view procedure = u"ModelPass2";
  ImportState& state = State();
  ComPtr<lissow::IUMLModelElement> model;
  Statement(procedure, [&] {
    model = ns ? OwnedObject<lissow::IUMLModelElement>(element, ns) : ModelElementOf(state.gUMLModel.Get());
  });
  ComPtr<IDispatch> modelCategory;
  if (!category) {
    modelCategory = state.gRoseLogicalRoot;
    Statement(procedure, [&] { SetModelTaggedAttribs(model.Get(), state.gRoseModel.Get()); });
  } else {
    Statement(procedure, [&] {
      uml::Require(model.Get());
      modelCategory = GetStereotype(*model) == u"useCaseModel" ? state.gRoseUseCaseRoot : ComPtr<IDispatch>(category);
    });
  }
  Statement(procedure, [&] { uml::SetToolObject(model.Get(), modelCategory.Get()); });
  ComPtr<lissow::IUMLNamespace> modelNamespace;
  Statement(procedure, [&] { modelNamespace = NamespaceOf(model.Get()); });
  ForEachElementChild(procedure, element, [&](IXMLDOMElement& child, const std::u16string&) {
    PackageComps2(&child, modelCategory.Get(), modelNamespace.Get());
  });
}

void PackagePass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns) {
  constexpr std::u16string_view procedure = u"PackagePass2";
  ComPtr<lissow::IUMLPackage> package;
  std::u16string name;
  Statement(procedure, [&] { package = OwnedObject<lissow::IUMLPackage>(element, ns); });
  Statement(procedure, [&] { name = uml::Name(package.Get()); });
  ComPtr<IDispatch> category;
  Statement(procedure, [&] { category = ExistingCategory(parent, name); });
  if (category) {
    Trace(u"Pass 2 Uses Existing Rose Category: " + name);
  } else {
    Trace(u"Pass 2 Adding Rose Category: " + name);
    Statement(procedure, [&] {
      category = Create(com::IID_Category, parent, Category::AddCategory, name);
      if (!category) Trace(u"****Call to Rose to add category failed");
    });
  }
  ComPtr<lissow::IUMLModelElement> packageElement;
  ComPtr<lissow::IUMLNamespace> packageNamespace;
  Statement(procedure, [&] {
    packageElement = ModelElementOf(package.Get());
    packageNamespace = NamespaceOf(package.Get());
  });
  Statement(procedure, [&] { uml::SetToolObject(package.Get(), category.Get()); });
  Statement(procedure, [&] { SetModelElementAttribs(packageElement.Get(), category.Get()); });
  Statement(procedure, [&] { SetPackageTaggedAttribs(packageElement.Get(), category.Get()); });
  ForEachElementChild(procedure, element, [&](IXMLDOMElement& child, const std::u16string&) {
    PackageComps2(&child, category.Get(), packageNamespace.Get());
  });
}

void SubsystemPass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns) {
  constexpr std::u16string_view procedure = u"SubsystemPass2";
  ComPtr<lissow::IUMLSubsystem> subsystem;
  std::u16string name;
  ComPtr<IDispatch> roseSubsystem;
  Statement(procedure, [&] { subsystem = OwnedObject<lissow::IUMLSubsystem>(element, ns); });
  Statement(procedure, [&] { name = uml::Name(subsystem.Get()); });
  Statement(procedure, [&] { roseSubsystem = Create(com::IID_Subsystem, parent, Subsystem::AddSubsystem, name); });
  Statement(procedure, [&] { uml::SetToolObject(subsystem.Get(), roseSubsystem.Get()); });
  Statement(procedure, [&] { SetModelElementAttribs(ModelElementOf(subsystem.Get()).Get(), roseSubsystem.Get()); });
  ComPtr<lissow::IUMLNamespace> subsystemNamespace;
  Statement(procedure, [&] { subsystemNamespace = NamespaceOf(subsystem.Get()); });
  ForEachElementChild(procedure, element, [&](IXMLDOMElement& child, const std::u16string&) {
    SubsystemComps2(&child, roseSubsystem.Get(), subsystemNamespace.Get());
  });
}

void ComponentPass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns) {
  constexpr std::u16string_view procedure = u"ComponentPass2";
  ComPtr<lissow::IUMLModelElement> component;
  std::u16string name;
  ComPtr<IDispatch> module;
  Statement(procedure, [&] { component = OwnedObject<lissow::IUMLModelElement>(element, ns); });
  Statement(procedure, [&] { name = uml::Name(component.Get()); });
  Statement(procedure, [&] { module = Create(com::IID_Module, parent, Subsystem::AddModule, name); });
  Statement(procedure, [&] { SetComponentTaggedAttribs(component.Get(), module.Get()); });
  Statement(procedure, [&] { uml::SetToolObject(component.Get(), module.Get()); });
  Statement(procedure, [&] { ra::Put(module.Get(), Item::Stereotype, u""); });
  Statement(procedure, [&] { SetModelElementAttribs(component.Get(), module.Get()); });
}

void NodePass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns) {
  ComPtr<lissow::IUMLNode> node;
  Statement(u"NodePass2", [&] { node = OwnedObject<lissow::IUMLNode>(element, ns); });
  Statement(u"NodePass2", [&] { Node2(node.Get(), parent); });
}

void Node2(lissow::IUMLNode* node, IDispatch* parent) {
  constexpr std::u16string_view procedure = u"Node2";
  const ImportState& state = State();
  ComPtr<lissow::IUMLModelElement> element;
  std::u16string stereotype;
  std::u16string name;
  Statement(procedure, [&] {
    element = uml::As<lissow::IUMLModelElement>(node);
    stereotype = platform::win::LCase(GetStereotype(*element));
  });
  Statement(procedure, [&] { name = uml::Name(node); });
  ComPtr<IDispatch> item;
  if (stereotype == u"device") {
    Statement(procedure, [&] { item = Create(com::IID_Device, state.gRoseModel.Get(), Model::AddDevice, name); });
    Statement(procedure, [&] { SetNodeTaggedAttribs(element.Get(), item.Get()); });
  } else if (stereotype == u"process") {
    Statement(procedure, [&] {
      const ComPtr<IDispatch> processor = com::Narrow<IDispatch>(parent, com::IID_Processor);
      item = Create(com::IID_Process, processor.Get(), Processor::AddProcess, name);
    });
  } else {
    Statement(procedure, [&] { item = Create(com::IID_Processor, state.gRoseModel.Get(), Model::AddProcessor, name); });
    Statement(procedure, [&] { SetNodeTaggedAttribs(element.Get(), item.Get()); });
  }
  Statement(procedure, [&] { uml::SetToolObject(node, item.Get()); });
  Statement(procedure, [&] { SetModelElementAttribs(element.Get(), item.Get()); });
  Statement(procedure, [&] { NodeOwnedElements(node, item.Get()); });
}

}  // namespace palmund
