// XML2Rose, the add-in's public class: four ways into the import controller. The dual
// interface _XML2Rose is IXML2Rose here (C++ reserves names that begin with "_" and a capital).
// Arguments are by reference; no import failure fails a call.
#pragma once

#include "rose_import/support/namespaces.hpp"

#include <platform/com/module.hpp>
#include <platform/com/object.hpp>
#include <platform/com/ole.h>

namespace palmund {

class IXML2Rose : public com::IDispatch {
 public:
  static constexpr const com::IID& iid = com::IID_IXML2Rose;
  virtual com::HRESULT Import(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::SHORT* result) = 0;
  virtual com::HRESULT Import2(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::SHORT* result) = 0;
  virtual com::HRESULT ImportXML(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags,
                                 com::VARIANT* result) = 0;
  virtual com::HRESULT ImportXML2(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags,
                                  com::VARIANT* result) = 0;

 protected:
  ~IXML2Rose() = default;
};

extern com::Module gServerModule;

class XML2Rose final : public com::Object<XML2Rose, gServerModule, IXML2Rose> {
 public:
  com::HRESULT Import(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::SHORT* result) override;
  com::HRESULT Import2(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::SHORT* result) override;
  com::HRESULT ImportXML(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags,
                         com::VARIANT* result) override;
  com::HRESULT ImportXML2(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags,
                          com::VARIANT* result) override;

  static const com::DispatchTable& Dispatch();
};

}  // namespace palmund
