// The add-in's entry points over its one public class.
#include "rose_import/controller/xml2rose.hpp"
#include "rose_import/support/namespaces.hpp"

#include <platform/com/server.hpp>

namespace palmund {
namespace {

constexpr com::ServerClass kClasses[] = {
    com::ServerClassOf<XML2Rose>(com::CLSID_XML2Rose, u"Palmund", u"XML2Rose"),
};
constexpr com::ServerTable kServer{kClasses, {&com::LIBID_Palmund, u"Palmund"}};

}  // namespace
}  // namespace palmund

COM_SERVER_ENTRY_POINTS(palmund::kServer, palmund::gServerModule)
