// Kinds of the Rose stand-in's objects, their kind texts, the groups whose members they share,
// the fields each kind stores (in file order) and the value sets of named values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#define ROSE_API __attribute__((visibility("default")))

namespace platform::rose {

enum class Kind : std::uint8_t {
  // Model items.
  Model, Category, Class, Attribute, Operation, Parameter, UseCase, Association, Role,
  Subsystem, Module, Device, Processor, Process, StateMachine, State, Activity, Decision,
  SyncItem, SwimLane, Transition, Event, Action, Object, Link, Message,
  // Relations.
  InheritRelation, RealizeRelation, InstantiateRelation, ClassDependency, CategoryDependency,
  ModuleVisibilityRelationship, ObjectFlow, DependencyRelation, ConnectionRelation,
  // Diagrams.
  ClassDiagram, ModuleDiagram, DeploymentDiagram, ScenarioDiagram, StateDiagram,
  // Views: class and note views, and the views of every other item kind.
  ClassView, NoteView, ItemView,
  // Stored helpers.
  Application, DefaultProperties, PropertyDefinition, PropertyOverride,
  // Objects made per read.
  StateMachineOwner, NamedValue, Property, FillColor, LineColor, Font, Collection,
  // Groups: member rows that several kinds share.
  AnyItem, AnyRelation, AnyVertex, AnyDiagram, AnyView,
};

inline constexpr std::size_t kKindCount = static_cast<std::size_t>(Kind::AnyView) + 1;

enum class FieldType : std::uint8_t { Text, Bool, Number, Ref, RefList, Named };

enum class ValueSet : std::uint8_t { None, Access, ClassKind, Concurrency, Containment, StateKind };

struct FieldDef {
  std::string_view name;
  FieldType type;
  ValueSet set = ValueSet::None;
  std::string_view initial = {};  // default as the file writes it; empty for the type's zero
};

// The kind text (12668) of a kind; views of other items answer "<item kind>View".
ROSE_API std::string_view KindText(Kind kind);
ROSE_API std::optional<Kind> KindFromText(std::string_view text);
ROSE_API std::span<const FieldDef> Fields(Kind kind);
ROSE_API std::optional<std::size_t> FieldIndex(Kind kind, std::string_view field);
ROSE_API bool InGroup(Kind kind, Kind group);
// A model item answers the common item members (100, 102, 203, 212, ...).
ROSE_API bool IsItem(Kind kind);
ROSE_API bool IsDiagram(Kind kind);
ROSE_API bool IsView(Kind kind);
// Views, property definitions and overrides carry no uid and are written on one line.
ROSE_API bool HasUid(Kind kind);
ROSE_API bool CanHold(Kind parent, Kind child);
ROSE_API std::span<const std::string_view> Values(ValueSet set);
ROSE_API std::string_view ValueSetName(ValueSet set);

// A module's stereotype and its type and part are one fact: the stereotypes that name a type
// and part ("Package Specification": "PackageType", "Specification"), and back.
struct ModuleKind {
  std::string_view stereotype;
  std::string_view type;
  std::string_view part;
};
inline constexpr std::string_view kNoModuleType = "NotAModuleType";
inline constexpr std::string_view kNoModulePart = "NotAModulePart";
ROSE_API const ModuleKind* ModuleKindOfStereotype(std::string_view stereotype);
ROSE_API const ModuleKind* ModuleKindOf(std::string_view type, std::string_view part);
inline constexpr std::string_view kBodyPart = "Body";
inline constexpr std::string_view kDeclarationPart = "Specification";
// Rose's short name of a module's part, its first four letters ("Body").
ROSE_API std::string_view PartInShort(std::string_view part);
// The class of a module by its part, as Rose names the default sets of modules and a module
// without a type: "Module-" and the part in short, a body's or else a declaration's.
ROSE_API std::string_view ModuleClassName(std::string_view part);

}  // namespace platform::rose
