// Rose module, subsystem, category and class dependencies, instantiated classes from bindings,
// attribute dependencies as Rose properties, class-to-module assignments and realize relations.
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_versions.hpp"
#include "rose_import/pass2/relationship_steps.hpp"
#include "rose_import/pass2/rose_kinds.hpp"
#include "rose_import/pass2/step_walk.hpp"
#include "rose_import/pass2/tagged_values.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/import_strings.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/utilities.hpp"

#include <platform/win/text.hpp>

#include <array>

namespace palmund {

using namespace ra::dispid;

namespace {

using Requirements = com::ComPtr<lissow::IUMLReferenceCollection>;

// Dereferences the element at once, so callers must pass one that is not null.
Requirements RequirementsOf(lissow::IUMLModelElement* element) {
  return uml::Get(*element, &lissow::IUMLModelElement::get_requirements);
}

// Calls visit(dependency, supplier) for each supplier of each requirement, in order.
void ForEachSupplier(
    const Procedure& procedure, lissow::IUMLReferenceCollection* requirements,
    const std::function<void(lissow::IUMLModelElement* dependency, lissow::IUMLModelElement* supplier)>& visit) {
  // Counted once before the loop. The count stays 0 if the read fails, and then nothing is
  // visited.
  std::int32_t dependencies = 0;
  Guarded(procedure, [&] { dependencies = uml::Count(requirements); });
  for (std::int32_t d = 1; d <= dependencies; ++d) {
    com::ComPtr<lissow::IUMLModelElement> dependency;
    Requirements suppliers;
    std::int32_t count = 0;
    // Dependency and suppliers are fetched under one guard. If any part fails, count is still 0,
    // so this dependency contributes no visits and the loop moves on to the next.
    Guarded(procedure, [&] {
      dependency = uml::Member(requirements, d);
      suppliers = uml::Get(*uml::As<lissow::IUMLDependency>(dependency.Get()), &lissow::IUMLDependency::get_suppliers);
      count = uml::Count(suppliers.Get());
    });
    for (std::int32_t s = 1; s <= count; ++s) {
      // Each visit has its own guard, so one failing supplier does not keep the later ones from
      // being handled. A `return` in a visitor likewise ends only that supplier.
      Guarded(procedure, [&] { visit(dependency.Get(), uml::Member(suppliers.Get(), s).Get()); });
    }
  }
}

// A component's or subsystem's dependencies on components and subsystems.
struct ModuleClient {
  const char16_t* line;     // "Setting module " / "Setting subsystem "
  // The Rose item is narrowed to this interface before either creator is called on it, so it must
  // match the interface that owns both ids.
  com::IID kind;            // of the client's Rose item
  com::DISPID onModule;     // creator for a component supplier
  com::DISPID onSubsystem;  // creator for a subsystem supplier
};

// Both clients offer the same pair of creators under different dispatch ids, which is why one
// function can serve them from a table entry.
constexpr ModuleClient kComponentClient{u"Setting module ", com::IID_Module, Module::AddModuleVisibility,
                                        Module::AddSubsystemVisibility};
constexpr ModuleClient kSubsystemClient{u"Setting subsystem ", com::IID_Subsystem, Subsystem::AddModuleVisibility,
                                        Subsystem::AddSubsystemVisibility};

void AddModuleDependencies(const ModuleClient& client, lissow::IUMLModelElement* element) {
  constexpr Procedure procedure = Pass2Procedure(u"AddDependencies");
  const Requirements requirements = RequirementsOf(element);
  // Leaves before the Rose item is fetched, so an element without requirements does not need to
  // have one.
  if (uml::Count(requirements.Get()) <= 0) return;
  // Relies on the tool object set when the item was created. The same holds for the suppliers
  // below, so the items on both sides must exist before dependencies are added.
  const com::ComPtr<com::IDispatch> item = com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), client.kind);
  const std::u16string itemName = ra::Text(item.Get(), Item::Name);
  ForEachSupplier(procedure, requirements.Get(), [&](lissow::IUMLModelElement* dependency, lissow::IUMLModelElement* supplier) {
    const std::u16string name = StripBraces(uml::Name(dependency));
    const std::u16string supplierName = uml::Name(supplier);
    // For a component A that depends on B under the name x, this traces "Setting module A to be
    // dependent on B with name 'x'".
    Trace(client.line + itemName + u" to be dependent on " + supplierName + u" with name '" + name + u"'");
    const std::u16string supplierType = uml::TypeName(supplier);
    // Stays null for a supplier that is neither component nor subsystem, as well as when Rose
    // returns nothing. Both cases meet in the test after the branches.
    com::ComPtr<com::IDispatch> created;
    if (supplierType == u"UMLComponent") {
      created = Create(com::IID_ModuleVisibilityRelationship, item.Get(), client.onModule,
                       com::Narrow<com::IDispatch>(uml::ToolObject(supplier).Get(), com::IID_Module).Get());
    } else if (supplierType == u"UMLSubsystem") {
      created = Create(com::IID_ModuleVisibilityRelationship, item.Get(), client.onSubsystem,
                       com::Narrow<com::IDispatch>(uml::ToolObject(supplier).Get(), com::IID_Subsystem).Get());
    } else {
      // Reports the type that was found. Since `created` is null here, the lost dependency is then
      // reported too, with the names of both ends.
      Errors().ReportError(kModuleDependencyUnexpected, kImportTitle, supplierType);
    }
    if (!created) {
      Errors().ReportError(kSubsystemDependencyLost, kImportTitle, itemName, supplierName);
      return;
    }
    // The module creators take only the supplier, so the name has to be set afterwards. The
    // category and class creators receive it as an argument.
    ra::Put(created.Get(), Item::Name, name);
    SetModelElementAttribs(dependency, created.Get());
  });
}

