// The steps after the element walk: each walks the whole model depth first in owned-element
// order and makes the Rose relations, parameters, properties and scenario items of its kind
// between the Rose items stored in the first-pass objects. Each reports its own failures.
#pragma once

#include <lissow/interfaces.hpp>

#include <string>
#include <string_view>

namespace palmund {

void AddInheritance(lissow::IUMLNamespace* ns);
void AddAssociations(lissow::IUMLNamespace* ns);
void AddClassParameters(lissow::IUMLNamespace* ns);
void AddDependencies(lissow::IUMLNamespace* ns);
void AddClassifierDependencies(lissow::IUMLClassifier* classifier);
void AddAttributeDependencies(lissow::IUMLAttribute* attribute);
void AddImplementations(lissow::IUMLNamespace* ns);
void AddRealizations(lissow::IUMLNamespace* ns);
void AddMethods(lissow::IUMLNamespace* ns);
void AddExceptionLinks(lissow::IUMLNamespace* ns);
void AddScenarios(lissow::IUMLNamespace* ns);

// The text without its segments from the first open to the first close delimiter of the import.
std::u16string StripBraces(std::u16string_view text);
// "*", "l..*" or "l..u".
std::u16string MultiplicityText(lissow::IUMLMultiplicity& multiplicity);

}  // namespace palmund
