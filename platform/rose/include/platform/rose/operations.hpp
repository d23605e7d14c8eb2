// Model changes that keep the consistency rules, shared by the fixture builder and the
// creation members, and the derived reads both rely on.
#pragma once

#include <platform/rose/model.hpp>

namespace platform::rose {

// R1 over the kinds a relation member accepts as its supplier.
inline constexpr Kind kClassifierKinds[] = {Kind::Class, Kind::UseCase};
inline constexpr Kind kCategoryKinds[] = {Kind::Category};
inline constexpr Kind kClassKinds[] = {Kind::Class};

// An association between two items. The first item's role comes first (413) unless
// `creatorSecond`, which the creation members ask for from version 7.1 on.
ROSE_API Node& Associate(Node& first, Node& second, bool creatorSecond = false);
ROSE_API Node& AssociationRole(const Node& association, int which);  // 1 = 413, 2 = 414

// A relation from its client (which holds it) to a supplier node, or to a supplier text that
// resolves to nothing (the fixture's dangling relation).
ROSE_API Node& Relate(Kind kind, Node& client, Node& supplier, std::string name = {});
ROSE_API Node& RelateUnresolved(Kind kind, Node& client, std::string supplierText,
                                std::string name = {});
// A creation member's relation: the supplier text is resolved (R1); none when it does not.
ROSE_API Node* RelateByText(Kind kind, Node& client, std::string_view supplierText,
                            std::span<const Kind> accepted, std::string name = {});

// Class diagrams (R5): shows the item; returns false when it was shown already.
ROSE_API bool Show(Node& classDiagram, Node& item);
// A view of an item on any diagram (R5's automatic views come from `Show`).
ROSE_API Node& AddView(Node& diagram, Node* item, Kind viewKind);
ROSE_API Node* ViewOf(const Node& diagram, const Node& item);
ROSE_API Kind ViewKindFor(const Node& item);
// After a view moved: the association views of its diagram that join its item go between the
// views they join, where Rose draws an association view it added.
ROSE_API void FollowMovedView(const Node& view);

// R7: symmetric and idempotent.
ROSE_API void Connect(Node& a, Node& b);

ROSE_API Node& NewTransition(Node& source, std::string_view eventName, Node& target);

// R8.
// The class name that selects an item's default properties, as Rose names the sets: its kind's,
// but "Project", "Param", "Uses", "Inherit", and a module's ModuleClassName by its part.
ROSE_API std::string_view PropertyClassOf(const Node& item);
ROSE_API Node& DefineProperty(Arena& arena, std::string className, std::string tool,
                              std::string set, std::string name, std::string type,
                              std::string value);
ROSE_API const Node* FindDefinition(const Arena& arena, std::string_view className,
                                    std::string_view tool, std::string_view name);
// False when no definition exists for the item's class.
ROSE_API bool OverrideProperty(Node& item, std::string_view tool, std::string_view name,
                               std::string value);
ROSE_API const Node* FindOverride(const Node& item, std::string_view tool, std::string_view name);

// Derived reads.
ROSE_API std::vector<Node*> Descendants(const Node& node, Kind kind, Kind through);
ROSE_API std::vector<Node*> RelationsTo(const Arena& arena, Kind relation, const Node& supplier);
ROSE_API std::vector<Node*> Superclasses(const Node& cls);
ROSE_API std::vector<Node*> Subclasses(const Node& cls);
ROSE_API std::vector<Node*> AssociationsOf(const Node& item);  // class, use case or category
ROSE_API Node* RoleItem(const Node& role);
// The first association, in model order, whose association class the class is; or none.
ROSE_API Node* AssociationOfClass(const Node& cls);
// The classes, in model order, a module is assigned to.
ROSE_API std::vector<Node*> ClassesOfModule(const Node& module);
// R6: the state that encloses a vertex, or none.
ROSE_API Node* EnclosingVertex(const Node& vertex);
// C1: the 222 set of a machine (its own vertices) or the 220 set (nested machines too).
ROSE_API std::vector<Node*> Vertices(const Node& machine, Kind kind, bool nested);
ROSE_API std::vector<Node*> MessagesBySequence(const Node& scenarioDiagram);
// The messages of the link's diagram between its two objects, either way, by sequence.
ROSE_API std::vector<Node*> MessagesAlong(const Node& link);
ROSE_API bool IsViewRoot(const Node& node);
ROSE_API std::vector<Node*> AllNodes(const Node& root);

}  // namespace platform::rose
