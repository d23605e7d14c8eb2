// Rose categories, subsystems, modules, devices, processors and processes.
#include "rose_common/rose_automation/members.hpp"
#include "rose_import/pass2/builders.hpp"
#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/win/text.hpp>

namespace palmund {

using namespace ra::dispid;

// The comparison is exact and case-sensitive. Text that matches none of the three, the empty
// string included, falls through to ImplementationAccess, while RelationAccess sends the same text
// to ProtectedAccess.
std::u16string ClassAccess(std::u16string_view visibility) {
  if (visibility == u"public") return u"PublicAccess";
  if (visibility == u"private") return u"PrivateAccess";
  if (visibility == u"protected") return u"ProtectedAccess";
  return u"ImplementationAccess";
}

// Relations have no implementation level here: "protected" and every unrecognised text share the
// last return, so "package" gives ProtectedAccess here but ImplementationAccess from ClassAccess.
std::u16string RelationAccess(std::u16string_view visibility) {
  if (visibility == u"public") return u"PublicAccess";
  if (visibility == u"private") return u"PrivateAccess";
  return u"ProtectedAccess";
}

// The property is itself an object, so it is fetched as a NamedValue and the text goes into its
// Value. There is no guard here; a failure is left to the caller.
void SetNamedValue(com::IDispatch* item, com::DISPID id, std::u16string_view text) {
  ra::Put(ra::Object(item, id, com::IID_NamedValue).Get(), NamedValue::Value, text);
}

namespace {

// Null gives an empty pointer before uml::As is reached, so callers can pass on the result of a
// step that failed.
com::ComPtr<lissow::IUMLModelElement> ModelElementOf(com::IUnknown* object) {
  if (!object) return {};
  return uml::As<lissow::IUMLModelElement>(object);
}

com::ComPtr<lissow::IUMLNamespace> NamespaceOf(com::IUnknown* object) {
  if (!object) return {};
  return uml::As<lissow::IUMLNamespace>(object);
}

// The existing child category of that name directly under the parent, or none.
com::ComPtr<com::IDispatch> ExistingCategory(com::IDispatch* parent, std::u16string_view name) {
  const com::ComPtr<com::IDispatch> below = ra::Object(parent, Category::Categories, com::IID_Collection);
  const std::int32_t count = ra::Count(below.Get());
  for (std::int32_t position = 1; position <= count; ++position) {
    const com::ComPtr<com::IDispatch> category = ra::Item(below.Get(), position, com::IID_Category);
    // Being in the parent's collection is not enough: the category must also name this parent as
    // its own ParentCategory. A category of the same name that hangs elsewhere is therefore not
    // taken for the child.
    const com::ComPtr<com::IDispatch> itsParent =
        ra::Object(category.Get(), Category::ParentCategory, com::IID_Category);
    if (ra::Same(itsParent.Get(), parent) && ra::Text(category.Get(), Item::Name) == name) return category;
  }
  return {};
}

}  // namespace

// Makes no category for a model. Its contents go into the logical root when no category is given,
// into the use case root for the stereotype "useCaseModel", and otherwise into the category of the
// enclosing container. Nested models arrive here through the Model row of the package table.
void ModelPass2(vendle::IXMLDOMElement* element, com::IDispatch* category, lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"ModelPass2");
  ImportState& state = State();
  com::ComPtr<lissow::IUMLModelElement> model;
  Guarded(procedure, [&] {
    // The namespace, not the category, decides where the model comes from: without one it is the
    // model already held in the import state, otherwise it is looked up in ns.
    model = ns ? OwnedObject<lissow::IUMLModelElement>(element, ns) : ModelElementOf(state.umlModel.Get());
  });
  com::ComPtr<com::IDispatch> modelCategory;
  if (!category) {
    modelCategory = state.roseLogicalRoot;
    Guarded(procedure, [&] { SetModelTaggedAttribs(model.Get(), state.roseModel.Get()); });
  } else {
    Guarded(procedure, [&] {
      // The model is dereferenced for its stereotype just below, so it has to be checked first.
      // The stereotype is compared with its case as written, unlike in Node2.
      uml::Require(model.Get());
      modelCategory =
          GetStereotype(*model) == u"useCaseModel" ? state.roseUseCaseRoot : com::ComPtr<com::IDispatch>(category);
    });
  }
  // Stores the Rose item in the first-pass object, where the relationship steps that run after
  // this walk look for it.
  Guarded(procedure, [&] { uml::SetToolObject(model.Get(), modelCategory.Get()); });
  com::ComPtr<lissow::IUMLNamespace> modelNamespace;
  Guarded(procedure, [&] { modelNamespace = NamespaceOf(model.Get()); });
  ForEachElementChild(procedure, element, [&](vendle::IXMLDOMElement& child, const std::u16string&) {
    // Every child element is handed over whatever its tag; PackageComps2 itself ignores those that
    // are not containers of owned elements.
    PackageComps2(&child, modelCategory.Get(), modelNamespace.Get());
  });
}

