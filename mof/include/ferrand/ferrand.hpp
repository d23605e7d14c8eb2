// Ferrand's C++ interface: the root ModelElement, collections, reference tables, links, the XMI
// writer and reader, and the MOF 1.3 classes of the package Model.
#pragma once

#include "ferrand/repository/collections.hpp"
#include "ferrand/repository/factory.hpp"
#include "ferrand/repository/ref_table.hpp"
#include "ferrand/repository/root_object.hpp"
#include "ferrand/repository/simple_xlink.hpp"
#include "ferrand/repository/xmi_output.hpp"
#include "ferrand/repository/xmi_reader.hpp"

#include "ferrand/generated/metaclasses.hpp"