// The three service packages of Rose before 6.0; empty from 6.0 on.
std::array<std::u16string, 3> ThreeTierNames() {
  if (State().roseVersion >= ra::kCollaborationModels) return {};
  const platform::win::StringTable& strings = ImportStrings();
  return {strings.LoadResString(kUserServices), strings.LoadResString(kDataServices),
          strings.LoadResString(kBusinessServices)};
}

bool IsThreeTier(const std::array<std::u16string, 3>& names, std::u16string_view name) {
  // From 6.0 on the table holds three empty strings, which would match a package without a name,
  // so the version is tested before the names.
  if (State().roseVersion >= ra::kCollaborationModels) return false;
  for (const std::u16string& tier : names) {
    if (tier == name) return true;
  }
  return false;
}

// The supplier as Rose names it: its Rose item's qualified name, else its first-pass one.
std::u16string SupplierText(lissow::IUMLModelElement* supplier) {
  // The Rose item is preferred because a qualified name in Rose can differ from the one in the UML
  // model. The UML name is the fallback when the supplier has no item.
  const com::ComPtr<com::IDispatch> item = uml::ToolObject(supplier);
  if (item) return ra::Text(item.Get(), Item::QualifiedName);
  return uml::Text(*supplier, &lissow::IUMLModelElement::get_qualifiedName);
}

void ReportMissingDependency(std::u16string_view client, std::u16string_view supplier) {
  Errors().ReportError(kSecondPassFailed, kImportTitle, u"AddDependencies",
                       u"Rose made no dependency of " + std::u16string(client) + u" on " + std::u16string(supplier));
}

void AddCategoryDependencies(lissow::IUMLModelElement* element) {
  constexpr Procedure procedure = Pass2Procedure(u"AddDependencies");
  const std::array<std::u16string, 3> tiers = ThreeTierNames();
  const Requirements requirements = RequirementsOf(element);
  if (uml::Count(requirements.Get()) <= 0) return;
  const com::ComPtr<com::IDispatch> category =
      com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), com::IID_Category);
  const std::u16string categoryName = ra::Text(category.Get(), Item::Name);
  // The client is the same for all suppliers, so its half of the three-tier test is done once,
  // outside the loop.
  const bool threeTierClient = IsThreeTier(tiers, categoryName);
  ForEachSupplier(procedure, requirements.Get(), [&](lissow::IUMLModelElement* dependency, lissow::IUMLModelElement* supplier) {
    const std::u16string name = StripBraces(uml::Name(dependency));
    const std::u16string supplierName = uml::Name(supplier);
    // Only a dependency between two of the service packages is left out, and it is traced, not
    // reported as an error. If just one end is such a package, the dependency is created as usual.
    if (threeTierClient && IsThreeTier(tiers, supplierName)) {
      Trace(u"*** Dependency between 3-tier packages NOT SET: " + categoryName + u" and " + supplierName);
      return;
    }
    Trace(u"Setting category " + categoryName + u" to be dependent on " + supplierName + u" with name '" + name + u"'");
    // Passed by reference, so the variant must be a named local that outlives the call.
    com::Variant dependencyName(name);
    // The supplier is given as text and not as a Rose object, so Rose has to resolve it by name.
    // It can fail to do so, hence the null test and the report below.
    const com::ComPtr<com::IDispatch> created =
        Create(com::IID_CategoryDependency, category.Get(), Category::AddCategoryDependency, com::ByRef(dependencyName),
               SupplierText(supplier));
    if (!created) {
      ReportMissingDependency(categoryName, supplierName);
      return;
    }
    SetModelElementAttribs(dependency, created.Get());
  });
}

