/*
 * Exposes the import to COM clients, both through direct interface calls and through IDispatch.
 * Both routes end in Run, which calls DoImport and packs its code into a VARIANT; they differ in
 * how the arguments arrive. Direct callers pass their own variables, while InvokeImport unpacks a
 * dispatch call and uses ObjectArgument to get object variables that the controller may replace.
 * The members ending in 2 attach to a running Rose, the others start one when none is passed.
 */
#include "rose_import/controller/xml2rose.hpp"

#include "rose_import/controller/controller.hpp"
#include "rose_import/support/namespaces.hpp"

#include <platform/com/bstr.hpp>
#include <platform/com/dispatch.hpp>
#include <platform/com/variant.hpp>

namespace palmund {

// The one module object of the server, handed to the entry-point macro in server.cpp.
com::Module gServerModule;

namespace {

// The pointers must be set, but the objects behind model and app may be null. A failed import is
// not a failed call: it returns S_OK, with the negative code in the result.
com::HRESULT Run(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags, bool attach,
                 com::VARIANT* result) {
  if (!model || !app || !xml_name || !flags || !result) return com::E_POINTER;
  const std::int16_t code = DoImport(model, app, com::View(*xml_name), *flags, attach);
  // Frees what the caller's VARIANT held before, so it must come in initialised.
  com::VariantClear(result);
  result->vt = com::VT_I2;
  result->iVal = code;
  return com::S_OK;
}

// An object argument as a variable the controller may replace: the caller's own variable when it
// was passed by reference, written back at the end; a copy otherwise.
class ObjectArgument {
 public:
  ObjectArgument(const com::DispatchCall& call, com::UINT index) {
    com::VARIANT& raw = call.Raw(index);
    // The caller's own variable is used directly. No reference is taken here, so the destructor
    // has nothing to release.
    if (raw.vt == (com::VT_BYREF | com::VT_DISPATCH)) {
      direct_ = raw.ppdispVal;
      return;
    }
    com::VARIANT& target = call.Target(index);
    // The value lies in a variable other than the raw argument, so the caller expects to see a
    // change there.
    if (&target != &raw) writeBack_ = &target;
    if (target.vt == com::VT_DISPATCH && target.pdispVal) {
      // local_ takes its own reference because the variable's old value is cleared separately at
      // the end.
      local_ = target.pdispVal;
      // Empty, null and omitted arguments count as no object; any other type is rejected with the
      // argument's index.
      local_->AddRef();
    } else if (target.vt != com::VT_DISPATCH && target.vt != com::VT_EMPTY && target.vt != com::VT_NULL &&
               !call.IsMissing(index)) {
      throw com::ArgumentError{index, com::DISP_E_TYPEMISMATCH};
    }
  }
  // A copy would release or write back the same reference twice.
  ObjectArgument(const ObjectArgument&) = delete;
  ObjectArgument& operator=(const ObjectArgument&) = delete;
  // On writing back, the reference in local_ moves into the caller's variable, so there is no
  // AddRef here and no Release; otherwise it is released.
  ~ObjectArgument() {
    if (writeBack_) {
      com::VariantClear(writeBack_);
      writeBack_->vt = com::VT_DISPATCH;
      writeBack_->pdispVal = local_;
    } else if (local_) {
      local_->Release();
    }
  }
  com::IDispatch** Variable() { return direct_ ? direct_ : &local_; }

 private:
  com::IDispatch** direct_ = nullptr;
  com::IDispatch* local_ = nullptr;
  com::VARIANT* writeBack_ = nullptr;
};

// The two objects are destroyed on return, so the caller's variables are written back even when
// Run fails.
template <bool attach, bool withFlags>
com::HRESULT InvokeImport(XML2Rose&, com::DispatchCall& call) {
  ObjectArgument model(call, 0);
  ObjectArgument app(call, 1);
  com::Bstr name(call.Text(2));
  com::BSTR text = name.Get();
  // Index 3 exists only for the members that take flags, so the others must not read it.
  com::LONG flags = withFlags ? call.I4(3) : 0;
  com::Variant result;
  const com::HRESULT hr = Run(model.Variable(), app.Variable(), &text, &flags, attach, &result);
  if (com::FAILED(hr)) return hr;
  call.Return(std::move(result));
  return com::S_OK;
}

}  // namespace

// Calls ImportXML with no flags set and narrows the code to a SHORT; result is left untouched when
// the call itself fails.
com::HRESULT XML2Rose::Import(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::SHORT* result) {
  if (!result) return com::E_POINTER;
  com::LONG flags = 0;
  com::Variant code;
  const com::HRESULT hr = ImportXML(model, app, xml_name, &flags, &code);
  if (com::SUCCEEDED(hr)) *result = code.AsI2();
  return hr;
}

// The same as Import, but through ImportXML2, so Rose is attached to and not started.
com::HRESULT XML2Rose::Import2(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::SHORT* result) {
  if (!result) return com::E_POINTER;
  com::LONG flags = 0;
  com::Variant code;
  const com::HRESULT hr = ImportXML2(model, app, xml_name, &flags, &code);
  if (com::SUCCEEDED(hr)) *result = code.AsI2();
  return hr;
}

com::HRESULT XML2Rose::ImportXML(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags,
                                 com::VARIANT* result) {
  return Run(model, app, xml_name, flags, false, result);
}

com::HRESULT XML2Rose::ImportXML2(com::IDispatch** model, com::IDispatch** app, com::BSTR* xml_name, com::LONG* flags,
                                  com::VARIANT* result) {
  return Run(model, app, xml_name, flags, true, result);
}

const com::DispatchTable& XML2Rose::Dispatch() {
  using D = com::DispatchMembers<XML2Rose>;
  // The first template value is attach and the second withFlags, which must agree with the
  // argument counts: Import2 is true, false and takes 3, ImportXML2 is true, true and takes 4.
  // Clients may bind to the numbers 1 to 4 as well as to the names, so neither should change.
  static const com::DispatchTable table{
      D::Custom<&InvokeImport<false, false>>(1, u"Import", com::DispatchKind::Get, 3, 3),
      D::Custom<&InvokeImport<true, false>>(2, u"Import2", com::DispatchKind::Get, 3, 3),
      D::Custom<&InvokeImport<false, true>>(3, u"ImportXML", com::DispatchKind::Get, 4, 4),
      D::Custom<&InvokeImport<true, true>>(4, u"ImportXML2", com::DispatchKind::Get, 4, 4),
  };
  return table;
}

}  // namespace palmund
