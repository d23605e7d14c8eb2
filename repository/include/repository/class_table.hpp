// What the library's generated class table tells the core about its classes. Each model
// library defines it from its class list.
#pragma once

#include "repository/config.hpp"

#include <cstddef>

namespace REPO_NAMESPACE {

// Whether the class of this id is the class of that plain name or derives from it.
bool isKindOf(std::size_t classId, const char* name) noexcept;

}  // namespace REPO_NAMESPACE