// Turns the client into an instantiated class. `binding` holds the actual arguments and
// `templateElement` is the supplier of that binding, which must already have a Rose class.
void Instantiate(com::IDispatch* cls, lissow::IUMLModelElement* binding, lissow::IUMLModelElement* templateElement) {
  constexpr Procedure procedure = Pass2Procedure(u"AddDependencies");
  SetNamedValue(cls, Class::ClassKind, u"InstantiatedClass");
  const com::ComPtr<com::IDispatch> templateClass =
      com::Narrow<com::IDispatch>(uml::ToolObject(templateElement).Get(), com::IID_Class);
  const com::ComPtr<lissow::IUMLObjectCollection> arguments =
      uml::Get(*uml::As<lissow::IUMLBinding>(binding), &lissow::IUMLBinding::get_arguments);
  const std::int32_t count = uml::Count(arguments.Get());
  for (std::int32_t position = 1; position <= count; ++position) {
    // Guarded per argument, so one that cannot be read is dropped while the others keep the index
    // of their own position.
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLParameter> argument =
          uml::As<lissow::IUMLParameter>(uml::Member(arguments.Get(), position).Get());
      const com::ComPtr<lissow::IUMLExpression> value = uml::Get(*argument, &lissow::IUMLParameter::GetDefaultValue);
      // The actual argument is kept as the default value of a UML parameter. Its trimmed body is
      // used, or "" when the parameter has no expression.
      com::Variant text(value ? TrimString(uml::Text(*value, &lissow::IUMLExpression::get_body)) : std::u16string());
      const com::ComPtr<lissow::IUMLModelElement> type = uml::Get(*argument, &lissow::IUMLParameter::GetType);
      ra::Call(cls, Class::AddParameter, uml::Name(argument.Get()), uml::Name(type.Get()), com::ByRef(text),
               static_cast<std::int16_t>(position - 1));
    });
  }
  // Added once after the arguments, naming the template by its Rose name.
  ra::Call(cls, Class::AddInstantiateRelation, ra::Text(templateClass.Get(), Item::Name));
}

void AddClassDependencies(lissow::IUMLModelElement* element) {
  constexpr Procedure procedure = Pass2Procedure(u"AddDependencies");
  const Requirements requirements = RequirementsOf(element);
  if (uml::Count(requirements.Get()) <= 0) return;
  const com::ComPtr<com::IDispatch> cls = com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), com::IID_Class);
  ForEachSupplier(procedure, requirements.Get(), [&](lissow::IUMLModelElement* dependency, lissow::IUMLModelElement* supplier) {
    // A binding is a dependency as well, so it has to be picked out first. It becomes an
    // instantiation, and the return keeps it from also being added as an ordinary class
    // dependency.
    if (uml::IsType(dependency, u"UMLBinding")) {
      Instantiate(cls.Get(), dependency, supplier);
      return;
    }
    const std::u16string name = StripBraces(uml::Name(dependency));
    const std::u16string supplierName = uml::Name(supplier);
    const std::u16string className = ra::Text(cls.Get(), Item::Name);
    Trace(u"Setting class " + className + u" to be dependent on " + supplierName + u" with name '" + name + u"'");
    com::Variant dependencyName(name);
    const com::ComPtr<com::IDispatch> created = Create(com::IID_ClassDependency, cls.Get(), Class::AddClassDependency,
                                                       com::ByRef(dependencyName), supplierName);
    // Attributes are copied only onto a dependency that exists. Otherwise the two names are
    // reported and the next supplier follows.
    if (!created) {
      ReportMissingDependency(className, supplierName);
      return;
    }
    SetModelElementAttribs(dependency, created.Get());
  });
}

// Adds the property definition of the tool "UML" for the class when it has none; true when added.
// Exactly a class or an interface (not an association class): classes and interfaces are not
// descended into by the implementation and realization steps.
bool IsClassOrInterface(lissow::IUMLModelElement* element) {
  const std::u16string type = uml::TypeName(element);
  return type == u"UMLClass" || type == u"UMLInterface";
}

