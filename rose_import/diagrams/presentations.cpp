/*
 * Shared steps for the diagram creators: walking a diagram's presentations, resolving the element
 * each one shows, and finding or adding the matching Rose diagram or view. ProcessingInPasses
 * drives the walk, handing its passes one by one to ForEachPresentation between two trace lines.
 * Functions that take a routine guard their reads, so a failed read leaves the empty value set
 * beforehand and work goes on. DiagramName, IndexOf and Holds have no guard of their own, so
 * callers wrap them.
 */
#include "rose_import/diagrams/presentations.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_import/support/guard.hpp"
#include "rose_import/support/import_state.hpp"
#include "rose_import/support/namespaces.hpp"
#include "rose_import/support/uml.hpp"

#include <platform/com/variant.hpp>

namespace palmund {

using namespace ra::dispid;

std::u16string DiagramName(sarnec::_YelDiagram* diagram) {
  uml::Require(diagram);
  return uml::Text(*diagram, &sarnec::_YelDiagram::get_diagramName);
}

void ForEachPresentation(const Procedure& routine, sarnec::_YelDiagram* diagram,
                         const std::function<void(lissow::IUMLPresentation*)>& visit) {
  std::int32_t count = 0;
  Guarded(routine, [&] {
    uml::Require(diagram);
    count = uml::Number(*diagram, &sarnec::_YelDiagram::CountPresentations);
  });
  // Each fetch has its own guard, so one that fails still reaches visit as null and the later
  // positions are still taken. visit runs outside the guard and must deal with the null and with
  // its own failures.
  for (std::int32_t index = 1; index <= count; ++index) {
    com::ComPtr<lissow::IUMLPresentation> presentation;
    Guarded(routine, [&] {
      com::Variant position(index);
      uml::Check(diagram->GetPresentation(&position, presentation.Out()));
    });
    visit(presentation.Get());
  }
}

com::ComPtr<lissow::IUMLModelElement> ModelOf(const Procedure& routine, lissow::IUMLPresentation* presentation) {
  com::ComPtr<lissow::IUMLModelElement> element;
  Guarded(routine, [&] {
    uml::Require(presentation);
    element = uml::Get(*presentation, &lissow::IUMLPresentation::GetModel);
  });
  return element;
}

std::u16string PresentationId(const Procedure& routine, lissow::IUMLPresentation* presentation) {
  std::u16string id;
  Guarded(routine, [&] { id = uml::Xid(presentation); });
  return id;
}

ShownElement ShownBy(const Procedure& routine, lissow::IUMLPresentation* presentation, std::u16string_view skipped) {
  ShownElement shown{ModelOf(routine, presentation), {}};
  if (!shown.element) {
    Trace(std::u16string(skipped) + PresentationId(routine, presentation));
    return shown;
  }
  // If this read fails, the element is returned with an empty type, which matches no class name
  // the callers test for.
  Guarded(routine, [&] { shown.type = uml::TypeName(shown.element.Get()); });
  return shown;
}

void Processing(std::u16string_view kind, const std::u16string& name, const std::function<void()>& steps) {
  Trace(u"Start Processing " + std::u16string(kind) + u": " + name);
  steps();
  Trace(u"Finish Processing " + std::u16string(kind) + u": " + name);
}

void ProcessingInPasses(std::u16string_view kind, const std::u16string& name, const Procedure& routine,
                        sarnec::_YelDiagram* diagram,
                        std::initializer_list<std::function<void(lissow::IUMLPresentation*)>> passes) {
  Processing(kind, name, [&] {
    // A pass ends before the next begins, so a later pass can build on views an earlier one added.
    // Each pass reads the count and the presentations anew.
    for (const auto& pass : passes) ForEachPresentation(routine, diagram, pass);
  });
}

com::ComPtr<com::IDispatch> ViewOf(const Procedure& routine, com::IDispatch* diagram, com::IDispatch* item) {
  com::ComPtr<com::IDispatch> view;
  Guarded(routine,
          [&] { view = ra::AsKind(ra::Call(diagram, Diagram::ViewOf, com::Variant(item)), com::IID_IRoseItemView); });
  return view;
}

std::int16_t IndexOf(com::IDispatch* collection, std::u16string_view text) {
  const com::Variant index = ra::Call(collection, Collection::IndexOf, text);
  // An empty result means no match and becomes 0, below the first valid index 1.
  return index.IsEmpty() ? std::int16_t{0} : index.AsI2();
}

bool Holds(com::IDispatch* owner, com::DISPID collection, std::u16string_view text) {
  return IndexOf(ra::Object(owner, collection, com::IID_Collection).Get(), text) > 0;
}

com::ComPtr<com::IDispatch> FindOrAdd(const Procedure& routine, com::IDispatch* owner, com::DISPID collection,
                                      std::u16string_view name,
                                      const std::function<com::ComPtr<com::IDispatch>()>& add) {
  com::ComPtr<com::IDispatch> diagrams, diagram;
  std::int16_t index = 0;
  Guarded(routine, [&] { diagrams = ra::Object(owner, collection, com::IID_Collection); });
  Guarded(routine, [&] { index = IndexOf(diagrams.Get(), name); });
  // A failed collection read or lookup also leaves index at 0, so add runs then too. With index 3
  // the third member is taken and add is not called.
  if (index > 0) {
    Guarded(routine, [&] { diagram = ra::Item(diagrams.Get(), index, com::IID_IRoseDiagram); });
  } else {
    Guarded(routine, [&] { diagram = add(); });
  }
  return diagram;
}

}  // namespace palmund
