// The walk of the second pass and the builders it dispatches to: each builder finds its element's
// first-pass object, creates the Rose item, stores it as the object's tool object and hands the
// element's contents back to the walk. Every procedure reports its own failures (message 103).
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <vendle/xmldom.hpp>

namespace palmund {

using platform::com::IDispatch;
using vendle::IXMLDOMElement;

// Container walks over XMI elements.
void PackageComps2(IXMLDOMElement* container, IDispatch* category, lissow::IUMLNamespace* ns);
void SubsystemComps2(IXMLDOMElement* container, IDispatch* subsystem, lissow::IUMLNamespace* ns);
void CollaborationComps2(IXMLDOMElement* container, IDispatch* diagram, lissow::IUMLCollaboration* collaboration);
void InteractionComps2(IXMLDOMElement* container, IDispatch* diagram, lissow::IUMLInteraction* interaction);

// Walks over first-pass objects.
void ClassifierOwnedElements(lissow::IUMLClassifier* classifier, IDispatch* cls);
void NodeOwnedElements(lissow::IUMLNode* node, IDispatch* item);
// Raises its failures to the caller.
void OwnedElementsPass2(lissow::IUMLNamespace* ns, IDispatch* item);

// Packages, subsystems, components and nodes.
void ModelPass2(IXMLDOMElement* element, IDispatch* category, lissow::IUMLNamespace* ns);
void PackagePass2(IXMLDOMElement* element, IDispatch* category, lissow::IUMLNamespace* ns);
void SubsystemPass2(IXMLDOMElement* element, IDispatch* subsystem, lissow::IUMLNamespace* ns);
void ComponentPass2(IXMLDOMElement* element, IDispatch* subsystem, lissow::IUMLNamespace* ns);
void NodePass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns);
void Node2(lissow::IUMLNode* node, IDispatch* parent);

// Classes, interfaces, data types, enumerations, use cases, actors and features.
void ClassPass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns);
void InterfacePass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns);
void DataTypePass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns);
void EnumerationPass2(IXMLDOMElement* element, IDispatch* parent, lissow::IUMLNamespace* ns);
void ActorPass2(IXMLDOMElement* element, IDispatch* category, lissow::IUMLNamespace* ns);
void UseCasePass2(IXMLDOMElement* element, IDispatch* category, lissow::IUMLNamespace* ns);
void Class2(lissow::IUMLClass* cls, IDispatch* parent);
void Interface2(lissow::IUMLInterface* interface, IDispatch* parent);
void DataType2(lissow::IUMLDataType* dataType, IDispatch* parent);
void Enumeration2(lissow::IUMLEnumeration* enumeration, IDispatch* parent);
void Attribute2(lissow::IUMLAttribute* attribute, IDispatch* cls);
void Operation2(lissow::IUMLOperation* operation, IDispatch* cls);

// Collaborations, interactions, classifier roles and messages.
void CollaborationPass2(IXMLDOMElement* element, IDispatch* category, lissow::IUMLNamespace* ns);
void Collaboration2(lissow::IUMLCollaboration* collaboration, IDispatch* parent);
void InteractionPass2(IXMLDOMElement* element, IDispatch* diagram, lissow::IUMLCollaboration* collaboration);
void Interaction2(lissow::IUMLInteraction* interaction, IDispatch* diagram);
void ClassifierRolePass2(IXMLDOMElement* element, IDispatch* diagram, lissow::IUMLCollaboration* collaboration);
void ClassifierRole2(lissow::IUMLClassifierRole* role, IDispatch* diagram);
void MessagePass2(IXMLDOMElement* element, IDispatch* diagram, lissow::IUMLInteraction* interaction);

}  // namespace palmund