// FindDefinition is asked first, so an existing definition is kept as it is and the result is
// false. A new one is a String in the "default" set of the tool with an empty default value.
bool DefineUmlProperty(com::IDispatch* defaults, const std::u16string& propertyClass, std::u16string_view property) {
  if (ra::Call(defaults, DefaultProperties::FindDefinition, propertyClass, u"UML", u"default", property).AsObject())
    return false;
  return ra::Call(defaults, DefaultProperties::AddDefinition, propertyClass, u"UML", u"default", property, u"String",
                  u"")
      .AsBool();
}

// The result is the answer Rose gives, and the callers trace an override only when it is true.
bool OverrideUmlProperty(com::IDispatch* attribute, std::u16string_view property, std::u16string_view value) {
  com::Variant text(value);
  return ra::Call(attribute, Item::OverrideProperty, u"UML", property, com::ByRef(text)).AsBool();
}

}  // namespace

void AddDependencies(lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"AddDependencies");
  WalkStep(
      procedure, ns, [](lissow::IUMLModelElement*) { return true; },
      [&](lissow::IUMLModelElement* element) {
        // The dependencies of an element have a guard of their own. If they fail, the contents and
        // attributes of that element are still processed by the two steps that follow.
        Guarded(procedure, [&] {
          // The order of the tests matters: in UML a component is also a classifier, and a
          // subsystem is both a package and a classifier. With the general types first, they would
          // be handled as categories or classes and the module creators would never be used.
          if (uml::IsType(element, u"UMLComponent")) {
            AddModuleDependencies(kComponentClient, element);
          } else if (uml::IsType(element, u"UMLSubsystem")) {
            AddModuleDependencies(kSubsystemClient, element);
          } else if (uml::IsType(element, u"UMLPackage")) {
            AddCategoryDependencies(element);
          } else if (uml::IsType(element, u"UMLClassifier")) {
            AddClassDependencies(element);
          }
        });
        // This test is independent of the branches above, because a package or a class can have
        // dependencies of its own and also own elements that have some.
        if (GuardedTest(procedure, [&] { return uml::IsType(element, u"UMLNamespace"); })) {
          AddDependencies(uml::As<lissow::IUMLNamespace>(element).Get());
        }
        // Attributes are features of a classifier and not owned elements of a namespace, so the
        // recursion above does not reach them and they need this separate walk.
        if (GuardedTest(procedure, [&] { return uml::IsType(element, u"UMLClassifier"); })) {
          AddClassifierDependencies(uml::As<lissow::IUMLClassifier>(element).Get());
        }
      },
      Descend::OtherNamespaces);
}

void AddClassifierDependencies(lissow::IUMLClassifier* classifier) {
  constexpr Procedure procedure = Pass2Procedure(u"AddClassifierDependencies");
  com::ComPtr<lissow::IUMLObjectCollection> features;
  std::int32_t count = 0;
  Guarded(procedure, [&] {
    uml::Require(classifier);
    features = uml::Get(*classifier, &lissow::IUMLClassifier::get_features);
    count = uml::Count(features.Get());
  });
  for (std::int32_t position = 1; position <= count; ++position) {
    Guarded(procedure, [&] {
      const com::ComPtr<lissow::IUMLModelElement> feature = uml::Member(features.Get(), position);
      // Features include operations too; only attributes are handled here and the rest are passed
      // over.
      if (uml::IsType(feature.Get(), u"UMLAttribute")) {
        AddAttributeDependencies(uml::As<lissow::IUMLAttribute>(feature.Get()).Get());
      }
    });
  }
}

