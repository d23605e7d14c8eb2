// The add-in's entry points. Its public class joins the class table when the controller exists.
#include <platform/com/server.hpp>

namespace palmund {
namespace {

platform::com::Module serverModule;
constexpr platform::com::ServerTable server{{}, {nullptr, u"PalmundLib"}};

}  // namespace
}  // namespace palmund

COM_SERVER_ENTRY_POINTS(palmund::server, palmund::serverModule)
