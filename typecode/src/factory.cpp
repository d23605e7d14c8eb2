/*
 * Makes an empty TypeCode object from a class name or from the name of its XMI element. A constant
 * table pairs the name that a class declares for itself with a function that builds one object of
 * that class, and createTypeCode searches the table from top to bottom. A class can be created by
 * name through createTypeCode only when it has an entry in the table. The object comes back
 * without an owner, held by a unique_ptr that passes the duty to delete it to the caller.
 */
#include "factory.hpp"

#include "member_types.hpp"
#include "simple_types.hpp"
#include "wrapping_types.hpp"

#include <array>

namespace tylbur {

namespace {

struct Creatable {
  std::string_view className;
  std::unique_ptr<VeskBase> (*create)();
};

// The lambda captures nothing, so it converts to the plain function pointer that Creatable stores,
// and the table can be built at compile time. Deleting through VeskBase works because its
// destructor is virtual.
template <class TypeCode>
constexpr Creatable creatable() {
  return {TypeCode::className, [] { return std::unique_ptr<VeskBase>(std::make_unique<TypeCode>()); }};
}

constexpr std::array creatables{
    creatable<VeskNull>(),      creatable<VeskVoid>(),       creatable<VeskShort>(),
    creatable<VeskLong>(),      creatable<VeskUshort>(),     creatable<VeskUlong>(),
    creatable<VeskFloat>(),     creatable<VeskDouble>(),     creatable<VeskBoolean>(),
    creatable<VeskChar>(),      creatable<VeskOctet>(),      creatable<VeskAny>(),
    creatable<VeskTypeCode>(),  creatable<VeskLongLong>(),   creatable<VeskUlongLong>(),
    creatable<VeskLongDouble>(), creatable<VeskWchar>(),     creatable<VeskObjRef>(),
    creatable<VeskString>(),    creatable<VeskWstring>(),    creatable<VeskSequence>(),
    creatable<VeskArray>(),     creatable<VeskAlias>(),      creatable<VeskEnum>(),
    creatable<VeskEnumLabel>(), creatable<VeskStruct>(),     creatable<VeskField>(),
    creatable<VeskExcept>(),    creatable<VeskUnion>(),      creatable<VeskUnionMbr>(),
};

constexpr std::string_view elementPrefix = "XMI.";

}  // namespace

std::unique_ptr<VeskBase> createTypeCode(std::string_view name) {
  // Cuts the prefix once at most, and only in the local view: "XMI.VeskAlias" becomes "VeskAlias"
  // and matches, while "XMI.XMI.VeskAlias" becomes "XMI.VeskAlias" and ends at null.
  if (name.starts_with(elementPrefix)) name.remove_prefix(elementPrefix.size());
  for (const Creatable& entry : creatables) {
    if (entry.className == name) return entry.create();
  }
  return nullptr;
}

}  // namespace tylbur
