// Apart from Ferrand's own flat interface, whose names the TypeCode library shares.
#include "type_code_factory.hpp"

#include <tylbur/tylbur.h>
#include <tylbur/vesk_base.hpp>

namespace ferrand {

std::unique_ptr<tylbur::VeskBase> createTypeCode(const char* name) {
  return std::unique_ptr<tylbur::VeskBase>(VESKCreate(name));
}

}  // namespace ferrand
