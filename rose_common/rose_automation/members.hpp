// The Rose automation members the add-ins call, by dispatch id, named per interface. A kind also
// answers its group's members: every model item Item's, every relation Relation's, every state,
// activity, decision and synchronization Vertex's, every diagram Diagram's, every view View's.
#pragma once

#include <platform/com/ole.h>

namespace rose_common::rose_automation::dispid {

using platform::com::DISPID;

namespace Item {
// An id has meaning only for the interface that answers it, and the constants all have the type
// DISPID, so the compiler accepts one from the wrong namespace. 203 is Documentation here, Member
// on a collection and Value on a property; pick the namespace by the object the call goes to.
inline constexpr DISPID Name = 100;
inline constexpr DISPID UniqueId = 102;
inline constexpr DISPID OverrideProperty = 110;
inline constexpr DISPID PropertyValue = 119;
inline constexpr DISPID Properties = 122;
inline constexpr DISPID IsOverridden = 124;
inline constexpr DISPID PropertyClassName = 128;
inline constexpr DISPID UsePropertySet = 131;
inline constexpr DISPID Documentation = 203;
// 212 is also Application::Close, so an item's id sent to the wrong object can name an action
// instead of a text to read.
inline constexpr DISPID Stereotype = 212;
inline constexpr DISPID QualifiedName = 12555;
inline constexpr DISPID KindText = 12668;
inline constexpr DISPID StateMachineOwner = 12790;
}  // namespace Item

namespace Collection {
// Count, Member and IndexOf have 202, 203 and 205, the numbers of Name, Value and Tool on a
// property. A collection of properties and a single property therefore answer the same ids with
// different things, and a mix-up need not show as a failed call.
inline constexpr DISPID Count = 202;
inline constexpr DISPID Member = 203;
inline constexpr DISPID IndexOf = 205;
inline constexpr DISPID Position = 207;
inline constexpr DISPID Remove = 210;
inline constexpr DISPID ByUniqueId = 213;
}  // namespace Collection

namespace Application {
inline constexpr DISPID CurrentModel = 211;
inline constexpr DISPID Close = 212;
inline constexpr DISPID Save = 215;
inline constexpr DISPID Version = 231;
}  // namespace Application

namespace Model {
inline constexpr DISPID LogicalView = 417;
inline constexpr DISPID ComponentView = 418;
inline constexpr DISPID DeploymentDiagram = 420;
inline constexpr DISPID UseCaseView = 422;
inline constexpr DISPID AddProcessor = 424;
inline constexpr DISPID AddDevice = 426;
inline constexpr DISPID AllUseCases = 439;
inline constexpr DISPID DefaultProperties = 12471;
inline constexpr DISPID Application = 12523;
}  // namespace Model

namespace Category {
inline constexpr DISPID Global = 412;
// Classes, Categories and UseCases each have a counterpart that starts with All: 413 and 419, 414
// and 420, 446 and 447. The distance is six for the first two and one for the last, so no id can
// be computed from its partner.
inline constexpr DISPID Classes = 413;
inline constexpr DISPID Categories = 414;
// A class also has ParentCategory at 415, but a use case has it at 413, which on a category is
// Classes. Code that handles these kinds together needs the id of the kind at hand.
inline constexpr DISPID ParentCategory = 415;
inline constexpr DISPID ClassDiagrams = 416;
inline constexpr DISPID Associations = 417;
inline constexpr DISPID ScenarioDiagrams = 418;
inline constexpr DISPID AllClasses = 419;
inline constexpr DISPID AllCategories = 420;
inline constexpr DISPID AddClass = 421;
inline constexpr DISPID AddClassDiagram = 422;
inline constexpr DISPID AddCategory = 423;
inline constexpr DISPID AddScenarioDiagram = 430;
inline constexpr DISPID TopLevel = 437;
inline constexpr DISPID UseCases = 446;
inline constexpr DISPID AllUseCases = 447;
inline constexpr DISPID AddUseCase = 448;
inline constexpr DISPID AddCategoryDependency = 12659;
inline constexpr DISPID CategoryDependencies = 12660;
}  // namespace Category

namespace Class {
inline constexpr DISPID Abstract = 412;
inline constexpr DISPID Persistent = 414;
inline constexpr DISPID ParentCategory = 415;
inline constexpr DISPID Attributes = 416;
inline constexpr DISPID Operations = 417;
// Six interfaces have an Access, each with its own number: 418 on a class, 415 on an attribute,
// 414 on an operation, 618 on a role, 819 on an inherit relation and 820 on a class dependency.
inline constexpr DISPID Access = 418;
inline constexpr DISPID ClassKind = 419;
inline constexpr DISPID InheritRelations = 423;
inline constexpr DISPID Superclasses = 424;
inline constexpr DISPID Associations = 425;
inline constexpr DISPID AddOperation = 427;
inline constexpr DISPID AddAttribute = 428;
inline constexpr DISPID AddAssociation = 429;
inline constexpr DISPID AddInheritRelation = 437;
inline constexpr DISPID AssociationOfClass = 440;
inline constexpr DISPID NestedClasses = 446;
inline constexpr DISPID AddNestedClass = 447;
inline constexpr DISPID Modules = 12491;
inline constexpr DISPID AssignModule = 12522;
// An adding member does not sit on a fixed side of its collection: AddRealizeRelation 12610 comes
// before RealizeRelations 12612, while AddInstantiateRelation 12671 comes after
// InstantiateRelations 12670.
inline constexpr DISPID AddRealizeRelation = 12610;
inline constexpr DISPID RealizeRelations = 12612;
inline constexpr DISPID EnclosingClass = 12640;
inline constexpr DISPID Subclasses = 12644;
inline constexpr DISPID ClassDependencies = 12662;
inline constexpr DISPID AddClassDependency = 12663;
inline constexpr DISPID Parameters = 12666;
inline constexpr DISPID AddParameter = 12667;
inline constexpr DISPID InstantiateRelations = 12670;
inline constexpr DISPID AddInstantiateRelation = 12671;
}  // namespace Class

namespace Attribute {
inline constexpr DISPID InitialValue = 412;
inline constexpr DISPID Type = 413;
inline constexpr DISPID ClassifierScope = 414;
inline constexpr DISPID Access = 415;
inline constexpr DISPID Derived = 417;
}  // namespace Attribute

namespace Operation {
inline constexpr DISPID ReturnType = 412;
inline constexpr DISPID Parameters = 413;
inline constexpr DISPID Access = 414;
// 415 is Concurrency here but Access on an attribute, so code that walks both kinds must change
// the Access id along with the kind.
inline constexpr DISPID Concurrency = 415;
inline constexpr DISPID AddParameter = 416;
inline constexpr DISPID Precondition = 418;
inline constexpr DISPID Specification = 419;
inline constexpr DISPID Postcondition = 420;
inline constexpr DISPID Exceptions = 423;
}  // namespace Operation

namespace Parameter {
inline constexpr DISPID In = 412;
inline constexpr DISPID Type = 413;
inline constexpr DISPID DefaultValue = 414;
}  // namespace Parameter

namespace UseCase {
inline constexpr DISPID ParentCategory = 413;
// Categories hold class diagrams too, under other ids: ClassDiagrams is 414 here and 416 on a
// category, where 414 is Categories. Since 416 here is AddClassDiagram, the category's id for
// reading would name an adding call on a use case.
inline constexpr DISPID ClassDiagrams = 414;
inline constexpr DISPID ScenarioDiagrams = 415;
inline constexpr DISPID AddClassDiagram = 416;
inline constexpr DISPID AddScenarioDiagram = 419;
inline constexpr DISPID AddInheritRelation = 421;
inline constexpr DISPID Associations = 426;
inline constexpr DISPID AddAssociation = 430;
inline constexpr DISPID InheritRelations = 433;
}  // namespace UseCase

namespace Association {
inline constexpr DISPID Role1 = 413;
inline constexpr DISPID Role2 = 414;
inline constexpr DISPID AssociationClass = 415;
// Assigning has an id of its own, 418, apart from AssociationClass 415. Link and ObjectFlow follow
// the same pattern with SetAssociation 420 and SetDeliveredState 12842.
inline constexpr DISPID SetAssociationClass = 418;
inline constexpr DISPID Derived = 419;
}  // namespace Association

namespace Role {
inline constexpr DISPID Aggregate = 614;
inline constexpr DISPID Static = 615;
inline constexpr DISPID Navigable = 616;
inline constexpr DISPID Multiplicity = 617;
inline constexpr DISPID Access = 618;
inline constexpr DISPID Containment = 619;
inline constexpr DISPID Class = 621;
inline constexpr DISPID Qualifiers = 622;
inline constexpr DISPID AddQualifier = 623;
inline constexpr DISPID UseCase = 627;
inline constexpr DISPID Constraints = 629;
}  // namespace Role

namespace Subsystem {
inline constexpr DISPID ParentSubsystem = 414;
inline constexpr DISPID ModuleDiagrams = 415;
inline constexpr DISPID AddModule = 416;
inline constexpr DISPID AddModuleDiagram = 418;
inline constexpr DISPID AddSubsystem = 419;
inline constexpr DISPID AllModules = 423;
inline constexpr DISPID AllSubsystems = 424;
inline constexpr DISPID SupplierSubsystems = 427;
inline constexpr DISPID TopLevel = 429;
// A module has AddModuleVisibility at 419. On a subsystem 419 is AddSubsystem, so the module's id
// sent here would ask for a new subsystem instead of a visibility relation.
inline constexpr DISPID AddModuleVisibility = 430;
inline constexpr DISPID AddSubsystemVisibility = 434;
}  // namespace Subsystem

namespace Module {
inline constexpr DISPID ParentSubsystem = 413;
inline constexpr DISPID Classes = 418;
inline constexpr DISPID AddModuleVisibility = 419;
inline constexpr DISPID VisibilityRelations = 421;
inline constexpr DISPID AddSubsystemVisibility = 428;
inline constexpr DISPID Language = 12566;
// This value and the next stay positive in a signed 32-bit DISPID, whose sign bit is 0x80000000.
// Automation keeps negative ids for its own standard members.
inline constexpr DISPID Type = 0x40000003;  // "Package", "Task", ... or "NotAModuleType"
inline constexpr DISPID Part = 0x40000004;  // "Specification", "Body", ... or "NotAModulePart"
}  // namespace Module

namespace Relation {
inline constexpr DISPID ClientClass = 12600;
inline constexpr DISPID SupplierClass = 12601;
inline constexpr DISPID RealizedClass = 12604;
// HasClient and HasSupplier are members separate from Client and Supplier, so an end can be tested
// before it is fetched.
inline constexpr DISPID HasClient = 12606;
inline constexpr DISPID HasSupplier = 12607;
inline constexpr DISPID Client = 12608;
// Transition::Target has the same 12609: the target of a transition is its supplier in the terms
// of this group.
inline constexpr DISPID Supplier = 12609;
}  // namespace Relation

namespace InheritRelation {
inline constexpr DISPID Access = 819;
}  // namespace InheritRelation

namespace ClassDependency {
inline constexpr DISPID Access = 820;
}  // namespace ClassDependency

namespace ObjectFlow {
inline constexpr DISPID DeliveredState = 12841;
inline constexpr DISPID SetDeliveredState = 12842;
}  // namespace ObjectFlow

namespace ScenarioDiagram {
inline constexpr DISPID Objects = 411;
inline constexpr DISPID Messages = 413;
// 416 adds a message here, but on a link it is Messages, the collection to read; the diagram's own
// collection is 413.
inline constexpr DISPID AddMessage = 416;
inline constexpr DISPID Type = 418;
inline constexpr DISPID AddObjectView = 419;
inline constexpr DISPID AddObject = 422;
}  // namespace ScenarioDiagram

namespace Object {
inline constexpr DISPID ClassName = 412;
inline constexpr DISPID MultipleInstances = 413;
inline constexpr DISPID HasClass = 414;
inline constexpr DISPID Class = 415;
inline constexpr DISPID Links = 416;
inline constexpr DISPID AddLink = 417;
inline constexpr DISPID Persistence = 12651;
// Objects and activities both take part in object flows, under different ids: 12843 and 12854
// here, 12839 and 12853 on an activity.
inline constexpr DISPID AddObjectFlow = 12843;
inline constexpr DISPID IncomingObjectFlows = 12854;
}  // namespace Object

namespace Link {
inline constexpr DISPID FirstObject = 412;
inline constexpr DISPID SecondObject = 413;
inline constexpr DISPID Messages = 416;
inline constexpr DISPID SetAssociation = 420;
inline constexpr DISPID Association = 12776;
}  // namespace Link

namespace Message {
inline constexpr DISPID Sender = 412;
inline constexpr DISPID Receiver = 413;
inline constexpr DISPID IsOperation = 415;
inline constexpr DISPID Operation = 416;
inline constexpr DISPID Synchronization = 12652;
}  // namespace Message

namespace Device {
inline constexpr DISPID Characteristics = 412;
inline constexpr DISPID Processors = 413;
inline constexpr DISPID Devices = 414;
inline constexpr DISPID ConnectProcessor = 415;
inline constexpr DISPID ConnectDevice = 417;
}  // namespace Device

namespace Processor {
// Processor and Device share five member names, each with a different number. Characteristics is
// 413 here and 412 on a device, where 413 is Processors. 415 is Devices here but ConnectProcessor
// on a device, and 417 is AddProcess here but ConnectDevice there, so a swapped id can name a call
// that changes the model.
inline constexpr DISPID Processes = 412;
inline constexpr DISPID Characteristics = 413;
inline constexpr DISPID Devices = 415;
inline constexpr DISPID Processors = 416;
inline constexpr DISPID AddProcess = 417;
inline constexpr DISPID ConnectProcessor = 419;
inline constexpr DISPID ConnectDevice = 421;
}  // namespace Processor

namespace StateMachineOwner {
inline constexpr DISPID StateMachines = 12744;
inline constexpr DISPID AddStateMachine = 12745;
}  // namespace StateMachineOwner

namespace StateMachine {
inline constexpr DISPID AddState = 217;
// States, activities, decisions and synchronizations each have an All counterpart at an irregular
// distance: States 222 and AllStates 220, Activities 12730 and AllActivities 12711, Decisions
// 12732 and AllDecisions 12736.
inline constexpr DISPID AllStates = 220;
inline constexpr DISPID States = 222;
inline constexpr DISPID AllActivities = 12711;
inline constexpr DISPID SwimLanes = 12729;
inline constexpr DISPID Activities = 12730;
inline constexpr DISPID Decisions = 12732;
inline constexpr DISPID Diagrams = 12734;
inline constexpr DISPID AllDecisions = 12736;
inline constexpr DISPID AddActivity = 12738;
inline constexpr DISPID AddDecision = 12739;
inline constexpr DISPID Synchronizations = 12778;
inline constexpr DISPID AddSwimLane = 12779;
inline constexpr DISPID AllSynchronizations = 12782;
inline constexpr DISPID AddSynchronization = 12784;
inline constexpr DISPID AddStateDiagram = 12800;
inline constexpr DISPID AddActivityDiagram = 12801;
inline constexpr DISPID Objects = 12849;
inline constexpr DISPID AddObject = 12852;
}  // namespace StateMachine

namespace Vertex {
// A state answers these ids in addition to those under State, so the two lists must not share a
// number: 422 is Transitions here and 423 is Kind there.
inline constexpr DISPID Transitions = 422;
inline constexpr DISPID AddTransitionToState = 426;
inline constexpr DISPID Parent = 12747;
inline constexpr DISPID AddTransition = 12814;
}  // namespace Vertex

// States and activities.
namespace State {
inline constexpr DISPID Kind = 423;
inline constexpr DISPID SubStates = 444;
inline constexpr DISPID InternalEvents = 12623;
inline constexpr DISPID EntryActions = 12625;
inline constexpr DISPID ExitActions = 12626;
inline constexpr DISPID DoActions = 12627;
inline constexpr DISPID AddInternalEvent = 12635;
inline constexpr DISPID AddEntryAction = 12637;
inline constexpr DISPID AddExitAction = 12638;
inline constexpr DISPID AddNestedStateMachine = 12774;
inline constexpr DISPID SubActivities = 12802;
inline constexpr DISPID SubDecisions = 12803;
inline constexpr DISPID SubSynchronizations = 12804;
}  // namespace State

namespace Activity {
inline constexpr DISPID AddObjectFlow = 12839;
inline constexpr DISPID IncomingObjectFlows = 12853;
}  // namespace Activity

namespace SwimLane {
inline constexpr DISPID Items = 12712;
}  // namespace SwimLane

namespace Transition {
inline constexpr DISPID Target = 12609;
// A transition's Action 12629 and an event's Action 12634 are different members, and SendAction
// 12630 is a third. The ids in the namespace Action go to an action object, not to the transition.
inline constexpr DISPID Action = 12629;
inline constexpr DISPID SendAction = 12630;
inline constexpr DISPID TriggerEvent = 12633;
}  // namespace Transition

namespace Event {
inline constexpr DISPID Arguments = 215;
// Three ids are called Name: 100 on an item, 202 on a property and 216 on an event.
inline constexpr DISPID Name = 216;
inline constexpr DISPID GuardCondition = 12622;
inline constexpr DISPID Action = 12634;
}  // namespace Event

namespace Action {
inline constexpr DISPID SendArguments = 12620;
inline constexpr DISPID SendTarget = 12621;
}  // namespace Action

namespace NamedValue {
inline constexpr DISPID Value = 203;
}  // namespace NamedValue

namespace Property {
inline constexpr DISPID Name = 202;
inline constexpr DISPID Value = 203;
inline constexpr DISPID Tool = 205;
}  // namespace Property

namespace DefaultProperties {
inline constexpr DISPID AddDefinition = 440;
inline constexpr DISPID FindDefinition = 445;
inline constexpr DISPID RegisterTool = 12594;
}  // namespace DefaultProperties

namespace Diagram {
inline constexpr DISPID ItemViews = 202;
inline constexpr DISPID ViewOf = 207;
inline constexpr DISPID AddNoteView = 218;
// Diagrams have Documentation at 12656, not at the 203 of an item.
inline constexpr DISPID Documentation = 12656;
}  // namespace Diagram

namespace ClassDiagram {
// A category has AddClass at 421, which on a class diagram is RemoveAssociation, and AddCategory
// at 423, which here is AddUseCase. Confusing a category with its diagram can thus name a
// different edit instead of an unknown member.
inline constexpr DISPID AddClass = 412;
inline constexpr DISPID AddCategory = 413;
inline constexpr DISPID Classes = 416;
inline constexpr DISPID Categories = 417;
inline constexpr DISPID RemoveAssociation = 421;
inline constexpr DISPID Associations = 422;
inline constexpr DISPID AddUseCase = 423;
inline constexpr DISPID UseCases = 425;
inline constexpr DISPID ClassViewOf = 427;
}  // namespace ClassDiagram

namespace ModuleDiagram {
inline constexpr DISPID Subsystem = 411;
inline constexpr DISPID Modules = 418;
inline constexpr DISPID Subsystems = 419;
}  // namespace ModuleDiagram

namespace DeploymentDiagram {
inline constexpr DISPID Processors = 411;
inline constexpr DISPID Devices = 412;
inline constexpr DISPID AddProcessorView = 413;
inline constexpr DISPID AddDeviceView = 414;
}  // namespace DeploymentDiagram

namespace StateDiagram {
inline constexpr DISPID AddStateView = 421;
inline constexpr DISPID StateMachine = 445;
inline constexpr DISPID AddActivityView = 12714;
inline constexpr DISPID AddDecisionView = 12715;
inline constexpr DISPID AddSynchronizationView = 12749;
// State and activity diagrams share this namespace, so 12761 is the member that tells them apart;
// a state machine adds them through separate ids, 12800 and 12801.
inline constexpr DISPID IsActivityDiagram = 12761;
inline constexpr DISPID AddTransitionView = 12787;
inline constexpr DISPID AddSwimLaneView = 12791;
inline constexpr DISPID AddObjectView = 12847;
}  // namespace StateDiagram

namespace View {
// Y comes before X and Height before Width, so the order x, y, width, height reads 203, 202, 205,
// 204 and cannot be produced by counting up.
inline constexpr DISPID Y = 202;
inline constexpr DISPID X = 203;
inline constexpr DISPID Height = 204;
inline constexpr DISPID Width = 205;
inline constexpr DISPID FillColor = 206;
inline constexpr DISPID LineColor = 208;
inline constexpr DISPID SubViews = 219;
inline constexpr DISPID Item = 221;
inline constexpr DISPID HasItem = 222;
// 12493 is FillColor::Red as well: here it goes to a view, there to the view's fill color.
inline constexpr DISPID Font = 12493;
}  // namespace View

namespace ClassView {
inline constexpr DISPID AutomaticResize = 409;
inline constexpr DISPID ShowOperationSignature = 410;
inline constexpr DISPID ShowAllAttributes = 411;
inline constexpr DISPID ShowAllOperations = 412;
inline constexpr DISPID SuppressAttributes = 413;
inline constexpr DISPID SuppressOperations = 414;
}  // namespace ClassView

namespace NoteView {
inline constexpr DISPID Text = 423;
inline constexpr DISPID Type = 424;
}  // namespace NoteView

namespace SyncItemView {
inline constexpr DISPID Horizontal = 12789;
}  // namespace SyncItemView

namespace FillColor {
// The channels are not in the same order everywhere: Red, Transparent, Blue, Green from 12493
// here, but Blue, Green, Red from 12499 on a font and from 12502 on a line color. Red plus one is
// Transparent here and Bold is far off at 12521 on a font, so use each constant by name.
inline constexpr DISPID Red = 12493;
inline constexpr DISPID Transparent = 12494;
inline constexpr DISPID Blue = 12495;
inline constexpr DISPID Green = 12496;
}  // namespace FillColor

namespace LineColor {
inline constexpr DISPID Blue = 12502;
inline constexpr DISPID Green = 12503;
inline constexpr DISPID Red = 12504;
}  // namespace LineColor

namespace Font {
inline constexpr DISPID Size = 12497;
inline constexpr DISPID FaceName = 12498;
inline constexpr DISPID Blue = 12499;
inline constexpr DISPID Green = 12500;
inline constexpr DISPID Red = 12501;
inline constexpr DISPID Bold = 12521;
inline constexpr DISPID Italic = 12567;
inline constexpr DISPID Underline = 12568;
inline constexpr DISPID Strikethrough = 12569;
}  // namespace Font

}  // namespace rose_common::rose_automation::dispid
