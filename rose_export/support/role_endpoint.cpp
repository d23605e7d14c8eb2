/*
 * Holds the Rose item found at one role end and answers text questions about it over COM. put_Role
 * must run first, because it fills the held item that the getters and IsNull read; without an item
 * the texts are empty and IsNull answers true. Reads from Rose are guarded with the skipping
 * policy, so a failed read leaves the empty default in place. The free functions at the end wrap
 * the interface for C++ callers and turn a null endpoint or a failing call into an empty string.
 */
#include "rose_export/support/role_endpoint.hpp"

#include "rose_common/rose_automation/members.hpp"
#include "rose_common/rose_automation/rose_automation.hpp"
#include "rose_export/support/guard.hpp"
#include "rose_export/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch.hpp>
#include <platform/com/variant.hpp>

namespace dovrett {

using namespace ra::dispid;

namespace {
// The length is passed along, so an empty text still gets an allocated BSTR and a null result can
// only mean that memory ran out. The caller owns the string.
com::HRESULT Copy(const std::u16string& text, com::BSTR* out) {
  if (out == nullptr) return com::E_POINTER;
  *out = com::SysAllocStringLen(text.data(), static_cast<com::UINT>(text.size()));
  return *out == nullptr ? com::E_OUTOFMEMORY : com::S_OK;
}
}  // namespace

com::HRESULT RoleEndpoint::put_Role(com::IDispatch* role) {
  // Cleared first, so that a role giving neither a class nor a use case does not leave the
  // previous role's item behind.
  end_.Reset();
  Guarded(kSkipFailures, [&] { end_ = ra::Object(role, Role::Class, com::IID_Class); });
  // Reached with no item both when the class read failed and when it gave none.
  if (!end_) Guarded(kSkipFailures, [&] { end_ = ra::Object(role, Role::UseCase, com::IID_UseCase); });
  return com::S_OK;
}

com::HRESULT RoleEndpoint::EndText(com::DISPID id, com::BSTR* text) const {
  std::u16string value;
  // A missing item or a failed read leaves the value empty, and the caller still gets S_OK with an
  // empty string.
  if (end_) Guarded(kSkipFailures, [&] { value = ra::Text(end_.Get(), id); });
  return Copy(value, text);
}

com::HRESULT RoleEndpoint::get_QualifiedName(com::BSTR* name) { return EndText(Item::QualifiedName, name); }
com::HRESULT RoleEndpoint::get_Name(com::BSTR* name) { return EndText(Item::Name, name); }
com::HRESULT RoleEndpoint::get_TheType(com::BSTR* kind) { return EndText(Item::KindText, kind); }

com::HRESULT RoleEndpoint::get_Stereotype(com::VARIANT* stereotype) {
  if (stereotype == nullptr) return com::E_POINTER;
  std::u16string value;
  if (end_) Guarded(kSkipFailures, [&] { value = ra::Text(end_.Get(), Item::Stereotype); });
  // VariantCopy clears its destination before writing, so the caller's possibly uninitialised
  // VARIANT has to be made empty first.
  com::VariantInit(stereotype);
  com::Variant result(value);
  return com::VariantCopy(stereotype, &result);
}

com::HRESULT RoleEndpoint::IsNull(com::VARIANT_BOOL* isNull) {
  if (isNull == nullptr) return com::E_POINTER;
  *isNull = end_ ? com::VARIANT_FALSE : com::VARIANT_TRUE;
  return com::S_OK;
}

const com::DispatchTable& RoleEndpoint::Dispatch() {
  using D = com::DispatchMembers<RoleEndpoint>;
  static const com::DispatchTable table{D::Put<&RoleEndpoint::put_Role>(kRole, u"Role"),
                                        D::Get<&RoleEndpoint::get_QualifiedName>(kQualifiedName, u"QualifiedName"),
                                        D::Get<&RoleEndpoint::get_Name>(kName, u"Name"),
                                        D::Get<&RoleEndpoint::get_TheType>(kTheType, u"TheType"),
                                        D::Get<&RoleEndpoint::get_Stereotype>(kStereotype, u"Stereotype"),
                                        D::MethodResult<&RoleEndpoint::IsNull, com::VT_BOOL>(kIsNull, u"IsNull")};
  return table;
}

com::ComPtr<IRoleEndpoint> EndpointOf(com::IDispatch* role) {
  com::ComPtr<IRoleEndpoint> endpoint = com::New<RoleEndpoint>();
  // The result needs no test: put_Role answers S_OK even when it finds no item, and the endpoint
  // then reports itself as null.
  if (endpoint) endpoint->put_Role(role);
  return endpoint;
}

namespace {
std::u16string EndpointText(IRoleEndpoint* endpoint, com::HRESULT (IRoleEndpoint::*get)(com::BSTR*)) {
  if (endpoint == nullptr) return {};
  com::Bstr text;
  if ((endpoint->*get)(text.Out()) != com::S_OK) return {};
  return std::u16string(text.View());
}
}  // namespace

std::u16string EndpointName(IRoleEndpoint* endpoint) { return EndpointText(endpoint, &IRoleEndpoint::get_Name); }
std::u16string EndpointQualifiedName(IRoleEndpoint* endpoint) {
  return EndpointText(endpoint, &IRoleEndpoint::get_QualifiedName);
}
std::u16string EndpointType(IRoleEndpoint* endpoint) { return EndpointText(endpoint, &IRoleEndpoint::get_TheType); }

std::u16string EndpointStereotype(IRoleEndpoint* endpoint) {
  if (endpoint == nullptr) return {};
  com::Variant stereotype;
  // The type is tested before bstrVal is read, since that member shares its storage with the other
  // VARIANT values.
  if (endpoint->get_Stereotype(&stereotype) != com::S_OK || stereotype.vt != com::VT_BSTR) return {};
  return std::u16string(com::View(stereotype.bstrVal));
}

bool EndpointIsNull(IRoleEndpoint* endpoint) {
  // Starts as true, so a missing endpoint, a failed call and a set flag all count as null; only an
  // explicit VARIANT_FALSE does not.
  com::VARIANT_BOOL isNull = com::VARIANT_TRUE;
  return endpoint == nullptr || endpoint->IsNull(&isNull) != com::S_OK || isNull != com::VARIANT_FALSE;
}

}  // namespace dovrett
