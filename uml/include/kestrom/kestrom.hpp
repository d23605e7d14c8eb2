// Kestrom's C++ interface: the root object, collections, reference tables, links, the XMI
// writer and reader, and every UML 1.3 metaclass class.
#pragma once

#include "kestrom/binding.hpp"

#include "repository/collections.hpp"
#include "repository/factory.hpp"
#include "repository/ref_table.hpp"
#include "repository/root_object.hpp"
#include "repository/simple_xlink.hpp"
#include "repository/xmi_output.hpp"
#include "repository/xmi_reader.hpp"

#include "kestrom/generated/metaclasses.hpp"
