// The one entry of the TypeCode library that Ferrand calls by name: its factory.
#pragma once

#include <memory>

namespace tylbur {
class VeskBase;
}  // namespace tylbur

namespace ferrand {

// A new TypeCode of the class or element name; null for a name the TypeCode library refuses.
std::unique_ptr<tylbur::VeskBase> createTypeCode(const char* name);

}  // namespace ferrand
