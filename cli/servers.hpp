// The add-ins and the servers they create, found through the registry. xmi-rose reads the
// registry XMI_COM_REGISTRY names, else the one its own tree holds
// (share/xmi-toolkit/registry.reg beside its bin folder, as the build tree has), else the
// user's, once, and never writes it. An installed tree (its servers in its lib folder)
// registers its own servers over it in memory, so that each install runs its own.
#pragma once

#include <platform/com/dispatch_client.h>
#include <platform/com/ptr.hpp>

#include <filesystem>
#include <string_view>

namespace xmi_rose::servers {

// The folder of the tree's data files (share/xmi-toolkit).
std::filesystem::path DataFolder();

// Chooses the registry as above; before anything reads it.
void ChooseRegistry();

// An add-in by its ProgID, or none after saying why (with the registry file). The first call
// of an installed tree registers its servers.
platform::com::ComPtr<platform::com::IDispatch> Create(std::u16string_view progId);

}  // namespace xmi_rose::servers
