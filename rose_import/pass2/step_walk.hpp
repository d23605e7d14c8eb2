// The walk of a namespace's owned elements that the second pass shares, and on it the walk of the
// relationship steps: each element handled when it is of the step's kind and descended into when
// it is a namespace the step descends into.
#pragma once

#include "rose_import/support/guard.hpp"

#include <lissow/interfaces.hpp>

#include <functional>
#include <string_view>

namespace palmund {

// Calls visit(element) for each owned element of the namespace by 1-based position, the count
// read once; an element that cannot be read is reported under the procedure's name and visited
// as none.
void ForEachOwnedElement(const Procedure& procedure, lissow::IUMLNamespace* ns,
                         const std::function<void(lissow::IUMLModelElement*)>& visit);

enum class Descend { EveryNamespace, OtherNamespaces };

// `handles` tells the step's kind; `handle` does the step for one element (its own statements
// guarded). Failures of the walk itself are reported under the procedure's name.
void WalkStep(const Procedure& procedure, lissow::IUMLNamespace* ns,
              const std::function<bool(lissow::IUMLModelElement*)>& handles,
              const std::function<void(lissow::IUMLModelElement*)>& handle, Descend descend);

}  // namespace palmund
