/*
 * Fills class and module diagrams with the items that an extension diagram's presentations show.
 * The two Create functions find or add the diagram by name and pass its presentations to handlers,
 * which choose by element type what to add, then copy geometry and style onto the new view. Order
 * matters in both: class diagrams finish with a pass that styles and prunes associations, and
 * module diagrams place interfaces in a second pass, after components. Steps run in small guards
 * whose results start out empty, so a later test for null or empty text is how a failed step
 * shows.
 */
#include "rose_import/diagrams/class_diagrams.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/diagrams/geometry_style.hpp"
#include "rose_import/diagrams/presentations.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/rose_item.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/variant.hpp>

#include <vector>

namespace palmund {

using namespace ra::dispid;

namespace {

constexpr Procedure kCreateClassDiagram = DiagramRoutine(u"CreateClassDiagram");
constexpr Procedure kClassPresentation = DiagramRoutine(u"ClassPresentation");
constexpr Procedure kClassAssociations = DiagramRoutine(u"ClassAssociations");
constexpr Procedure kCreateModuleDiagram = DiagramRoutine(u"CreateModuleDiagram");
constexpr Procedure kModulePresentation = DiagramRoutine(u"ModulePresentation");
constexpr Procedure kModulePresentation2 = DiagramRoutine(u"ModulePresentation2");

// How one kind of item goes onto a diagram: the list of shown items, the add operation and
// the trace lines, the word in them being the kind's.
struct Showing {
  // Read by the callers to look up the Rose item of the right interface; Show itself does not use
  // it.
  const com::IID* kind;
  // Dispatch id of the diagram's collection that Holds searches. It must list the same kind of
  // item that the add operation takes, or duplicates go unnoticed.
  com::DISPID shown;
  std::u16string_view alreadyShown;
  std::u16string_view failed;
};

// The Rose item of the element, or kRoseObjectMissing with the element's type and none.
com::ComPtr<com::IDispatch> ItemOrReport(const Procedure& routine, lissow::IUMLModelElement* element,
                                         const std::u16string& type, const com::IID& kind) {
  // The null test after the guard covers a lookup that threw as well as one that found nothing, so
  // callers need only test the returned pointer.
  com::ComPtr<com::IDispatch> item;
  Guarded(routine, [&] { item = RoseItemOf(element, kind); });
  if (!item) Errors().ReportError(kRoseObjectMissing, kImportTitle, type);
  return item;
}

// Adds the item unless the diagram shows it already (by qualified name); true when added.
template <class Add>
bool Show(const Procedure& routine, com::IDispatch* diagram, com::IDispatch* item, const Showing& showing, Add&& add) {
  // The name serves the trace lines only, so it has a guard of its own: losing it does not stop
  // the item from being added.
  std::u16string name;
  Guarded(routine, [&] { name = ra::Text(item, Item::Name); });
  // Qualified names keep apart items that share a simple name, such as A::Item and B::Item. False
  // covers both "already shown" and "could not be added", and callers stop on either, so a view
  // that was there before keeps its place and style.
  if (GuardedTest(routine, [&] { return Holds(diagram, showing.shown, ra::Text(item, Item::QualifiedName)); })) {
    Trace(std::u16string(showing.alreadyShown) + name);
    return false;
  }
  if (GuardedTest(routine, add)) return true;
  Trace(std::u16string(showing.failed) + name);
  return false;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) { return text.starts_with(prefix); }

// The association of an association class's Rose class, else the item itself.
com::ComPtr<com::IDispatch> AssociationOf(com::IDispatch* item) {
  // An association class is a Class in Rose, but the diagram lists and views its relationship as
  // an Association. Lookups by view or unique id need that second object, so both halves of
  // ClassAssociations come through here.
  if (ra::Text(item, Item::KindText) == u"Class")
    return ra::Object(item, Class::AssociationOfClass, com::IID_Association);
  return com::ComPtr<com::IDispatch>(item);
}

// Calls the add method by its name at run time, with the item as a by-reference argument. An empty
// return value counts as not added and is tested first, so AsBool never has to convert it.
bool AddedByName(com::IDispatch* diagram, std::u16string_view member, com::IDispatch* item) {
  com::Variant argument(item);
  const com::Variant added = com::CallByName(diagram, member, com::ByRef(argument));
  return !added.IsEmpty() && added.AsBool();
}

}  // namespace

void CreateClassDiagram(sarnec::_YelDiagram* diagram, com::IDispatch* owner) {
  std::u16string name, kind;
  Guarded(kCreateClassDiagram, [&] { name = DiagramName(diagram); });
  Guarded(kCreateClassDiagram, [&] { kind = ra::Text(owner, Item::KindText); });
  com::ComPtr<com::IDispatch> classDiagram;
  if (kind == u"Category" || kind == u"UseCase") {
    const bool category = kind == u"Category";
    // One flag picks both the collection to search and the method that adds to it. The two must
    // stay a pair, or a diagram added on one run would not be found by name on the next.
    classDiagram =
        FindOrAdd(kCreateClassDiagram, owner, category ? Category::ClassDiagrams : UseCase::ClassDiagrams, name, [&] {
          return ra::AsKind(ra::Call(owner, category ? Category::AddClassDiagram : UseCase::AddClassDiagram, name),
                            com::IID_ClassDiagram);
        });
  }
  Processing(u"Class Diagram", name, [&] {
    ForEachPresentation(kCreateClassDiagram, diagram, [&](lissow::IUMLPresentation* presentation) {
      ClassPresentation(presentation, classDiagram.Get());
    });
    // Runs after the presentations because it compares them with the associations the diagram
    // holds by then. Run earlier, it would miss those that appear along with the classes added
    // above.
    ClassAssociations(diagram, classDiagram.Get());
  });
}

void ClassPresentation(lissow::IUMLPresentation* presentation, com::IDispatch* classDiagram) {
  const ShownElement shown =
      ShownBy(kClassPresentation, presentation, u"Class diagram presentation skipped -- no model element: ");
  // References, not a structured binding, so that the lambdas below may capture them.
  const com::ComPtr<lissow::IUMLModelElement>& element = shown.element;
  const std::u16string& type = shown.type;
  if (!element) return;
  // The text comes back in lower case, which is why the prefix tests on it use lower-case
  // literals.
  std::u16string style;
  Guarded(kClassPresentation, [&] { style = LowerStyleText(*presentation); });

  if (type == u"UMLClass" || type == u"UMLInterface" || type == u"UMLActor" || type == u"UMLAssociationClass") {
    const com::ComPtr<com::IDispatch> cls = ItemOrReport(kClassPresentation, element.Get(), type, com::IID_Class);
    if (!cls) return;
    // The style tells an association class drawn as a class from its association role. The role
    // must not add the class again, so it ends here, though only after the lookup above has
    // reported a missing Rose item.
    if (StartsWith(style, u"association")) {
      Trace(u"Association role of AssociationClass --skipped");
      return;
    }
    const Showing showing{&com::IID_Class, ClassDiagram::Classes, u"Did not add class--already in diagram: ",
                          u"ClassPresentation--Failed adding class: "};
    if (!Show(kClassPresentation, classDiagram, cls.Get(), showing,
              [&] { return ra::Call(classDiagram, ClassDiagram::AddClass, com::Variant(cls.Get())).AsBool(); })) {
      return;
    }
    com::ComPtr<com::IDispatch> view;
    // The view exists only once the class has been added, hence the lookup at this point. It is
    // asked for as a ClassView because SetClassViewStyle also writes items of the class view
    // group.
    Guarded(kClassPresentation, [&] {
      view = ra::AsKind(ra::Call(classDiagram, ClassDiagram::ClassViewOf, com::Variant(cls.Get())), com::IID_ClassView);
    });
    SetViewGeometry(view.Get(), *presentation);
    SetClassViewStyle(view.Get(), *presentation);
  } else if (type == u"UMLPackage" || type == u"UMLUseCase") {
    // Packages and use cases follow the same steps and differ only in the interface, collection,
    // add method and trace text that this flag selects. Their views get position and size, but no
    // style items.
    const bool package = type == u"UMLPackage";
    const Showing showing =
        package ? Showing{&com::IID_Category, ClassDiagram::Categories, u"Did not add Category--already in diagram: ",
                          u"ClassPresentation--Failed adding category: "}
                : Showing{&com::IID_UseCase, ClassDiagram::UseCases, u"Did not add Use case--already in diagram: ",
                          u"ClassPresentation--Failed adding use case: "};
    const com::ComPtr<com::IDispatch> item = ItemOrReport(kClassPresentation, element.Get(), type, *showing.kind);
    if (!item) return;
    if (!Show(kClassPresentation, classDiagram, item.Get(), showing, [&] {
          return ra::Call(classDiagram, package ? ClassDiagram::AddCategory : ClassDiagram::AddUseCase,
                          com::Variant(item.Get()))
              .AsBool();
        })) {
      return;
    }
    SetViewGeometry(ViewOf(kClassPresentation, classDiagram, item.Get()).Get(), *presentation);
  } else if (type == u"UMLComment") {
    // Relationship types in the test below are expected, so they pass without a trace line.
    // Nothing is added for them here; ClassAssociations takes up the associations.
    CommentPresentation(presentation, classDiagram);
  } else if (type != u"UMLAssociation" && type != u"UMLAssociationEnd" && type != u"UMLGeneralization" &&
             type != u"UMLDependency") {
    Trace(u"**** ClassPresentation--Unexpected type: " + type);
  }
}

// Works by elimination: gather the associations the presentations show, strike them from the
// diagram's list, and remove from the diagram whatever is left. With A, B and C on the diagram and
// presentations for A and C, the list shrinks to B, and only B is removed.
void ClassAssociations(sarnec::_YelDiagram* diagram, com::IDispatch* classDiagram) {
  std::vector<com::ComPtr<lissow::IUMLModelElement>> wanted;
  ForEachPresentation(kClassAssociations, diagram, [&](lissow::IUMLPresentation* presentation) {
    std::u16string style;
    Guarded(kClassAssociations, [&] { style = LowerStyleText(*presentation); });
    // Three conditions must hold: a model element, a style that begins with "association", and the
    // type UMLAssociation. Other presentations have no part in deciding what stays.
    const com::ComPtr<lissow::IUMLModelElement> element = ModelOf(kClassAssociations, presentation);
    if (!element || !StartsWith(style, u"association") ||
        !GuardedTest(kClassAssociations, [&] { return uml::IsType(element.Get(), u"UMLAssociation"); })) {
      return;
    }
    com::ComPtr<com::IDispatch> view;
    Guarded(kClassAssociations, [&] {
      const com::ComPtr<com::IDispatch> association =
          AssociationOf(RoseItemOf(element.Get(), com::IID_IRoseItem).Get());
      view =
          ra::AsKind(ra::Call(classDiagram, Diagram::ViewOf, com::Variant(association.Get())), com::IID_IRoseItemView);
    });
    // Skips the 11 letters of "association" and the one character after them: "association:a=1"
    // leaves "a=1". A text of 12 characters or fewer has no items to apply.
    if (view && style.size() > 12) SetNotViewStyle(view.Get(), std::u16string_view(style).substr(12));
    // Added whether or not a view was found, so trouble with styling does not cost the association
    // its place on the diagram.
    wanted.push_back(element);
  });

  com::ComPtr<com::IDispatch> shown;
  Guarded(kClassAssociations,
          [&] { shown = ra::Object(classDiagram, ClassDiagram::Associations, com::IID_Collection); });
  for (const auto& element : wanted) {
    com::ComPtr<com::IDispatch> item;
    Guarded(kClassAssociations, [&] { item = uml::ToolObject(element.Get()); });
    // Without a Rose object there is no unique id to look up, so nothing is struck from the list
    // for this element. The report carries its xid instead.
    if (!item) {
      std::u16string xid;
      Guarded(kClassAssociations, [&] { xid = uml::Xid(element.Get()); });
      Errors().ReportError(kAssociationWithoutToolObject, kImportTitle, xid);
      continue;
    }
    Guarded(kClassAssociations, [&] {
      // The same translation as in the first pass. The list holds associations, so the id of an
      // association class's Class would not match any entry.
      const com::ComPtr<com::IDispatch> association = AssociationOf(item.Get());
      const com::ComPtr<com::IDispatch> member =
          ra::AsKind(ra::Call(shown.Get(), Collection::ByUniqueId, ra::Text(association.Get(), Item::UniqueId)),
                     com::IID_Association);
      // Takes the entry out of the list only; the diagram itself changes in the last loop. A null
      // member means the association is not in the list, for instance because an earlier
      // presentation already struck it.
      if (member) ra::Call(shown.Get(), Collection::Remove, com::Variant(member.Get()));
    });
  }
  // Read after the strikes, so it counts only what has to go. The loop relies on the list keeping
  // its entries while RemoveAssociation changes the diagram; indices start at 1.
  std::int32_t count = 0;
  Guarded(kClassAssociations, [&] { count = ra::Count(shown.Get()); });
  for (std::int32_t index = 1; index <= count; ++index) {
    // The guard sits inside the loop so that one association that cannot be removed does not keep
    // the rest on the diagram.
    Guarded(kClassAssociations, [&] {
      const com::ComPtr<com::IDispatch> association = ra::Item(shown.Get(), index, com::IID_Association);
      if (!ra::Call(classDiagram, ClassDiagram::RemoveAssociation, com::Variant(association.Get())).AsBool()) {
        Trace(u"**** ClassAssociations failed removing assn: " + ra::Text(association.Get(), Item::UniqueId));
      }
    });
  }
}

void CreateModuleDiagram(sarnec::_YelDiagram* diagram, com::IDispatch* subsystem) {
  std::u16string name;
  Guarded(kCreateModuleDiagram, [&] { name = DiagramName(diagram); });
  const com::ComPtr<com::IDispatch> moduleDiagram = FindOrAdd(
      kCreateModuleDiagram, subsystem, Subsystem::ModuleDiagrams, name,
      [&] { return ra::AsKind(ra::Call(subsystem, Subsystem::AddModuleDiagram, name), com::IID_ModuleDiagram); });
  // The order of the passes is essential. The second only looks up views and does not add any, so
  // the components and subsystems of the first must already be on the diagram.
  ProcessingInPasses(
      u"Module Diagram", name, kCreateModuleDiagram, diagram,
      {[&](lissow::IUMLPresentation* presentation) { ModulePresentation(presentation, moduleDiagram.Get()); },
       [&](lissow::IUMLPresentation* presentation) { ModulePresentation2(presentation, moduleDiagram.Get()); }});
}

void ModulePresentation(lissow::IUMLPresentation* presentation, com::IDispatch* moduleDiagram) {
  const ShownElement shown =
      ShownBy(kModulePresentation, presentation, u"Module diagram presentation skipped -- no model element: ");
  // References, not a structured binding, so that the lambdas below may capture them.
  const com::ComPtr<lissow::IUMLModelElement>& element = shown.element;
  const std::u16string& type = shown.type;
  if (!element) return;
  if (type == u"UMLComponent" || type == u"UMLSubsystem") {
    const bool component = type == u"UMLComponent";
    const Showing showing =
        component
            ? Showing{&com::IID_Module, ModuleDiagram::Modules, u"Did not add module--already in diagram: ",
                      u"ModulePresentation--Failed adding module: "}
            : Showing{&com::IID_Subsystem, ModuleDiagram::Subsystems, u"Did not add subsystem--already in diagram: ",
                      u"ModulePresentation--Failed adding subsystem: "};
    const com::ComPtr<com::IDispatch> item = ItemOrReport(kModulePresentation, element.Get(), type, *showing.kind);
    if (!item) return;
    if (!Show(kModulePresentation, moduleDiagram, item.Get(), showing, [&] {
          // The module diagram's add methods are reached by name, unlike those of the class
          // diagram, which go by dispatch id. The name must match the kind of item that showing
          // describes.
          return AddedByName(moduleDiagram, component ? u"AddModule" : u"AddSubsystem", item.Get());
        })) {
      return;
    }
    const com::ComPtr<com::IDispatch> view = ViewOf(kModulePresentation, moduleDiagram, item.Get());
    if (view) SetViewGeometry(view.Get(), *presentation);
  } else if (type == u"UMLComment") {
    // Interfaces are left out of the trace below because ModulePresentation2 deals with them.
    CommentPresentation(presentation, moduleDiagram);
  } else if (type != u"UMLInterface" && type != u"UMLDependency") {
    Trace(u"**** ModulePresentation--Unexpected type: " + type);
  }
}

void ModulePresentation2(lissow::IUMLPresentation* presentation, com::IDispatch* moduleDiagram) {
  const ShownElement shown =
      ShownBy(kModulePresentation2, presentation, u"Module diagram presentation skipped -- no model element: ");
  // References, not a structured binding, so that the lambdas below may capture them.
  const com::ComPtr<lissow::IUMLModelElement>& element = shown.element;
  const std::u16string& type = shown.type;
  if (!element) return;
  if (type == u"UMLInterface") {
    // An interface is a Class in Rose, so that is the kind looked up, although the element's type
    // is UMLInterface.
    const com::ComPtr<com::IDispatch> cls = ItemOrReport(kModulePresentation2, element.Get(), type, com::IID_Class);
    if (!cls) return;
    // No view means the interface is not on the module diagram, and it is then passed over without
    // a message.
    const com::ComPtr<com::IDispatch> view = ViewOf(kModulePresentation2, moduleDiagram, cls.Get());
    if (view) SetViewGeometry(view.Get(), *presentation);
  } else if (type != u"UMLComponent" && type != u"UMLSubsystem" && type != u"UMLDependency" &&
             type != u"UMLComment") {
    Trace(u"**** ModulePresentation2--Unexpected type: " + type);
  }
}

void CommentPresentation(lissow::IUMLPresentation* presentation, com::IDispatch* diagram) {
  std::u16string style;
  Guarded(kClassPresentation, [&] { style = LowerStyleText(*presentation); });
  // Splits the style at the first colon, which stays with the prefix: "note:a=1,b=2" gives "note:"
  // and the items "a=1,b=2". Later colons belong to the items.
  const std::size_t colon = style.find(u':');
  if (colon == std::u16string::npos) {
    Trace(u"Comment presentation skipped -- malformed Comment style");
    return;
  }
  const std::u16string_view prefix = std::u16string_view(style).substr(0, colon + 1);
  if (prefix != u"note:" && prefix != u"label:") {
    Trace(u"Comment presentation skipped -- unknown Comment style");
    return;
  }
  const bool note = prefix == u"note:";
  const std::u16string_view rest = std::u16string_view(style).substr(colon + 1);
  std::u16string text;
  // The text shown is the name of the comment's model element. It stays empty if any step here
  // fails, and empty text ends the routine before a view is added.
  Guarded(kClassPresentation, [&] {
    uml::Require(presentation);
    text = uml::Name(uml::Get(*presentation, &lissow::IUMLPresentation::GetModel).Get());
  });
  if (text.empty()) return;
  com::ComPtr<com::IDispatch> view;
  Guarded(kClassPresentation, [&] {
    view = ra::AsKind(ra::Call(diagram, Diagram::AddNoteView, text, static_cast<std::int16_t>(note ? 2 : 1)),
                      com::IID_NoteView);
  });
  SetViewGeometry(view.Get(), *presentation);
  // Notes take fill items as well as font and line; labels take font and line only. The return
  // also keeps notes out of the adjustment of X below.
  if (note) {
    SetNotViewStyle(view.Get(), rest);
    return;
  }
  SetLabelViewStyle(view.Get(), rest);
  // Halves the X that SetViewGeometry has just written, so it must come after that call. The
  // division is between integers: 301 becomes 150.
  Guarded(kClassPresentation,
          [&] { ra::Put(view.Get(), View::X, static_cast<std::int16_t>(ra::I2(view.Get(), View::X) / 2)); });
}

}  // namespace palmund
