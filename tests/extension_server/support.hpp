// What the Sarnec tests share: both servers registered into a scoped registry for the whole
// program, creation by ProgID, texts, and calls through a raw vtable slot.
#pragma once

#include <sarnec/interfaces.hpp>

#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/ole.h>
#include <platform/com/ptr.hpp>
#include <platform/com/variant.hpp>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace sarnec::test {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::HRESULT;
using platform::com::IUnknown;
using platform::com::S_OK;
using platform::com::Variant;

// A new object through its ProgID ("Sarnec.YelPackage", "Lissow.UMLClass"), as I.
template <class I>
ComPtr<I> Create(std::u16string_view progId) {
  ComPtr<I> result;
  EXPECT_EQ(platform::com::CreateByProgId(progId, result), S_OK) << platform::com::ToUtf8(progId);
  return result;
}

// The face I of an object; fails the test when the object has none.
template <class I>
ComPtr<I> Face(IUnknown* object) {
  ComPtr<I> face;
  EXPECT_EQ(ComPtr<IUnknown>(object).As(face), S_OK);
  return face;
}

inline Bstr Text(std::u16string_view text) { return Bstr(text); }

// The function in slot n of an interface's vtable (0-2 IUnknown, 3-6 IDispatch).
template <class... A>
HRESULT CallSlot(IUnknown* face, int slot, A... arguments) {
  using Function = HRESULT (*)(IUnknown*, A...);
  void** table = *reinterpret_cast<void***>(face);
  return reinterpret_cast<Function>(table[slot])(face, arguments...);
}

// A presentation with the id whose model is the element with modelId (registered with Lissow
// as long as keeper lives; an empty modelId gives a presentation without a model).
struct Presentation {
  ComPtr<lissow::IUMLPresentation> presentation;
  ComPtr<lissow::IUMLModelElement> model;
  ComPtr<lissow::IUMLObjectCollection> keeper;
};
Presentation MakePresentation(std::u16string_view id, std::u16string_view modelId);

// The path of a server library ("Sarnec", "Lissow").
std::string LibraryPath(std::string_view server);
// True when the server is loaded, with its DllCanUnloadNow answer.
bool Loaded(std::string_view server, HRESULT* canUnload);

}  // namespace sarnec::test
