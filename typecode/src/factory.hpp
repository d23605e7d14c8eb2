// The factory of the TypeCode classes, by class name ("VeskAlias") or by the name of the class's
// XMI element ("XMI.VeskAlias"): exact, case-sensitive names only.
#pragma once

#include <tylbur/vesk_base.hpp>

#include <memory>
#include <string_view>

namespace tylbur {

// Null for a name that names no creatable class ("VeskBase" among them).
std::unique_ptr<VeskBase> createTypeCode(std::string_view name);

}  // namespace tylbur
