// Dovrett, the add-in's public class: ExportXML writes the XMI file of a Rose model, Export is
// ExportXML with flags 0. The object keeps no state of its own.
#pragma once

#include "rose_export/support/namespaces.hpp"
#include "rose_export/support/server_module.hpp"

#include <platform/com/object.hpp>
#include <platform/com/ole.h>

namespace dovrett {

enum DovrettId : com::DISPID {
  kExport = 1,
  kExportXML = 2,
};

class IDovrett : public com::IDispatch {
 public:
  static constexpr const com::IID& iid = com::IID_IDovrett;
  virtual com::HRESULT Export(com::IDispatch* model, com::BSTR xmlName, com::SHORT* result) = 0;
  virtual com::HRESULT ExportXML(com::IDispatch* model, com::BSTR xmlName, com::LONG flags, com::SHORT* result) = 0;

 protected:
  ~IDovrett() = default;
};

class Dovrett final : public com::Object<Dovrett, gServerModule, IDovrett> {
 public:
  com::HRESULT Export(com::IDispatch* model, com::BSTR xmlName, com::SHORT* result) override;
  com::HRESULT ExportXML(com::IDispatch* model, com::BSTR xmlName, com::LONG flags, com::SHORT* result) override;

  static const com::DispatchTable& Dispatch();
};

}  // namespace dovrett
