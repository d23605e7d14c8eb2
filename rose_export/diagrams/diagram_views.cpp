// Presentations of Rose item views. The 29 presentation procedures share one routine; a row per
// item kind gives how the model id is found, the traces, the style text and the order in which
// the presentation is completed and added.
#include "rose_export/diagrams/diagram_views.hpp"

#include "rose_common/error_reporting/description.hpp"
#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/module_data.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"
#include "rose_export/support/rose_calls.hpp"
#include "rose_export/support/uml_objects.hpp"
#include "rose_export/support/uml_reads.hpp"
#include "rose_export/symbols/symbol_keys.hpp"

#include <platform/com/bstr.hpp>
#include <platform/win/text.hpp>

#include <optional>
#include <span>
#include <unordered_map>

namespace dovrett {

using namespace ra::dispid;
namespace {

namespace win = platform::win;

// " x, y, w, h," with a leading blank before each number that is not negative.
std::u16string FindDimensions(Disp* view);
// Declared ahead because StyleText and the note views use these texts, while their group lists
// stand together at the end.
std::u16string FindGeneralStyle(Disp* view);
std::u16string FindFontLineStyle(Disp* view);
std::u16string FindFontLineFillStyle(Disp* view);
std::u16string FindClassViewStyle(Disp* classView);
// A new comment element of umlModel holding the text; its id.
std::u16string CreateComment(std::u16string_view text);

void SymbolMissing(std::u16string_view kind, std::u16string_view key) {
  ReportError(kDiagramSymbolMissing, kExportTitle, std::u16string(kind), std::u16string(key));
}

// The symbol's id; kDiagramSymbolMissing and none when it is missing.
std::optional<std::u16string> GlobalId(std::u16string_view key, std::u16string_view kind,
                                       std::u16string_view reportedKind) {
  // The kind that is searched and the kind that is reported can differ: a message is searched as
  // ScenarioMessage but reported under the kind text of its Rose item.
  const std::int32_t index = Tables().FindGlobalSymbol(key, kind);
  if (index == kNotFound) {
    SymbolMissing(reportedKind, key);
    return std::nullopt;
  }
  return Tables().Global(index).Id;
}

// The key consists of the qualified name, the kind text and the unique key for that kind. It has
// to match the way the symbol was entered, or an exported item counts as missing and is reported.
std::optional<std::u16string> ScopedIdOfItem(Disp* item) {
  const std::u16string qualifiedName = ra::Text(item, Item::QualifiedName);
  const std::u16string kind = ra::Text(item, Item::KindText);
  const std::int32_t index = Tables().FindScopedSymbol(qualifiedName, kind, ScopedUniqueKey(item, kind));
  if (index == kNotFound) {
    SymbolMissing(kind, qualifiedName);
    return std::nullopt;
  }
  return Tables().Scoped(index).Id;
}

// HasItem is asked first, so Item is not read on a view that has none, such as a note. Callers get
// the same null for that case and for an Item that is itself null.
Ptr ItemOf(Disp* view) {
  if (!ra::Bool(view, View::HasItem)) return nullptr;
  return ra::Object(view, View::Item, kItem);
}

// --- Style texts ---------------------------------------------------------------------------

enum class Form { Number, Flag, Text };
// The name is written as it stands, its equals sign included. The form chooses how the value is
// read: a 16-bit number, a truth value written as 1 or 0, or a text.
struct StyleItem {
  std::u16string_view name;
  Form form;
  com::DISPID id;
};
struct StyleGroup {
  com::DISPID object;  // the view's colour or font object; 0: the view itself
  std::span<const StyleItem> items;
};

// The order of the entries is the order in the exported style text, here and in the arrays below,
// so moving an entry changes the output.
constexpr StyleItem kFillItems[] = {{u"FillColor.Blue=", Form::Number, FillColor::Blue},
                                    {u"FillColor.Green=", Form::Number, FillColor::Green},
                                    {u"FillColor.Red=", Form::Number, FillColor::Red},
                                    {u"FillColor.Transparent=", Form::Flag, FillColor::Transparent}};
constexpr StyleItem kFontItems[] = {
    {u"Font.Blue=", Form::Number, Font::Blue},        {u"Font.Green=", Form::Number, Font::Green},
    {u"Font.Red=", Form::Number, Font::Red},          {u"Font.FaceName=", Form::Text, Font::FaceName},
    {u"Font.Size=", Form::Number, Font::Size},        {u"Font.Bold=", Form::Flag, Font::Bold},
    {u"Font.Italic=", Form::Flag, Font::Italic},      {u"Font.Strikethrough=", Form::Flag, Font::Strikethrough},
    {u"Font.Underline=", Form::Flag, Font::Underline}};
constexpr StyleItem kLineItems[] = {{u"LineColor.Blue=", Form::Number, LineColor::Blue},
                                    {u"LineColor.Green=", Form::Number, LineColor::Green},
                                    {u"LineColor.Red=", Form::Number, LineColor::Red}};
constexpr StyleItem kClassViewItems[] = {{u"AutomaticResize=", Form::Flag, ClassView::AutomaticResize},
                                         {u"ShowAllAttributes=", Form::Flag, ClassView::ShowAllAttributes},
                                         {u"ShowAllOperations=", Form::Flag, ClassView::ShowAllOperations},
                                         {u"ShowOperationSignature=", Form::Flag, ClassView::ShowOperationSignature},
                                         {u"SuppressAttributes=", Form::Flag, ClassView::SuppressAttributes},
                                         {u"SuppressOperations=", Form::Flag, ClassView::SuppressOperations}};

constexpr StyleGroup kFill{View::FillColor, kFillItems};
constexpr StyleGroup kFont{View::Font, kFontItems};
constexpr StyleGroup kLine{View::LineColor, kLineItems};
constexpr StyleGroup kClassView{0, kClassViewItems};

// Writes name, value and a comma for each item, group by group. A solid fill of blue 255, green
// 128 and red 0 gives "FillColor.Blue= 255,FillColor.Green= 128,FillColor.Red=
// 0,FillColor.Transparent=0,": numbers have the leading blank, flags do not. The last comma stays.
// A read that fails ends the whole text, since nothing is caught here and the caller's step fails.
std::u16string Styled(Disp* view, std::initializer_list<const StyleGroup*> groups) {
  std::u16string text;
  for (const StyleGroup* group : groups) {
    for (const StyleItem& item : group->items) {
      // The colour and font objects are asked for anew for every item.
      const Ptr source =
          group->object == 0 ? Ptr(view) : ra::Object(view, group->object, kItem);
      text += item.name;
      switch (item.form) {
        case Form::Number:
          text += win::Str(ra::I2(source.Get(), item.id));
          break;
        case Form::Flag:
          text += ra::Bool(source.Get(), item.id) ? u"1" : u"0";
          break;
        case Form::Text:
          text += ra::Text(source.Get(), item.id);
          break;
      }
      text += u',';
    }
  }
  return text;
}

// --- Model ids of relations, categories and nodes --------------------------------------------

// The frame of the lookups: a view without an item gives its trace line (when it has one) and
// no id; a failing step is kDiagramExportFailed with the lookup's name.
std::u16string RunLookup(std::u16string_view procedure, std::u16string_view noItem, Disp* view,
                         std::u16string (*find)(Disp* item)) {
  // Stays empty when there is no item, when find gives nothing and when a step fails. FindModelId
  // treats all three alike and makes no presentation.
  std::u16string id;
  Guarded(DiagramStep(procedure), [&] {
    const auto item = ItemOf(view);
    if (!item) {
      if (!noItem.empty()) TraceLine(noItem);
      return;
    }
    id = find(item.Get());
  });
  return id;
}

Ptr End(Disp* relation, com::DISPID id) { return ra::Object(relation, id, kItem); }

// By this point a missing symbol has been reported by GlobalId or ScopedIdOfItem, so the lookups
// need just the empty text.
std::u16string Found(const std::optional<std::u16string>& id) { return id.value_or(u""); }

// Searches first with a key of the relation and both ends. That search is silent, because a second
// one with the relation alone follows, and a failure is reported from there with the shorter key.
// A relation that lacks an end gives an empty id without a report.
std::u16string InheritanceId(Disp* relation) {
  if (!HasBothEnds(relation)) return {};
  const std::u16string key =
      MakeName3(relation, End(relation, Relation::Client).Get(), End(relation, Relation::Supplier).Get());
  const std::int32_t index = Tables().FindGlobalSymbol(key, u"Generalization");
  if (index != kNotFound) return Tables().Global(index).Id;
  return Found(GlobalId(MakeName1(relation), u"Generalization", u"Generalization"));
}

std::u16string CategoryDependencyId(Disp* dependency) {
  if (!HasBothEnds(dependency)) return {};
  const auto client = End(dependency, Relation::Client);
  const auto supplier = End(dependency, Relation::Supplier);
  // A top-level category gets no presentation, see CategoryId, and a dependency that touches one
  // at either end is left out as well, without a report.
  if (ra::Bool(client.Get(), Category::TopLevel) || ra::Bool(supplier.Get(), Category::TopLevel)) return {};
  return Found(GlobalId(MakeName3(dependency, client.Get(), supplier.Get()), u"Dependency", u"Dependency"));
}

// The top-level test comes before the lookup, so such a category leaves a trace line and is not
// reported as a missing symbol.
std::u16string CategoryId(Disp* category) {
  if (ra::Bool(category, Category::TopLevel)) {
    TraceLine(u"**** Top Level package cannot be exported --skipped: " + ra::Text(category, Item::Name));
    return {};
  }
  return Found(ScopedIdOfItem(category));
}

// The key is the name followed directly by the unique id, so two nodes of the same name stay
// apart: a node Server with the id 3A5 is searched as Server3A5. Devices and processors share this
// function and differ by the kind text.
std::u16string NodeId(Disp* node) {
  const std::u16string kind = ra::Text(node, Item::KindText);
  return Found(GlobalId(ra::Text(node, Item::Name) + ra::Text(node, Item::UniqueId), kind, kind));
}

// The ends are taken from ClientClass and SupplierClass, where the other relation lookups use
// Client and Supplier.
std::u16string ClassDependencyId(Disp* dependency) {
  if (!HasBothEnds(dependency)) return {};
  const std::u16string key = MakeName3(dependency, End(dependency, Relation::ClientClass).Get(),
                                       End(dependency, Relation::SupplierClass).Get());
  return Found(GlobalId(key, u"Dependency", u"Dependency"));
}

// Tries the key of relation and ends first, without a report. The second key holds the qualified
// names of both ends: for a client A::X and a supplier B::Y it is "{A::X?B::Y}". A report, if it
// comes to that, names this second key.
std::u16string VisibilityId(Disp* relation) {
  if (!HasBothEnds(relation)) return {};
  const auto client = End(relation, Relation::Client);
  const auto supplier = End(relation, Relation::Supplier);
  const std::int32_t index =
      Tables().FindGlobalSymbol(MakeName3(relation, client.Get(), supplier.Get()), u"Dependency");
  if (index != kNotFound) return Tables().Global(index).Id;
  const std::u16string key =
      u"{" + ra::Text(client.Get(), Item::QualifiedName) + u"?" + ra::Text(supplier.Get(), Item::QualifiedName) + u"}";
  return Found(GlobalId(key, u"Dependency", u"Dependency"));
}

// The key is made from the object end and the flow, and either end can be the object. The supplier
// is tested first; when its kind is not Object, or cannot be read, the client is taken without a
// test of its own.
std::u16string ObjectFlowId(Disp* flow) {
  if (!HasBothEnds(flow)) return {};
  Ptr object = End(flow, Relation::Supplier);
  bool supplierIsObject = false;
  Guarded(kSkipFailures, [&] { supplierIsObject = ra::Text(object.Get(), Item::KindText) == u"Object"; });
  if (!supplierIsObject) object = End(flow, Relation::Client);
  return Found(GlobalId(MakeName2(object.Get(), flow), u"ObjectFlow", u"ObjectFlow"));
}

// --- Presentations -----------------------------------------------------------------------------

enum class Find { ScopedItem, Association, Role, Lookup, Dummy, None, Scenario, StateItem, ObjectFlowState };
// Selects the branch of StyleText. Just the rows with Fixed need a fixedStyle.
enum class Style { ClassOrGeneral, General, Fixed, Association, Message, SyncItem };

// Some fields count under certain values alone. The created and modelIdLine traces are written
// when addWhenComplete is false, the added trace when it is true. A row with Find::Lookup has to
// set lookup, which is called without a test, and one with Find::Scenario has to set symbolKind,
// which is the kind searched in the global table.
struct PresentationRow {
  std::u16string_view procedure;
  Find find;
  Style style;
  std::u16string_view fixedStyle = {};
  std::u16string_view noItem = {};       // trace line for a view without an item
  std::u16string_view created = {};      // trace after adding, followed by the presentation's id
  std::u16string_view modelIdLine = {};  // trace after that, followed by the model id
  bool addWhenComplete = false;          // add only after model reference, geometry and style are set
  std::u16string_view added = {};        // trace after adding: + presentation id + addedFor + model id
  std::u16string_view addedFor = {};
  std::u16string_view symbolKind = {};  // the global symbol's kind of a scenario item
  std::u16string (*lookup)(Disp* view) = nullptr;
};

// Wraps a find function and its two texts into a function of the type that a row's lookup field
// holds. The texts have to be named arrays, as below, because a string literal cannot be a
// template argument.
template <std::u16string (*Find_)(Disp*), const char16_t* Procedure_, const char16_t* NoItem>
std::u16string Lookup(Disp* view) {
  return RunLookup(Procedure_, NoItem, view, Find_);
}

constexpr char16_t kInheritance[] = u"FindModelIdForInheritance";
constexpr char16_t kInheritanceNoItem[] = u"*** No item for inheritance view";
constexpr char16_t kCatDep[] = u"FindModelIdForCatDep";
constexpr char16_t kCatDepNoItem[] = u"*** No item for category dep view";
constexpr char16_t kCategory[] = u"FindModelIdForCategory";
constexpr char16_t kCategoryNoItem[] = u"*** No item for category view";
constexpr char16_t kDevice[] = u"FindModelIdForDevice";
constexpr char16_t kDeviceNoItem[] = u"*** No item for device view";
constexpr char16_t kProcessor[] = u"FindModelIdForProcessor";
constexpr char16_t kNone[] = u"";
constexpr char16_t kClassDep[] = u"FindModelIdForClassDep";
constexpr char16_t kClassDepNoItem[] = u"*** No item for class dep view";
constexpr char16_t kVisRel[] = u"FindModelIdForVisRel";
constexpr char16_t kVisRelNoItem[] = u"*** No item for module visibility view";
constexpr char16_t kObjectFlow[] = u"FindModelIdForObjectFlow";
constexpr char16_t kObjectFlowNoItem[] = u"*** No item for Object Flow view";

// With addWhenComplete left at false the presentation joins the diagram while it is still bare,
// and its model reference, geometry and style are set on it afterwards.
const PresentationRow kClassRow{.procedure = u"AddPresentationForClass",
                                .find = Find::ScopedItem,
                                .style = Style::ClassOrGeneral,
                                .noItem = u"*** No item for class view",
                                .created = u"Create UMLPresentation for Class # ",
                                .modelIdLine = u"** Class model id is "};
const PresentationRow kAssociationRow{.procedure = u"AddPresentationForAssociation",
                                      .find = Find::Association,
                                      .style = Style::Association,
                                      .noItem = u"*** No item for association view",
                                      .created = u"Create UMLPresentation for Assn # ",
                                      .modelIdLine = u"**Association model id = "};
// Kept out of the table because roles are not handled by ExploreItemView. ExploreItemView2 uses
// this row for the role sub-views of an association.
const PresentationRow kRoleRow{.procedure = u"AddPresentationForRole",
                               .find = Find::Role,
                               .style = Style::Fixed,
                               .fixedStyle = u"Role",
                               .noItem = u"*** No item for Role view",
                               .created = u"Create UMLPresentation for Role # "};
// Kept out of the table because it has no item kind of its own: ExploreItemView puts it in place
// of the Object row on an activity diagram.
const PresentationRow kObjectFlowStateRow{.procedure = u"AddPresentationForObjectFlowState",
                                          .find = Find::ObjectFlowState,
                                          .style = Style::General,
                                          .noItem = u"*** No item for Object Flow State Instance View: ",
                                          .addWhenComplete = true,
                                          .symbolKind = u"ObjectFlowState"};
// The row for objects on other than activity diagrams. Its key includes the diagram, so it needs
// the context that sequence and collaboration diagrams hand to their views.
const PresentationRow kObjectRow{.procedure = u"AddPresentationForObject",
                                 .find = Find::Scenario,
                                 .style = Style::General,
                                 .noItem = u"*** No item for Object Instance View: ",
                                 .addWhenComplete = true,
                                 .symbolKind = u"ScenarioObject"};

// The key is the kind text of the item, not that of the view. The table is built on the first call
// and kept; keys and texts are views of string literals, which live as long as the program. An
// item kind without a row ends in UnhandledView.
const std::unordered_map<std::u16string_view, PresentationRow>& PresentationRows() {
  static const std::unordered_map<std::u16string_view, PresentationRow> rows = {
      {u"Class", kClassRow},
      {u"Association", kAssociationRow},
      {u"InheritRelation",
       {.procedure = u"AddPresentationForInheritance",
        .find = Find::Lookup,
        .style = Style::Fixed,
        .fixedStyle = u"Inheritance",
        .created = u"Create UMLPresentation for Inheritance # ",
        .lookup = Lookup<InheritanceId, kInheritance, kInheritanceNoItem>}},
      {u"CategoryDependency",
       {.procedure = u"AddPresentationForCatDep",
        .find = Find::Lookup,
        .style = Style::Fixed,
        .fixedStyle = u"CategoryDependency",
        .created = u"Create UMLPresentation for CatDep # ",
        .lookup = Lookup<CategoryDependencyId, kCatDep, kCatDepNoItem>}},
      {u"Category",
       {.procedure = u"AddPresentationForCategory",
        .find = Find::Lookup,
        .style = Style::Fixed,
        .fixedStyle = u"Category",
        .created = u"Create UMLPresentation for Cat # ",
        .lookup = Lookup<CategoryId, kCategory, kCategoryNoItem>}},
      {u"ClassDependency",
       {.procedure = u"AddPresentationForClassDep",
        .find = Find::Lookup,
        .style = Style::Fixed,
        .fixedStyle = u"ClassDependency",
        .created = u"Create UMLPresentation for Class Dep # ",
        .lookup = Lookup<ClassDependencyId, kClassDep, kClassDepNoItem>}},
      {u"RealizeRelation",
       {.procedure = u"AddPresentationForRealizeRel",
        .find = Find::Dummy,
        .style = Style::Fixed,
        .fixedStyle = u"RealizeRelation",
        .created = u"Create UMLPresentation for Realize Rel # "}},
      {u"UseCase",
       {.procedure = u"AddPresentationForUseCase",
        .find = Find::ScopedItem,
        .style = Style::Fixed,
        .fixedStyle = u"UseCase",
        .noItem = u"*** No item for use case view",
        .created = u"Create UMLPresentation for Use Case # "}},
      {u"Module",
       {.procedure = u"AddPresentationForModule",
        .find = Find::ScopedItem,
        .style = Style::Fixed,
        .fixedStyle = u"Module",
        .created = u"Create UMLPresentation for Module # "}},
      {u"Subsystem",
       {.procedure = u"AddPresentationForSubsystem",
        .find = Find::ScopedItem,
        .style = Style::Fixed,
        .fixedStyle = u"Subsystem",
        .created = u"Create UMLPresentation for Subsystem # "}},
      {u"ModuleVisibilityRelationship",
       {.procedure = u"AddPresentationForVisRel",
        .find = Find::Lookup,
        .style = Style::Fixed,
        .fixedStyle = u"VisibilityRelation",
        .created = u"Create UMLPresentation for Vis Rel # ",
        .lookup = Lookup<VisibilityId, kVisRel, kVisRelNoItem>}},
      {u"Object", kObjectRow},
      {u"Message",
       {.procedure = u"AddPresentationForMessage",
        .find = Find::Scenario,
        .style = Style::Message,
        .noItem = u"*** No item for Message Object: ",
        .addWhenComplete = true,
        .symbolKind = u"ScenarioMessage"}},
      {u"Link",
       {.procedure = u"AddPresentationForLink",
        .find = Find::Scenario,
        .style = Style::Fixed,
        .fixedStyle = u"Link",
        .noItem = u"*** No item for Link object: ",
        .addWhenComplete = true,
        .symbolKind = u"ScenarioLink"}},
      {u"InstantiateRelation",
       {.procedure = u"AddPresentationForInstantiateRel",
        .find = Find::Dummy,
        .style = Style::Fixed,
        .fixedStyle = u"InstantiateRelation",
        .created = u"Create UMLPresentation for Instantiate Rel @ "}},
      {u"DependencyRelation",
       {.procedure = u"AddPresentationForDependencyRel",
        .find = Find::Dummy,
        .style = Style::Fixed,
        .fixedStyle = u"DependencyRelation",
        .created = u"Create UMLPresentation for Dependency Rel @ "}},
      {u"State",
       {.procedure = u"AddPresentationForState",
        .find = Find::StateItem,
        .style = Style::General,
        .noItem = u"*** No item for State object: ",
        .addWhenComplete = true}},
      {u"Activity",
       {.procedure = u"AddPresentationForActivity",
        .find = Find::StateItem,
        .style = Style::General,
        .noItem = u"*** No item for Activity object: ",
        .addWhenComplete = true}},
      {u"Transition",
       {.procedure = u"AddPresentationForTransition",
        .find = Find::StateItem,
        .style = Style::Fixed,
        .fixedStyle = u"Transition",
        .noItem = u"*** No item for Transition object: ",
        .addWhenComplete = true,
        .added = u"Added Transition Presentation @ ",
        .addedFor = u" for trans @ "}},
      {u"ObjectFlow",
       {.procedure = u"AddPresentationForObjectFlow",
        .find = Find::Lookup,
        .style = Style::Fixed,
        .fixedStyle = u"Transition",
        .addWhenComplete = true,
        .added = u"Added Transition Presentation @ ",
        .addedFor = u" for trans @ ",
        .lookup = Lookup<ObjectFlowId, kObjectFlow, kObjectFlowNoItem>}},
      {u"Decision",
       {.procedure = u"AddPresentationForDecision",
        .find = Find::StateItem,
        .style = Style::General,
        .noItem = u"*** No item for Decision object: ",
        .addWhenComplete = true,
        .added = u"Added Decision Presentation @ ",
        .addedFor = u" for Decision @ "}},
      {u"SyncItem",
       {.procedure = u"AddPresentationForSyncItem",
        .find = Find::StateItem,
        .style = Style::SyncItem,
        .noItem = u"*** No item for Synchronized Item object: ",
        .addWhenComplete = true}},
      {u"SwimLane",
       {.procedure = u"AddPresentationForSwimLane",
        .find = Find::StateItem,
        .style = Style::Fixed,
        .fixedStyle = u"SwimLane",
        .noItem = u"*** No item for SwimLane object: ",
        .addWhenComplete = true,
        .added = u"Added SwimLane Presentation @ ",
        .addedFor = u" for Partition Item @ "}},
      {u"Device",
       {.procedure = u"AddPresentationForDevice",
        .find = Find::Lookup,
        .style = Style::General,
        .created = u"Create UMLPresentation for Device @ ",
        .lookup = Lookup<NodeId, kDevice, kDeviceNoItem>}},
      {u"Processor",
       {.procedure = u"AddPresentationForProcessor",
        .find = Find::Lookup,
        .style = Style::General,
        .created = u"Create UMLPresentation for Processor @ ",
        .lookup = Lookup<NodeId, kProcessor, kNone>}},
      {u"ConnectionRelation",
       {.procedure = u"AddPresentationForConnRel",
        .find = Find::None,
        .style = Style::Fixed,
        .fixedStyle = u"ConnectionRelation"}},
  };
  return rows;
}

struct Found_ {
  // Empty for a placeholder row until AddPresentation fills it in, and empty throughout for a row
  // with Find::None.
  std::u16string modelId;
  std::u16string messageNumber;  // a message's position in its diagram
};

void NoItem(const PresentationRow& row, Disp* view) {
  if (row.noItem.empty()) return;
  // The lines of these rows end in a colon and a blank, and the view's qualified name completes
  // them. The lines of the other rows stand alone.
  const bool namesView = row.addWhenComplete;
  TraceLine(std::u16string(row.noItem) + (namesView ? ra::Text(view, Item::QualifiedName) : u""));
}

// The model id of the view's item, or none when the row makes no presentation for it.
std::optional<Found_> FindModelId(const PresentationRow& row, Disp* view, Disp* context) {
  // Lookup rows test the item within RunLookup, and Dummy and None rows need no item at all, so
  // these leave before the shared item test. For Dummy and None the result is present but its id
  // empty, which means "make a presentation" and differs from no result.
  Found_ found;
  if (row.find == Find::Lookup) {
    found.modelId = row.lookup(view);
    if (found.modelId.empty()) return std::nullopt;
    return found;
  }
  if (row.find == Find::Dummy || row.find == Find::None) return found;
  const auto item = ItemOf(view);
  if (!item) {
    NoItem(row, view);
    return std::nullopt;
  }
  std::optional<std::u16string> id;
  switch (row.find) {
    case Find::ScopedItem:
      id = ScopedIdOfItem(item.Get());
      break;
    case Find::Association: {
      // An association that has an association class refers to the scoped symbol of that class.
      // Without one the global symbol is searched under a name made from the association and its
      // two end points.
      const auto linkClass = ra::Object(item.Get(), Association::AssociationClass, kItem);
      if (linkClass) {
        id = ScopedIdOfItem(linkClass.Get());
        break;
      }
      const auto endA = EndpointOf(ra::Object(item.Get(), Association::Role1, kItem).Get());
      const auto endB = EndpointOf(ra::Object(item.Get(), Association::Role2, kItem).Get());
      id = GlobalId(AssociationSymbolName(item.Get(), endA.Get(), endB.Get()), u"Association", u"Association");
      break;
    }
    case Find::Role:
      id = GlobalId(MakeName1(item.Get()), u"Role", u"Role");
      break;
    case Find::Scenario: {
      const std::u16string kind = ra::Text(item.Get(), Item::KindText);
      // A link without an association, or with an end point that is null, is dropped here without
      // a report, before the symbol search could call it missing.
      if (row.symbolKind == u"ScenarioLink") {
        const auto association = ra::Object(item.Get(), Link::Association, kItem);
        if (!association) return std::nullopt;
        const auto endA = EndpointOf(ra::Object(association.Get(), Association::Role1, kItem).Get());
        const auto endB = EndpointOf(ra::Object(association.Get(), Association::Role2, kItem).Get());
        if (EndpointIsNull(endA.Get()) || EndpointIsNull(endB.Get())) return std::nullopt;
      }
      // The key takes in the diagram as well as the item, which is why the context is carried
      // through the nested views down to this place.
      const std::u16string key = MakeName2(item.Get(), context);
      if (row.style == Style::Message) {
        const auto messages = ra::Object(context, ScenarioDiagram::Messages, kItem);
        // For a message at position 3 this gives " 3" with the leading blank, and the style text
        // becomes "Message, SQN= 3,".
        found.messageNumber = win::Str(ra::Call(messages.Get(), Collection::Position, com::Variant(item.Get())).AsI2());
      }
      id = GlobalId(key, row.symbolKind, kind);
      break;
    }
    case Find::StateItem: {
      // States, activities, transitions, decisions, synchronization items and swim lanes are
      // entered under their own kind text, so one text serves for the search and the report.
      const std::u16string kind = ra::Text(item.Get(), Item::KindText);
      id = GlobalId(MakeName1(item.Get()), kind, kind);
      break;
    }
    case Find::ObjectFlowState: {
      const std::u16string kind = ra::Text(item.Get(), Item::KindText);
      // Here the state machine, not the diagram, is the second part of the key, so an object shown
      // on two diagrams of one machine leads to the same symbol.
      const auto machine = ra::Object(context, StateDiagram::StateMachine, kItem);
      id = GlobalId(MakeName2(item.Get(), machine.Get()), u"ObjectFlowState", kind);
      break;
    }
    default:
      break;
  }
  if (!id) return std::nullopt;
  // A symbol can be found and still carry an empty id. For these rows that means no presentation;
  // the others, classes and use cases among them, go on with the empty id.
  const bool emptyIdMakesNothing = row.addWhenComplete || row.procedure == u"AddPresentationForModule" ||
                                   row.procedure == u"AddPresentationForSubsystem";
  if (id->empty() && emptyIdMakesNothing) return std::nullopt;
  found.modelId = *id;
  return found;
}

std::u16string StyleText(const PresentationRow& row, Disp* view, const Found_& found) {
  switch (row.style) {
    case Style::ClassOrGeneral:
      // The show and suppress flags belong to a view of the kind ClassView. A class item shown by
      // another kind of view gets the general text without them.
      return ra::Text(view, Item::KindText) == u"ClassView" ? FindClassViewStyle(view) : FindGeneralStyle(view);
    case Style::General:
      return FindGeneralStyle(view);
    case Style::Fixed:
      return std::u16string(row.fixedStyle);
    case Style::Association:
      // The prefix stands directly before the first font item, so the text starts
      // "Association:Font.Blue=".
      return u"Association:" + FindFontLineStyle(view);
    case Style::Message:
      return u"Message, SQN=" + found.messageNumber + u",";
    case Style::SyncItem:
      // The bar's direction is the one property written for it; colours and font are left out.
      return ra::Bool(view, SyncItemView::Horizontal) ? u"SyncItem, Horizontal=1," : u"SyncItem, Horizontal=0,";
  }
  return {};
}

// The presentation's geometry (the view's dimensions) and style, each a new object.
void GiveGeometry(lissow::IUMLPresentation* presentation, Disp* view) {
  auto geometry = NewUml<lissow::IUMLGeometry>(lissow::CLSID_UMLGeometry);
  PutText(geometry.Get(), &lissow::IUMLGeometry::put_body, FindDimensions(view));
  Check(presentation->SetGeometry(geometry.Get()));
}

void GiveStyle(lissow::IUMLPresentation* presentation, std::u16string_view style) {
  auto marker = NewUml<lissow::IUMLGraphicMarker>(lissow::CLSID_UMLGraphicMarker);
  PutText(marker.Get(), &lissow::IUMLGraphicMarker::put_body, style);
  Check(presentation->SetStyle(marker.Get()));
}

// AddPresentation takes the address of a pointer, so it is given a local copy and cannot change
// the pointer the caller still works with.
void AddTo(sarnec::_YelDiagram* diagram, lissow::IUMLPresentation* presentation) {
  lissow::IUMLPresentation* added = presentation;
  Check(diagram->AddPresentation(&added));
}

// A new presentation with a new id into `presentation`, and its id; what it made before a failure stays.
void NewPresentation(com::ComPtr<lissow::IUMLPresentation>& presentation, std::u16string& id) {
  presentation = NewUml<lissow::IUMLPresentation>(lissow::CLSID_UMLPresentation);
  SetXid(presentation.Get(), Tables().NewId());
  // Read back from the object and not taken from NewId, so the trace lines show the id that the
  // presentation really holds.
  id = XidOf(presentation.Get());
}

std::u16string CreateDummyElement() { return CreateComment(u"Placeholder for relation presentations"); }

// Declared ahead because AddPresentation calls it for the sub-views of an association, and it
// calls AddPresentation for the roles among them.
void ExploreItemView2(Disp* view, sarnec::_YelDiagram* diagram);

// A view of an item that was not exported (an association with an end in a unit that is not
// loaded, say) gives no presentation, since its model reference would name nothing: one trace line.
bool ShowsItemLeftOut(const PresentationRow& row, const Found_& found, Disp* view) {
  // Placeholder rows and rows without a model reference have no id to check yet, and an empty id
  // names nothing to search. The search by id comes last, so it runs for a filled id alone.
  if (row.find == Find::Dummy || row.find == Find::None || found.modelId.empty() || FindById(found.modelId))
    return false;
  TraceLine(u"**** No presentation for " + ra::Text(view, Item::KindText) + u": its item " + found.modelId +
            u" is not exported");
  return true;
}

// Finds the model id, makes the presentation, sets its model reference, geometry and style, and
// adds it to the diagram either right after making it or at the end, as the row says. The steps
// are guarded one by one under the row's procedure name, so a style that cannot be read does not
// cost the geometry. An association goes on to its role sub-views after that.
void AddPresentation(const PresentationRow& row, Disp* view, sarnec::_YelDiagram* diagram, Disp* context) {
  const Procedure step = DiagramStep(row.procedure);
  std::optional<Found_> found;
  // When the lookup itself fails, found has not been set, and the function ends below just as for
  // an item that gets no presentation.
  Guarded(step, [&] {
    found = FindModelId(row, view, context);
    if (found && ShowsItemLeftOut(row, *found, view)) found.reset();
  });
  if (!found) return;
  com::ComPtr<lissow::IUMLPresentation> presentation;
  std::u16string id;
  Guarded(step, [&] { NewPresentation(presentation, id); });
  // The early add puts the presentation into the diagram before anything can go wrong with its
  // contents. The late add at the end has its own guard too, so what changes between the two is
  // the order, not the condition for adding.
  if (!row.addWhenComplete) {
    Guarded(step, [&] { AddTo(diagram, presentation.Get()); });
    if (!row.created.empty()) Guarded(step, [&] { TraceLine(std::u16string(row.created) + id); });
    if (!row.modelIdLine.empty()) Guarded(step, [&] { TraceLine(std::u16string(row.modelIdLine) + found->modelId); });
  }
  if (row.find == Find::Dummy) {
    Guarded(step, [&] {
      // Realize, instantiate and dependency relations point to one shared comment element. The
      // first of them makes it, and its id is kept in ModuleData for the rest, so the model gets
      // one placeholder and not one per relation.
      if (Data().dummyElementId.empty()) Data().dummyElementId = CreateDummyElement();
      found->modelId = Data().dummyElementId;
    });
  }
  // Comes after the placeholder step, which may have just filled in the id. A connection, the one
  // row with Find::None, gets geometry and style but no model reference.
  if (row.find != Find::None) {
    Guarded(step, [&] { Check(presentation->SetModelRef(com::Bstr(found->modelId).Get())); });
  }
  if (row.find == Find::Role) {
    Guarded(step, [&] { TraceLine(u"Role Presentation: " + id + u", refers to " + found->modelId); });
  }
  Guarded(step, [&] { GiveGeometry(presentation.Get(), view); });
  Guarded(step, [&] { GiveStyle(presentation.Get(), StyleText(row, view, *found)); });
  if (row.addWhenComplete) {
    Guarded(step, [&] { AddTo(diagram, presentation.Get()); });
    if (!row.added.empty()) {
      Guarded(step, [&] { TraceLine(std::u16string(row.added) + id + std::u16string(row.addedFor) + found->modelId); });
    }
  }
  // Role views are made here, from inside the association. ExploreItemView walks the same
  // sub-views again later and skips the roles there.
  if (row.find == Find::Association) {
    Guarded(step, [&] {
      if (!ra::Object(view, View::SubViews, kItem)) return;
      ForEachOf(step, view, View::SubViews, kItem,
                [&](Disp* subView, std::int32_t) { Guarded(step, [&] { ExploreItemView2(subView, diagram); }); });
    });
  }
}

// The type decides. 0, which is also what stays when the type cannot be read, is traced as
// unknown. 1 is a label and leaves a trace line alone. Any other value becomes a presentation that
// refers to a new comment element holding the note's text.
void AddPresentationForNoteView(Disp* view, sarnec::_YelDiagram* diagram, bool isSubView) {
  const Procedure step = DiagramStep(u"AddPresentationForNoteView");
  std::int16_t type = 0;
  Guarded(kSkipFailures, [&] { type = ra::I2(view, NoteView::Type); });
  if (type == 0) {
    Guarded(step, [] { TraceLine(u"AddPresentationForNoteView fails--unknown noteview type"); });
    return;
  }
  if (type == 1) {
    Guarded(step, [&] {
      // The label is dropped in both cases; just the wording tells whether it lay inside another
      // view or directly on the diagram.
      TraceLine(isSubView ? u"AddPresentationForNoteView ignores label: '" + ra::Text(view, NoteView::Text) + u"'"
                          : u"Rose shortcoming forces dropping of label: " + ra::Text(view, NoteView::Text));
    });
    return;
  }
  com::ComPtr<lissow::IUMLPresentation> presentation;
  std::u16string id;
  // Making and adding share one guard here, so a presentation that could not be made or given its
  // id is not added.
  Guarded(step, [&] {
    NewPresentation(presentation, id);
    AddTo(diagram, presentation.Get());
  });
  Guarded(step, [&] { TraceLine(u"Create UMLPresentation for NoteView @ " + id); });
  Guarded(step, [&] { TraceLine(u"**Text=" + ra::Text(view, NoteView::Text)); });
  // A note has no model element of its own, so a comment is made for each one, and two notes with
  // the same text get two comments.
  Guarded(step,
          [&] { Check(presentation->SetModelRef(com::Bstr(CreateComment(ra::Text(view, NoteView::Text))).Get())); });
  Guarded(step, [&] { GiveGeometry(presentation.Get(), view); });
  // The text begins "Note:Font.Blue=" and goes through font, line and fill.
  Guarded(step, [&] { GiveStyle(presentation.Get(), u"Note:" + FindFontLineFillStyle(view)); });
}

void ExploreItemView2(Disp* view, sarnec::_YelDiagram* diagram) {
  const Procedure step = DiagramStep(u"ExploreItemView2");
  // A try block stands here in place of a guard because the error's description is needed twice:
  // once for the report and once for the trace line.
  try {
    // A sub-view without an item is passed over without a trace line.
    if (!ra::Bool(view, View::HasItem)) return;
    const std::u16string kind = ra::Text(ra::Object(view, View::Item, kItem).Get(), Item::KindText);
    if (kind == u"Role") {
      // No context is needed, since a role is looked up by a name made from the item alone.
      AddPresentation(kRoleRow, view, diagram, nullptr);
    } else {
      TraceLine(u" <!!! ExploreItemView2: More views need to be processed: " + kind);
    }
  } catch (const std::exception& error) {
    const std::u16string description = error_reporting::DescriptionOf(error);
    ReportFailure(step, description);
    Guarded(kSkipFailures, [&] { TraceLine(u"Exception: " + description + u" during " + u", strModelId is "); });
  }
}

// Reports an item kind that has no row and traces what the view and the item say about themselves,
// which is the material needed for adding a row. No presentation is made, but the caller still
// walks the view's sub-views.
void UnhandledView(Disp* view, Disp* item, std::u16string_view kind) {
  ReportError(kItemViewUnhandled, kExportTitle, std::u16string(kind));
  TraceLine(u" <!!! ExploreItemView: More views need to be processed: " + std::u16string(kind));
  TraceLine(u"   Item View Name = " + ra::Text(view, Item::Name));
  TraceLine(u"   Item View Full Name = " + ra::Text(view, Item::QualifiedName));
  TraceLine(u"   Item View Property Class Name = " + ra::Text(view, Item::PropertyClassName));
  TraceLine(u"   Item View Identify Class = " + ra::Text(view, Item::KindText));
  // The numbers are joined without commas. The leading blank keeps those that are not negative
  // apart, as in " 10 20 300 150".
  TraceLine(u"   item View X, Y, W, H = " + win::Str(ra::I2(view, View::X)) + win::Str(ra::I2(view, View::Y)) +
            win::Str(ra::I2(view, View::Width)) + win::Str(ra::I2(view, View::Height)));
  if (item != nullptr) {
    TraceLine(u"      Item Name = " + ra::Text(item, Item::Name));
    TraceLine(u"      Item Full Name = " + ra::Text(item, Item::QualifiedName));
    TraceLine(u"      Item Property Class Name = " + ra::Text(item, Item::PropertyClassName));
    TraceLine(u"      Item Identify Class = " + ra::Text(item, Item::KindText));
    TraceLine(u"      Item ID = " + ra::Text(item, Item::UniqueId));
    TraceLine(u"      Item Stereotype = " + ra::Text(item, Item::Stereotype));
  }
  TraceLine(u"");
}

}  // namespace

// Chooses the row by the kind of the view's item, makes the presentation and then calls itself for
// the sub-views, passing the same diagram and context down. A view without an item can only be a
// note or something to trace, and the function returns before the sub-views in that case.
void ExploreItemView(Disp* view, sarnec::_YelDiagram* diagram, bool isSubView, Disp* contextDiagram) {
  const Procedure step = DiagramStep(u"ExploreItemView");
  Ptr item;
  Guarded(step, [&] { item = ItemOf(view); });
  if (!item) {
    Guarded(step, [&] {
      const std::u16string viewKind = ra::Text(view, Item::KindText);
      if (viewKind == u"NoteView") {
        AddPresentationForNoteView(view, diagram, isSubView);
      } else {
        TraceLine(u"**** ExploreItemView found item view with no item: " + viewKind);
      }
    });
    return;
  }
  std::u16string kind;
  // If the item's kind cannot be read it stays empty, matches no row below and is reported as
  // unhandled.
  Guarded(step, [&] {
    kind = ra::Text(item.Get(), Item::KindText);
    TraceLine(u"Process itemview of type: " + ra::Text(view, Item::KindText) + u", for item of type: " + kind);
  });
  Guarded(step, [&] {
    // The association that contains the role has already made its presentation through
    // ExploreItemView2. Going on here would put a second one into the diagram.
    if (kind == u"Role") return;
    const auto& rows = PresentationRows();
    const auto found = rows.find(kind);
    if (found == rows.end()) {
      UnhandledView(view, item.Get(), kind);
      return;
    }
    const PresentationRow* row = &found->second;
    // Compares the style that CreateDiagram gave the diagram, in lower case. On an activity
    // diagram an Object item is searched as an object flow state of the diagram's machine,
    // elsewhere as an object of the scenario.
    if (kind == u"Object" &&
        platform::com::LowerAscii(Read<&sarnec::_YelDiagram::get_style>(diagram)) == u"activitydiagram") {
      row = &kObjectFlowStateRow;
    }
    AddPresentation(*row, view, diagram, contextDiagram);
  });
  // Has a guard of its own, so the sub-views are reached even when the view itself gave no
  // presentation, be it a role, an unhandled kind or an item that was left out.
  Guarded(step, [&] {
    if (!ra::Object(view, View::SubViews, kItem)) return;
    ForEachOf(step, view, View::SubViews, kItem, [&](Disp* subView, std::int32_t) {
      // A sub-view lies on the same diagram: a message or state view inside another view still
      // finds its item within that diagram.
      Guarded(step, [&] { ExploreItemView(subView, diagram, true, contextDiagram); });
    });
  });
}

namespace {

// Each number is followed by a comma, the last one too. A view at 100, -20 with width 300 and
// height 150 gives " 100,-20, 300, 150,". The text grows as the values are read, so a failure part
// of the way leaves the numbers read up to then.
std::u16string FindDimensions(Disp* view) {
  std::u16string text;
  Guarded(DiagramStep(u"FindDimensions"), [&] {
    for (com::DISPID id : {View::X, View::Y, View::Width, View::Height}) text += win::Str(ra::I2(view, id)) + u",";
  });
  return text;
}

// The four texts differ in their groups and in the order of these: fill, font, line for the
// general one, but font, line, fill for notes and class views, and class views end with their own
// flags. The order is part of the output.
std::u16string FindGeneralStyle(Disp* view) { return Styled(view, {&kFill, &kFont, &kLine}); }
std::u16string FindFontLineStyle(Disp* view) { return Styled(view, {&kFont, &kLine}); }
std::u16string FindFontLineFillStyle(Disp* view) { return Styled(view, {&kFont, &kLine, &kFill}); }
std::u16string FindClassViewStyle(Disp* classView) { return Styled(classView, {&kFont, &kLine, &kFill, &kClassView}); }

// The text becomes the name of the comment, and the comment belongs to umlModel whichever package
// the diagram is in. Nothing is caught here, so a failure goes to the step of the caller, whose
// presentation then gets no reference from it.
std::u16string CreateComment(std::u16string_view text) {
  auto comment = NewUml<lissow::IUMLComment>(lissow::CLSID_UMLComment);
  SetName(comment.Get(), text);
  SetXid(comment.Get(), Tables().NewId());
  const std::u16string id = XidOf(comment.Get());
  AddOwned(Data().umlModel.Get(), comment.Get());
  return id;
}

}  // namespace
}  // namespace dovrett
