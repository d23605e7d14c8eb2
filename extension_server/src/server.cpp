// The server's module, class table and entry points.
#include "classes.hpp"

#include <platform/com/server.hpp>

namespace sarnec {

// Binds the server's four classes to their CLSIDs and names in one constant table, which the entry
// points take together with the module the classes share.
platform::com::Module serverModule;

namespace {

using platform::com::kNoVersionedProgId;
using platform::com::ServerClassOf;

// A further class needs its own row here; no row gives a versioned ProgID.
constexpr platform::com::ServerClass kClasses[] = {
    ServerClassOf<YelModelElement>(platform::com::CLSID_YelModelElement, u"Sarnec", u"YelModelElement", kNoVersionedProgId),
    ServerClassOf<YelNamespace>(platform::com::CLSID_YelNamespace, u"Sarnec", u"YelNamespace", kNoVersionedProgId),
    ServerClassOf<YelPackage>(platform::com::CLSID_YelPackage, u"Sarnec", u"YelPackage", kNoVersionedProgId),
    ServerClassOf<YelDiagram>(platform::com::CLSID_YelDiagram, u"Sarnec", u"YelDiagram", kNoVersionedProgId),
};
constexpr platform::com::ServerTable kServer{kClasses, {&platform::com::LIBID_Sarnec, u"Sarnec"}};

}  // namespace
}  // namespace sarnec

// Has to stay in this file, because kServer lies in an unnamed namespace and sarnec::kServer
// cannot be named from another.
COM_SERVER_ENTRY_POINTS(sarnec::kServer, sarnec::serverModule)
