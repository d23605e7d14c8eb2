/*
 * Passes the class's COM calls to the export function, whose outcome code goes into `result`,
 * while the HRESULT tells whether the call itself could be carried out.
 */
#include "rose_export/controller/dovrett.hpp"

#include "rose_export/controller/export_entry.hpp"
#include "rose_export/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch.hpp>

namespace dovrett {

com::HRESULT Dovrett::Export(com::IDispatch* model, com::BSTR xmlName, com::SHORT* result) {
  IDovrett& self = *this;
  return self.ExportXML(model, xmlName, 0, result);
}

com::HRESULT Dovrett::ExportXML(com::IDispatch* model, com::BSTR xmlName, com::LONG flags, com::SHORT* result) {
  // Tested before the export starts, so a call with nowhere to put its outcome writes no files;
  // Export relies on this test too.
  if (result == nullptr) return com::E_POINTER;
  // The namespace-qualified call reaches the free function; the bare name would find this method.
  try {
    *result = dovrett::ExportXML(model, com::View(xmlName), flags);
  } catch (const std::bad_alloc&) {
    return com::E_OUTOFMEMORY;
  }
  return com::S_OK;
}

const com::DispatchTable& Dovrett::Dispatch() {
  using D = com::DispatchMembers<Dovrett>;
  // Built on the first call and shared by later ones.
  static const com::DispatchTable table{
      D::MethodResult<&Dovrett::Export>(kExport, u"Export"),
      D::MethodResult<&Dovrett::ExportXML>(kExportXML, u"ExportXML"),
  };
  return table;
}

}  // namespace dovrett
