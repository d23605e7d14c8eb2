/*
 * Implements the automation object registered as Status.clsStatus. It keeps a showing flag and
 * records each call in the same event list as the message boxes. RegisterStatusWindow hands its
 * class factory to the COM run time and keeps the cookie that RevokeStatusWindow needs later;
 * registrationMutex guards that cookie.
 */
#include "platform/win/status_window.hpp"

#include "module.hpp"
#include "platform/win/message_box.hpp"
#include "platform/win/settings.hpp"

#include <platform/com/activation.hpp>
#include <platform/com/object.hpp>

#include <mutex>
#include <utility>

namespace platform::win {

namespace {

void Note(ui::EventKind kind) {
  ui::Event event;
  event.kind = kind;
  ui::Recorder::Record(std::move(event));
}

class StatusWindow final : public com::Object<StatusWindow, detail::module, com::IDispatch> {
 public:
  // Anything but "0" starts the window as showing, a missing setting included.
  StatusWindow() : showing_(settings::Get(u"StatusShowing") != u"0") {}

  com::HRESULT get_statusShowing(com::VARIANT_BOOL* showing) {
    Note(ui::EventKind::StatusShowing);
    *showing = showing_ ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    return com::S_OK;
  }
  com::HRESULT Hide() {
    Note(ui::EventKind::StatusHide);
    showing_ = false;
    return com::S_OK;
  }
  com::HRESULT Show() {
    Note(ui::EventKind::StatusShow);
    showing_ = true;
    return com::S_OK;
  }

  static const com::DispatchTable& Dispatch() {
    using D = com::DispatchMembers<StatusWindow>;
    // Late-bound callers reach the members by these names and numbers, so changing one breaks
    // them.
    static const com::DispatchTable table{
        D::Get<&StatusWindow::get_statusShowing, com::VT_BOOL>(1, u"statusShowing"),
        D::Method<&StatusWindow::Hide>(2, u"Hide"),
        D::Method<&StatusWindow::Show>(3, u"Show"),
    };
    return table;
  }

 private:
  bool showing_;
};

std::mutex registrationMutex;
// 0 means that nothing is registered.
com::DWORD cookie = 0;

}  // namespace

// Registering again replaces the earlier registration, which com::Shutdown may have revoked.
void RegisterStatusWindow() {
  const std::lock_guard lock(registrationMutex);
  // The cookie is cleared as it is handed over, so it is never revoked twice.
  if (cookie != 0) com::CoRevokeClassObject(std::exchange(cookie, 0));
  com::RegisterClassObject(com::CLSID_clsStatus, com::ClassFactory<StatusWindow>::Instance(), u"Status.clsStatus",
                           &cookie);
}

void RevokeStatusWindow() {
  const std::lock_guard lock(registrationMutex);
  if (cookie == 0) return;
  com::CoRevokeClassObject(std::exchange(cookie, 0));
}

}  // namespace platform::win
