/*
 * Hands out the Rose component root held in the import state.
 */
#include "pass2/load_data.hpp"

#include "controller/import_state.hpp"

namespace palmund {

platform::com::ComPtr<platform::com::IDispatch> RoseComponentRoot() { return State().gRoseComponentRoot; }

}  // namespace palmund
