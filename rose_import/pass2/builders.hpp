// The walk of the second pass and the builders it dispatches to: each builder finds its element's
// first-pass object, creates the Rose item, stores it as the object's tool object and hands the
// element's contents back to the walk. Every procedure reports its own failures (kSecondPassFailed).
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>
#include <vendle/xmldom.hpp>

namespace palmund {

// Container walks over XMI elements.
void PackageComps2(vendle::IXMLDOMElement* container, platform::com::IDispatch* category, lissow::IUMLNamespace* ns);
void SubsystemComps2(vendle::IXMLDOMElement* container, platform::com::IDispatch* subsystem, lissow::IUMLNamespace* ns);
void CollaborationComps2(vendle::IXMLDOMElement* container, platform::com::IDispatch* diagram,
                         lissow::IUMLCollaboration* collaboration);
void InteractionComps2(vendle::IXMLDOMElement* container, platform::com::IDispatch* diagram,
                       lissow::IUMLInteraction* interaction);

// Walks over first-pass objects.
void ClassifierOwnedElements(lissow::IUMLClassifier* classifier, platform::com::IDispatch* cls);
void NodeOwnedElements(lissow::IUMLNode* node, platform::com::IDispatch* item);
// Raises its failures to the caller.
void OwnedElementsPass2(lissow::IUMLNamespace* ns, platform::com::IDispatch* item);

// Packages, subsystems, components and nodes.
void ModelPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* category, lissow::IUMLNamespace* ns);
void PackagePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* category, lissow::IUMLNamespace* ns);
void SubsystemPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* subsystem, lissow::IUMLNamespace* ns);
void ComponentPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* subsystem, lissow::IUMLNamespace* ns);
void NodePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* parent, lissow::IUMLNamespace* ns);
void Node2(lissow::IUMLNode* node, platform::com::IDispatch* parent);

// Classes, interfaces, data types, enumerations, use cases, actors and features.
void ClassPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* parent, lissow::IUMLNamespace* ns);
void InterfacePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* parent, lissow::IUMLNamespace* ns);
void DataTypePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* parent, lissow::IUMLNamespace* ns);
void EnumerationPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* parent, lissow::IUMLNamespace* ns);
void ActorPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* category, lissow::IUMLNamespace* ns);
void UseCasePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* category, lissow::IUMLNamespace* ns);
void Class2(lissow::IUMLClass* cls, platform::com::IDispatch* parent);
void Interface2(lissow::IUMLInterface* interface, platform::com::IDispatch* parent);
void DataType2(lissow::IUMLDataType* dataType, platform::com::IDispatch* parent);
void Enumeration2(lissow::IUMLEnumeration* enumeration, platform::com::IDispatch* parent);
void Attribute2(lissow::IUMLAttribute* attribute, platform::com::IDispatch* cls);
void Operation2(lissow::IUMLOperation* operation, platform::com::IDispatch* cls);

// Collaborations, interactions, classifier roles and messages.
void CollaborationPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* category, lissow::IUMLNamespace* ns);
void Collaboration2(lissow::IUMLCollaboration* collaboration, platform::com::IDispatch* parent);
void InteractionPass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* diagram,
                      lissow::IUMLCollaboration* collaboration);
void Interaction2(lissow::IUMLInteraction* interaction, platform::com::IDispatch* diagram);
void ClassifierRolePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* diagram,
                         lissow::IUMLCollaboration* collaboration);
void ClassifierRole2(lissow::IUMLClassifierRole* role, platform::com::IDispatch* diagram);
void MessagePass2(vendle::IXMLDOMElement* element, platform::com::IDispatch* diagram,
                  lissow::IUMLInteraction* interaction);

}  // namespace palmund