void AddAttributeDependencies(lissow::IUMLAttribute* attribute) {
  constexpr Procedure procedure = Pass2Procedure(u"AddScenarios");
  // One guard spans the whole body because each step builds on the ones before it. A failure
  // therefore ends the work on this attribute, and the caller goes on with the next.
  Guarded(procedure, [&] {
    const com::ComPtr<lissow::IUMLModelElement> element = uml::As<lissow::IUMLModelElement>(attribute);
    const Requirements requirements = RequirementsOf(element.Get());
    const std::int32_t count = uml::Count(requirements.Get());
    if (count == 0) return;
    const std::u16string name = uml::Name(element.Get());
    Trace(u"Add Attribute dependencies for attribute: " + name);
    // An attribute can record a single dependency, since its supplier is stored in one property.
    // With two or more, none is recorded and only a trace tells of it.
    if (count >= 2) {
      Trace(u"*** Constraint violation -- more than one dependency per attribute");
      return;
    }
    const com::ComPtr<lissow::IUMLModelElement> dependency = uml::Member(requirements.Get(), 1);
    const Requirements suppliers =
        uml::Get(*uml::As<lissow::IUMLDependency>(dependency.Get()), &lissow::IUMLDependency::get_suppliers);
    const std::int32_t supplierCount = uml::Count(suppliers.Get());
    // The same restriction applies to the supplier: exactly one is accepted, and both 0 and 2 or
    // more end here with a trace.
    if (supplierCount == 0) {
      Trace(u"**** bad dependency for attribute: " + name);
      return;
    }
    if (supplierCount >= 2) {
      Trace(u"*** Constraint violation -- more than one supplier per attribute dependency");
      return;
    }
    const com::ComPtr<com::IDispatch> roseAttribute =
        com::Narrow<com::IDispatch>(uml::ToolObject(element.Get()).Get(), com::IID_Attribute);
    const com::ComPtr<lissow::IUMLModelElement> supplier = uml::Member(suppliers.Get(), 1);
    uml::As<lissow::IUMLAttribute>(supplier.Get());
    const std::u16string propertyClass = ra::Text(roseAttribute.Get(), Item::PropertyClassName);
    com::ComPtr<com::IDispatch> defaults =
        ra::Object(State().roseModel.Get(), Model::DefaultProperties, com::IID_DefaultProperties);
    // The presence of "DependencySupplier" stands for all three definitions. If it is found, none
    // of them is added and the tool is not registered again, so the three have to be kept
    // together.
    if (!ra::Call(defaults.Get(), DefaultProperties::FindDefinition, propertyClass, u"UML", u"default",
                  u"DependencySupplier")
             .AsObject()) {
      for (const std::u16string_view property : {u"DependencyName", u"DependencySupplier", u"DependencyStereotype"}) {
        const com::Variant added = ra::Call(defaults.Get(), DefaultProperties::AddDefinition, propertyClass, u"UML",
                                            u"default", property, u"String", u"");
        if (added.AsBool()) Trace(u"Added attribute default property: " + std::u16string(property));
      }
      // Runs only on the path that has just added the definitions, so later attributes of the same
      // property class skip it.
      ra::Call(defaults.Get(), DefaultProperties::RegisterTool, u"UML", true);
    }
    // Selects the "default" set of the tool for this attribute, the same set the definitions were
    // added to, before the overrides below are made.
    ra::Call(roseAttribute.Get(), Item::UsePropertySet, u"UML", u"default");
    const com::ComPtr<lissow::IUMLSimpleCollection> tagged =
        uml::Get(*dependency, &lissow::IUMLModelElement::get_taggedValues);
    const std::int32_t tags = uml::Count(tagged.Get());
    const auto taggedAt = [&](std::int32_t position) {
      return uml::As<lissow::IUMLTaggedValue>(uml::Member(tagged.Get(), position).Get());
    };
    // Defines one property for each tagged value of the dependency. A tag " owner " becomes
    // "DependencyTag:owner". All definitions are made before the first override, and a tag already
    // defined for this property class is left alone.
    for (std::int32_t position = 1; position <= tags; ++position) {
      const std::u16string property =
          u"DependencyTag:" + TrimString(uml::Text(*taggedAt(position), &lissow::IUMLTaggedValue::get_tag));
      if (DefineUmlProperty(defaults.Get(), propertyClass, property))
        Trace(u"Added attribute default property: " + property);
    }
    // The definitions are complete at this point, so the reference to the default properties is
    // given up before the attribute itself is changed.
    defaults.Reset();
    const std::u16string dependencyName = uml::Name(dependency.Get());
    // An empty name skips the override, which leaves the empty default of the definition in force.
    // The stereotype follows the same rule; the supplier is written in any case.
    if (!dependencyName.empty() && OverrideUmlProperty(roseAttribute.Get(), u"DependencyName", dependencyName)) {
      Trace(u"Overrode property: DependencyName: " + dependencyName);
    }
    const std::u16string stereotype = GetStereotype(*dependency);
    if (!stereotype.empty() && OverrideUmlProperty(roseAttribute.Get(), u"DependencyStereotype", stereotype)) {
      Trace(u"Overrode property: DependencyStereotype: " + stereotype);
    }
    // The qualified name comes from the UML model, not from the Rose item, unlike the name
    // SupplierText prefers for categories.
    const std::u16string qualified = uml::Text(*supplier, &lissow::IUMLModelElement::get_qualifiedName);
    if (OverrideUmlProperty(roseAttribute.Get(), u"DependencySupplier", qualified)) {
      Trace(u"Overrode property: DependencySupplier: " + qualified);
    }
    for (std::int32_t position = 1; position <= tags; ++position) {
      const com::ComPtr<lissow::IUMLTaggedValue> value = taggedAt(position);
      // Must build exactly the name used in the definition loop above, prefix and trimming
      // included, or the override would refer to a property that was never defined. If two tags
      // trim to the same name, the later value is written last.
      const std::u16string property = u"DependencyTag:" + TrimString(uml::Text(*value, &lissow::IUMLTaggedValue::get_tag));
      const std::u16string text = TrimString(uml::Text(*value, &lissow::IUMLTaggedValue::get_value));
      if (OverrideUmlProperty(roseAttribute.Get(), property, text)) {
        Trace(u"Overrode property: " + property + u": " + text);
      }
    }
  });
}

