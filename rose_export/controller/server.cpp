// libDovrett.so's entry points.
#include "rose_export/controller/dovrett.hpp"
#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/role_endpoint.hpp"

#include <platform/com/server.hpp>

namespace dovrett {
namespace {

// A new creatable class needs its own row here, since kServer, built from this array, is the one
// class table handed to the entry points at the end of the file.
constexpr com::ServerClass kClasses[] = {
    com::ServerClassOf<RoleEndpoint>(com::CLSID_RoleEndpoint, u"Ambrel", u"RoleEndpoint"),
    com::ServerClassOf<Dovrett>(com::CLSID_Dovrett, u"Ambrel", u"Dovrett"),
};
constexpr com::ServerTable kServer{kClasses, {&com::LIBID_Ambrel, u"Ambrel"}};

}  // namespace
}  // namespace dovrett

COM_SERVER_ENTRY_POINTS(dovrett::kServer, dovrett::gServerModule)
