#include "rose_export/model/dummy_class.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_export/model/build_support.hpp"
#include "rose_export/model/class_builder.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/rose_calls.hpp"

#include <platform/com/dispatch_client.h>

namespace dovrett {

using namespace ra::dispid;
namespace {

constexpr std::u16string_view kDummyClass = u"<DummyClass>";

}  // namespace

bool EnsureDummyClass() {
  auto& data = Data();
  const auto root = ra::Object(data.roseModel.Get(), Model::LogicalView, com::IID_Category);
  const std::u16string qualifiedName = RoseQualifiedName(root.Get()) + u"::" + std::u16string(kDummyClass);
  if (Tables().FindScopedSymbol(qualifiedName, u"Class", u"") != kNotFound) return true;
  // Rose may hand back nothing, or an object that is not a class; both end as a null `cls` and the
  // result false.
  const com::Variant created = ra::Call(root.Get(), Category::AddClass, kDummyClass);
  const auto object = created.IsEmpty() ? com::ComPtr<com::IUnknown>() : created.AsUnknown();
  const auto cls = object ? com::Narrow<Disp>(object.Get(), com::IID_Class) : com::ComPtr<Disp>();
  if (!cls) return false;
  ReportError(kDummyClassAdded, kExportTitle, std::u16string(kDummyClass));
  // Entered before CreateClass, so a lookup made while the class is built, or by a later call,
  // already finds it.
  Tables().EnterScopedSymbol(kDummyClass, qualifiedName, u"Class", u"");
  CreateClass(cls.Get(), data.umlModel.Get());
  return true;
}

bool AllObjectsHaveClasses(Disp* owner, com::DISPID objects, const Procedure& procedure) {
  bool result = true;
  ForEach(procedure, owner, objects, com::IID_Object, [&](Disp* object) {
    // After the first object without a class the rest are not queried. An object whose read fails
    // does not change the result.
    if (result) Guarded(procedure, [&] { result = ra::Bool(object, Object::HasClass); });
  });
  return result;
}

bool MakeObjectsExportable(Disp* owner, com::DISPID objects, const Procedure& procedure) {
  bool result = false;  // a failure counts as "not added"
  Guarded(procedure, [&] { result = EnsureDummyClass(); });
  if (!result) return false;
  ForEach(procedure, owner, objects, com::IID_Object, [&](Disp* object) {
    Guarded(procedure, [&] {
      // The class is assigned by name, so it must exist in the model first. Objects that have a
      // class keep it.
      if (!ra::Bool(object, Object::HasClass)) ra::Put(object, Object::ClassName, kDummyClass);
    });
  });
  return true;
}

bool ExportableDiagram(Disp* diagram) {
  const Procedure procedure{kGenerateFailed, u"ExportableDiagram"};
  // If the kind cannot be read, the diagram counts as no scenario diagram and so as exportable.
  bool scenario = false;
  Guarded(procedure, [&] { scenario = ra::Text(diagram, Item::KindText) == u"ScenarioDiagram"; });
  return !scenario || AllObjectsHaveClasses(diagram, ScenarioDiagram::Objects, procedure);
}

bool MakeDiagramExportable(Disp* diagram) {
  // Unlike ExportableDiagram, this does not test the diagram's kind; the caller has to.
  return MakeObjectsExportable(diagram, 411, Procedure{kGenerateFailed, u"MakeDiagramExportable"});
}

}  // namespace dovrett
