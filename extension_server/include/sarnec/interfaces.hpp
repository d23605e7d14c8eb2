// The interfaces of Sarnec's extension elements, in their binding slot order, with the dispatch
// ids of each (1, 2, ... in member order; a property's get and put share one). Each interface
// names its own dispatch table, so a class answers IDispatch calls through every face alike.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/dispatch.hpp>
#include <platform/com/ole.h>

namespace sarnec {

using platform::com::BSTR;
using platform::com::DispatchTable;
using platform::com::HRESULT;
using platform::com::IDispatch;
using platform::com::LONG;
using platform::com::VARIANT;
using platform::com::VARIANT_BOOL;

// Declared ahead because the interfaces before it pass diagrams in and out by pointer.
class _YelDiagram;

// The order of the members is a contract: extId has dispatch id 1, documentation 2, TypeUML 3, and
// so on up to GetOwnedDiagram with 7. A member inserted in the middle would shift the slots and
// ids of those after it, so the table in dispatch_tables.cpp has to change in step.
class _YelModelElement : public IDispatch {
 public:
  static constexpr const platform::com::IID& iid = platform::com::IID__YelModelElement;
  static const DispatchTable& Dispatch();
  virtual HRESULT get_extId(BSTR* value) = 0;
  virtual HRESULT put_extId(BSTR value) = 0;
  virtual HRESULT get_documentation(BSTR* value) = 0;
  virtual HRESULT put_documentation(BSTR value) = 0;
  virtual HRESULT get_TypeUML(BSTR* value) = 0;
  virtual HRESULT IsUMLType(BSTR strType, VARIANT_BOOL* result) = 0;
  virtual HRESULT AddOwnedDiagram(_YelDiagram** diag) = 0;
  // The small d in "diagrams" is part of the name that the dispatch table publishes, so correcting
  // the spelling would break callers that look the member up by name.
  virtual HRESULT CountOwneddiagrams(LONG* count) = 0;
  // The index is a VARIANT. The ownership walk in members.cpp passes positions from 1 up to the
  // count.
  virtual HRESULT GetOwnedDiagram(VARIANT* inx, _YelDiagram** result) = 0;

 protected:
  // Protected and not virtual, so an object cannot be deleted through an interface pointer; its
  // lifetime is governed by reference counting.
  ~_YelModelElement() = default;
};

// Repeats the element members instead of deriving from _YelModelElement, so the same member sits
// in a different slot: extId comes after the three owned element members here but first there. A
// pointer to one interface must therefore be converted with QueryInterface, not by a cast between
// the two.
class _YelNamespace : public IDispatch {
 public:
  static constexpr const platform::com::IID& iid = platform::com::IID__YelNamespace;
  static const DispatchTable& Dispatch();
  virtual HRESULT AddOwnedElement(_YelModelElement** elem) = 0;
  virtual HRESULT CountOwnedElements(LONG* count) = 0;
  virtual HRESULT GetOwnedElement(VARIANT* inx, _YelModelElement** result) = 0;
  virtual HRESULT get_extId(BSTR* value) = 0;
  virtual HRESULT put_extId(BSTR value) = 0;
  virtual HRESULT get_documentation(BSTR* value) = 0;
  virtual HRESULT put_documentation(BSTR value) = 0;
  virtual HRESULT get_TypeUML(BSTR* value) = 0;
  virtual HRESULT IsUMLType(BSTR strType, VARIANT_BOOL* result) = 0;
  virtual HRESULT AddOwnedDiagram(_YelDiagram** diag) = 0;
  virtual HRESULT CountOwneddiagrams(LONG* count) = 0;
  virtual HRESULT GetOwnedDiagram(VARIANT* inx, _YelDiagram** result) = 0;

 protected:
  ~_YelNamespace() = default;
};

class _YelPackage : public IDispatch {
 public:
  static constexpr const platform::com::IID& iid = platform::com::IID__YelPackage;
  static const DispatchTable& Dispatch();
  virtual HRESULT get_packageID(BSTR* value) = 0;
  virtual HRESULT put_packageID(BSTR value) = 0;
  virtual HRESULT AddOwnedElement(_YelModelElement** elem) = 0;
  virtual HRESULT CountOwnedElements(LONG* count) = 0;
  virtual HRESULT GetOwnedElement(VARIANT* inx, _YelModelElement** result) = 0;
  virtual HRESULT get_extId(BSTR* value) = 0;
  virtual HRESULT put_extId(BSTR value) = 0;
  virtual HRESULT get_documentation(BSTR* value) = 0;
  virtual HRESULT put_documentation(BSTR value) = 0;
  virtual HRESULT get_TypeUML(BSTR* value) = 0;
  virtual HRESULT IsUMLType(BSTR strType, VARIANT_BOOL* result) = 0;
  virtual HRESULT AddOwnedDiagram(_YelDiagram** diag) = 0;
  virtual HRESULT CountOwneddiagrams(LONG* count) = 0;
  virtual HRESULT GetOwnedDiagram(VARIANT* inx, _YelDiagram** result) = 0;

 protected:
  ~_YelPackage() = default;
};

class _YelDiagram : public IDispatch {
 public:
  static constexpr const platform::com::IID& iid = platform::com::IID__YelDiagram;
  static const DispatchTable& Dispatch();
  virtual HRESULT get_diagramName(BSTR* value) = 0;
  virtual HRESULT put_diagramName(BSTR value) = 0;
  virtual HRESULT get_style(BSTR* value) = 0;
  virtual HRESULT put_style(BSTR value) = 0;
  virtual HRESULT get_toolName(BSTR* value) = 0;
  virtual HRESULT put_toolName(BSTR value) = 0;
  // Takes the address of the caller's pointer, and the implementation refuses it with E_INVALIDARG
  // when either level is null.
  virtual HRESULT AddPresentation(lissow::IUMLPresentation** oPresentation) = 0;
  virtual HRESULT CountPresentations(LONG* count) = 0;
  virtual HRESULT GetPresentation(VARIANT* index, lissow::IUMLPresentation** result) = 0;
  virtual HRESULT RemovePresentation(VARIANT* index) = 0;
  // Searches by the id of the presented model element. S_OK with a null result means that nothing
  // matched.
  virtual HRESULT GetModelPresentation(BSTR strId, lissow::IUMLPresentation** result) = 0;
  virtual HRESULT get_extId(BSTR* value) = 0;
  virtual HRESULT put_extId(BSTR value) = 0;
  virtual HRESULT get_documentation(BSTR* value) = 0;
  virtual HRESULT put_documentation(BSTR value) = 0;
  // A method here, but a property get named get_TypeUML in the other three interfaces. The
  // dispatch table picks the kind of entry by that name, so renaming it would change how
  // automation clients have to call it.
  virtual HRESULT TypeUML(BSTR* value) = 0;
  virtual HRESULT IsUMLType(BSTR t, VARIANT_BOOL* result) = 0;
  virtual HRESULT AddOwnedDiagram(_YelDiagram** diag) = 0;
  virtual HRESULT CountOwneddiagrams(LONG* count) = 0;
  virtual HRESULT GetOwnedDiagram(VARIANT* inx, _YelDiagram** result) = 0;

 protected:
  ~_YelDiagram() = default;
};

}  // namespace sarnec