// Looks for a category of the package's name before adding one, so two packages "A" under the same
// parent end up sharing one Rose category. Each step has its own guard: a failed one leaves its
// variable empty and the later steps still run. The children come back here through PackageComps2
// for nested packages.
void PackagePass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"PackagePass2");
  com::ComPtr<lissow::IUMLPackage> package;
  std::u16string name;
  Guarded(procedure, [&] { package = OwnedObject<lissow::IUMLPackage>(element, ns); });
  Guarded(procedure, [&] { name = uml::Name(package.Get()); });
  com::ComPtr<com::IDispatch> category;
  // If the lookup fails, category stays empty and the code below goes on to add one.
  Guarded(procedure, [&] { category = ExistingCategory(parent, name); });
  if (category) {
    Trace(u"Pass 2 Uses Existing Rose Category: " + name);
  } else {
    Trace(u"Pass 2 Adding Rose Category: " + name);
    Guarded(procedure, [&] {
      category = Create(com::IID_Category, parent, Category::AddCategory, name);
      // An empty result is only traced. The attribute steps and the walk over the children still
      // run, with an empty category.
      if (!category) Trace(u"****Call to Rose to add category failed");
    });
  }
  com::ComPtr<lissow::IUMLModelElement> packageElement;
  com::ComPtr<lissow::IUMLNamespace> packageNamespace;
  Guarded(procedure, [&] {
    packageElement = ModelElementOf(package.Get());
    packageNamespace = NamespaceOf(package.Get());
  });
  Guarded(procedure, [&] { uml::SetToolObject(package.Get(), category.Get()); });
  Guarded(procedure, [&] { SetModelElementAttribs(packageElement.Get(), category.Get()); });
  Guarded(procedure, [&] { SetPackageTaggedAttribs(packageElement.Get(), category.Get()); });
  ForEachElementChild(procedure, element, [&](vendle::IXMLDOMElement& child, const std::u16string&) {
    // The children belong to the package, so their objects are looked up in its own namespace and
    // not in the ns this function was given.
    PackageComps2(&child, category.Get(), packageNamespace.Get());
  });
}

namespace {

// The element's UML object, its name and the Rose item that `add` makes of that name under the
// parent: how the subsystem and the component passes begin, each step guarded.
template <class Uml>
struct MadeItem {
  com::ComPtr<Uml> element;
  std::u16string name;
  com::ComPtr<com::IDispatch> item;
};

// The steps depend on each other in this order: the name needs the element, and the new item needs
// the name. A failure leaves the member concerned empty and the struct is returned all the same.
// The procedure is the caller's, so failures are reported under the name of the subsystem or
// component pass.
template <class Uml>
MadeItem<Uml> MakeItem(const Procedure& procedure, vendle::IXMLDOMElement* element, lissow::IUMLNamespace* ns,
                       com::IDispatch* parent, const com::IID& kind, com::DISPID add) {
  MadeItem<Uml> made;
  Guarded(procedure, [&] { made.element = OwnedObject<Uml>(element, ns); });
  Guarded(procedure, [&] { made.name = uml::Name(made.element.Get()); });
  Guarded(procedure, [&] { made.item = Create(kind, parent, add, made.name); });
  return made;
}

}  // namespace

// Asks Rose for a new subsystem without looking for an existing one, unlike PackagePass2. The
// parent is the component root when the element was found in a package of the logical root, and
// the enclosing subsystem when it is nested.
void SubsystemPass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"SubsystemPass2");
  const MadeItem<lissow::IUMLSubsystem> subsystem =
      MakeItem<lissow::IUMLSubsystem>(procedure, element, ns, parent, com::IID_Subsystem, Subsystem::AddSubsystem);
  Guarded(procedure, [&] { uml::SetToolObject(subsystem.element.Get(), subsystem.item.Get()); });
  Guarded(procedure,
          [&] { SetModelElementAttribs(ModelElementOf(subsystem.element.Get()).Get(), subsystem.item.Get()); });
  com::ComPtr<lissow::IUMLNamespace> subsystemNamespace;
  Guarded(procedure, [&] { subsystemNamespace = NamespaceOf(subsystem.element.Get()); });
  // Nested subsystems and components are made under the item just created, so it has to exist
  // before this walk.
  ForEachElementChild(procedure, element, [&](vendle::IXMLDOMElement& child, const std::u16string&) {
    SubsystemComps2(&child, subsystem.item.Get(), subsystemNamespace.Get());
  });
}

