// Kestrom's C++ interface: the root object, collections, reference tables, links, the XMI
// writer and reader, and every UML 1.3 metaclass class.
#pragma once

#include "kestrom/repository/collections.hpp"
#include "kestrom/repository/factory.hpp"
#include "kestrom/repository/ref_table.hpp"
#include "kestrom/repository/root_object.hpp"
#include "kestrom/repository/simple_xlink.hpp"
#include "kestrom/repository/xmi_output.hpp"
#include "kestrom/repository/xmi_reader.hpp"

#include "kestrom/generated/metaclasses.hpp"
