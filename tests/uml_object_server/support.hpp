// What the Lissow tests share: the server registered into a scoped registry for the whole
// program (released by Shutdown at the end), creation by class identifier, texts and indexes.
#pragma once

#include <lissow/interfaces.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lissow::test {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// The identifier of a class by name ("UMLClass"), or null.
const GUID* ClassId(std::string_view name);

// A new object of the class through CoCreateInstance, as its interface I; fails the test when
// it cannot be made.
template <class I>
ComPtr<I> Create(const GUID& clsid) {
  ComPtr<I> result;
  const HRESULT hr = platform::com::CoCreateInstance(clsid, nullptr, platform::com::CLSCTX_INPROC_SERVER,
                                                     platform::com::IidOf<I>(), result.OutVoid());
  EXPECT_EQ(hr, platform::com::S_OK);
  return result;
}
template <class I>
ComPtr<I> Create(std::string_view name) {
  return Create<I>(*ClassId(name));
}

Bstr Text(std::u16string_view text);
Bstr Text(std::string_view utf8);
std::string Utf8(BSTR text);


// An element of the class with the id, added to a new object collection (so registered); the
// collection stays alive as long as the returned holder.
struct Registered {
  ComPtr<IUMLModelElement> element;
  ComPtr<IUMLObjectCollection> collection;
};
Registered Register(std::string_view className, std::string_view id);

// Answers of IsUMLType and TypeUML.
bool IsType(IUnknown* element, std::string_view type);
std::string TypeName(IUnknown* element);

// The path of the server library.
std::string ServerPath();

}  // namespace lissow::test
