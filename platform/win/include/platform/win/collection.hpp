// The run time's keyed collection (Collection) is the COM run time's one.
#pragma once

#include <platform/com/keyed_collection.hpp>

namespace platform::win {

template <class T>
using Collection = com::KeyedCollection<T>;

}  // namespace platform::win