// A component is a leaf of this walk: its child elements are not visited. It becomes a Rose module
// under the component root or the enclosing subsystem.
void ComponentPass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"ComponentPass2");
  const MadeItem<lissow::IUMLModelElement> component =
      MakeItem<lissow::IUMLModelElement>(procedure, element, ns, parent, com::IID_Module, Subsystem::AddModule);
  Guarded(procedure, [&] { SetComponentTaggedAttribs(component.element.Get(), component.item.Get()); });
  Guarded(procedure, [&] { uml::SetToolObject(component.element.Get(), component.item.Get()); });
  // Has to stay ahead of SetModelElementAttribs, so that it cannot replace a stereotype that call
  // may write.
  Guarded(procedure, [&] { ra::Put(component.item.Get(), Item::Stereotype, u""); });
  Guarded(procedure, [&] { SetModelElementAttribs(component.element.Get(), component.item.Get()); });
}

// Only finds the first-pass object for the element. The Rose item is made by Node2, which is also
// the entry for nested nodes, as those are reached through the object's collection and not through
// XMI.
void NodePass2(vendle::IXMLDOMElement* element, com::IDispatch* parent, lissow::IUMLNamespace* ns) {
  com::ComPtr<lissow::IUMLNode> node;
  Guarded(Pass2Procedure(u"NodePass2"), [&] { node = OwnedObject<lissow::IUMLNode>(element, ns); });
  Guarded(Pass2Procedure(u"NodePass2"), [&] { Node2(node.Get(), parent); });
}

// The stereotype, in lower case, picks the kind of Rose item: "Device" and "device" both give a
// device, "process" gives a process, and anything else, no stereotype included, gives a processor.
// Nested nodes are made last, by a recursion through NodeOwnedElements.
void Node2(lissow::IUMLNode* node, com::IDispatch* parent) {
  constexpr Procedure procedure = Pass2Procedure(u"Node2");
  const ImportState& state = State();
  com::ComPtr<lissow::IUMLModelElement> element;
  std::u16string stereotype;
  std::u16string name;
  // If this step fails, stereotype stays empty and the node is made as a processor.
  Guarded(procedure, [&] {
    element = uml::As<lissow::IUMLModelElement>(node);
    stereotype = platform::win::LCase(GetStereotype(*element));
  });
  Guarded(procedure, [&] { name = uml::Name(node); });
  com::ComPtr<com::IDispatch> item;
  if (stereotype == u"device") {
    // Devices and processors are added to the Rose model itself, so for them a node nested in
    // another loses its nesting and parent is not used.
    Guarded(procedure, [&] { item = Create(com::IID_Device, state.roseModel.Get(), Model::AddDevice, name); });
    Guarded(procedure, [&] { SetNodeTaggedAttribs(element.Get(), item.Get()); });
  } else if (stereotype == u"process") {
    Guarded(procedure, [&] {
      // Only this branch uses parent, which has to be a processor, such as the one
      // NodeOwnedElements passes on for the enclosing node.
      const com::ComPtr<com::IDispatch> processor = com::Narrow<com::IDispatch>(parent, com::IID_Processor);
      item = Create(com::IID_Process, processor.Get(), Processor::AddProcess, name);
    });
  } else {
    Guarded(procedure, [&] { item = Create(com::IID_Processor, state.roseModel.Get(), Model::AddProcessor, name); });
    Guarded(procedure, [&] { SetNodeTaggedAttribs(element.Get(), item.Get()); });
  }
  Guarded(procedure, [&] { uml::SetToolObject(node, item.Get()); });
  Guarded(procedure, [&] { SetModelElementAttribs(element.Get(), item.Get()); });
  // Comes after the item is made, because a nested process is added to that item.
  Guarded(procedure, [&] { NodeOwnedElements(node, item.Get()); });
}

}  // namespace palmund