void AddImplementations(lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"AddImplementations");
  WalkStep(
      procedure, ns, IsClassOrInterface,
      [&](lissow::IUMLModelElement* element) {
        com::ComPtr<com::IDispatch> cls;
        Requirements implementations;
        // Stays 0 when the class or its implementations cannot be read, so no assignment is tried
        // without them.
        std::int32_t count = 0;
        Guarded(procedure, [&] {
          cls = com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), com::IID_Class);
          implementations = uml::Get(*element, &lissow::IUMLModelElement::get_implementations);
          count = uml::Count(implementations.Get());
          Trace(u"class/interface " + uml::Name(element) + u"implementation Count = " + platform::win::Str(count));
        });
        for (std::int32_t position = 1; position <= count; ++position) {
          Guarded(procedure, [&] {
            const com::ComPtr<lissow::IUMLModelElement> component = uml::Member(implementations.Get(), position);
            // Makes one call for each implementing component, so a class can be assigned to
            // several modules. The component's Rose module must exist by then. The guard around it
            // lets the remaining components go on after a failure.
            ra::Call(cls.Get(), Class::AssignModule,
                     com::Narrow<com::IDispatch>(uml::ToolObject(component.Get()).Get(), com::IID_Module).Get());
          });
        }
      },
      Descend::OtherNamespaces);
}

void AddRealizations(lissow::IUMLNamespace* ns) {
  constexpr Procedure procedure = Pass2Procedure(u"AddRealizations");
  WalkStep(
      procedure, ns,
      IsClassOrInterface,
      [&](lissow::IUMLModelElement* element) {
        // The visited element is the supplier, that is, the side being realized. Its qualified
        // name is read once and used for every realizing class.
        std::u16string supplier;
        Requirements realizations;
        std::int32_t count = 0;
        Guarded(procedure, [&] {
          supplier = ra::Text(com::Narrow<com::IDispatch>(uml::ToolObject(element).Get(), com::IID_Class).Get(),
                              Item::QualifiedName);
          realizations = uml::Get(*uml::As<lissow::IUMLClassifier>(element), &lissow::IUMLClassifier::get_realizations);
          count = uml::Count(realizations.Get());
        });
        for (std::int32_t position = 1; position <= count; ++position) {
          Guarded(procedure, [&] {
            const com::ComPtr<lissow::IUMLModelElement> realizing = uml::Member(realizations.Get(), position);
            // The relation belongs to the realizing class, so that class is the one called. If
            // Circle realizes Shape, the walk visits Shape, fetches the Rose class of Circle and
            // adds there a relation to the qualified name of Shape.
            const com::ComPtr<com::IDispatch> cls =
                com::Narrow<com::IDispatch>(uml::ToolObject(realizing.Get()).Get(), com::IID_Class);
            // A fresh variant for each relation, passed by reference, so that nothing the call
            // writes can change `supplier` for the trace or for the next class.
            com::Variant text(supplier);
            const com::ComPtr<com::IDispatch> relation =
                Create(com::IID_RealizeRelation, cls.Get(), Class::AddRealizeRelation, u"", com::ByRef(text));
            // Success is traced; a null relation passes without a message.
            if (relation) Trace(u"Class " + ra::Text(cls.Get(), Item::Name) + u" realizes " + supplier);
          });
        }
      },
      Descend::OtherNamespaces);
}

}  // namespace palmund
