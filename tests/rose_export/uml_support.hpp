// The UML side of the add-in's builder tests: a model (G.1) under a root namespace as the
// model builder makes it, packages and classes in it, and a text dump of what the state-machine
// builders made, with references shown by the names of the elements they lead to.
#pragma once

#include "rose_export/support/uml_objects.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/ole.h>

#include <string>
#include <string_view>

namespace dovrett_test {

template <class I>
using UmlPtr = platform::com::ComPtr<I>;

// A fresh UML model (name `name`, xid G.1, empty qualified name), held by a root namespace.
class UmlModel {
 public:
  explicit UmlModel(std::u16string_view name = u"shop.mdl");
  lissow::IUMLModel* model() const { return model_.Get(); }
  lissow::IUMLNamespace* modelNamespace() const { return modelNamespace_.Get(); }
  // A package in `owner` with the id of its category's scoped symbol.
  UmlPtr<lissow::IUMLNamespace> AddPackage(lissow::IUMLNamespace* owner, platform::com::IDispatch* category);
  // The element of that xid in the registry, or none.
  UmlPtr<lissow::IUMLModelElement> Find(std::u16string_view id) const;

 private:
  UmlPtr<lissow::IUMLNamespace> root_;
  UmlPtr<lissow::IUMLModel> model_;
  UmlPtr<lissow::IUMLNamespace> modelNamespace_;
};

// Every state machine and activity model among the namespace's owned elements, with their
// states, transitions, actions, partitions, and the classifiers in state.
std::string DumpMachines(lissow::IUMLNamespace* owner);

}  // namespace dovrett_test
