// RoleEndpoint: the Rose item at one end of an association role (its class, else its use case),
// with safe answers when there is none. No member raises an error to its caller.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/server_module.hpp"

#include <platform/com/object.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>

#include <string>

namespace dovrett {

// Dispatch ids of the dual interface, in member order.
enum RoleEndpointId : com::DISPID {
  kRole = 1,
  kQualifiedName = 2,
  kName = 3,
  kTheType = 4,
  kStereotype = 5,
  kIsNull = 6,
};

class IRoleEndpoint : public com::IDispatch {
 public:
  static constexpr const com::IID& iid = com::IID_IRoleEndpoint;
  virtual com::HRESULT put_Role(com::IDispatch* role) = 0;
  virtual com::HRESULT get_QualifiedName(com::BSTR* name) = 0;
  virtual com::HRESULT get_Name(com::BSTR* name) = 0;
  virtual com::HRESULT get_TheType(com::BSTR* kind) = 0;
  virtual com::HRESULT get_Stereotype(com::VARIANT* stereotype) = 0;
  virtual com::HRESULT IsNull(com::VARIANT_BOOL* isNull) = 0;

 protected:
  ~IRoleEndpoint() = default;
};

class RoleEndpoint final : public com::Object<RoleEndpoint, gServerModule, IRoleEndpoint> {
 public:
  com::HRESULT put_Role(com::IDispatch* role) override;
  com::HRESULT get_QualifiedName(com::BSTR* name) override;
  com::HRESULT get_Name(com::BSTR* name) override;
  com::HRESULT get_TheType(com::BSTR* kind) override;
  com::HRESULT get_Stereotype(com::VARIANT* stereotype) override;
  com::HRESULT IsNull(com::VARIANT_BOOL* isNull) override;

  static const com::DispatchTable& Dispatch();

 private:
  com::HRESULT EndText(com::DISPID id, com::BSTR* text) const;
  com::ComPtr<com::IDispatch> end_;
};

// An endpoint given `role`; none when it cannot be made.
com::ComPtr<IRoleEndpoint> EndpointOf(com::IDispatch* role);
// The endpoint's Name, "" when there is none.
std::u16string EndpointName(IRoleEndpoint* endpoint);
// The other texts the same way, "" when there is none.
std::u16string EndpointQualifiedName(IRoleEndpoint* endpoint);
std::u16string EndpointType(IRoleEndpoint* endpoint);
std::u16string EndpointStereotype(IRoleEndpoint* endpoint);
bool EndpointIsNull(IRoleEndpoint* endpoint);

}  // namespace dovrett
