// The second pass and the diagram import over a Rose stand-in fixture: first-pass objects built
// directly, the version gate set, the trace and the reports captured.
#pragma once

#include "support.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/activation.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/variant.hpp>
#include <platform/win/message_box.hpp>
#include <platform/rose/automation.hpp>
#include <platform/rose/fixture.hpp>

#include <string>
#include <vector>

namespace palmund_test {

namespace rose = platform::rose;
using platform::com::Bstr;

// A first-pass object of the class ("UMLClass", ...) with its id and name.
template <class T>
ComPtr<T> Make(std::u16string_view umlClass, std::u16string_view xid, std::u16string_view name = {}) {
  ComPtr<T> object;
  EXPECT_EQ(platform::com::CreateByProgId(u"Lissow." + std::u16string(umlClass), object), platform::com::S_OK);
  if (!object) return object;
  EXPECT_EQ(object->put_xid(Bstr(xid).Get()), platform::com::S_OK);
  if constexpr (requires { object->put_name(nullptr); }) {
    EXPECT_EQ(object->put_name(Bstr(name).Get()), platform::com::S_OK);
  }
  return object;
}

template <class To, class From>
ComPtr<To> Face(const ComPtr<From>& object) {
  ComPtr<To> result;
  EXPECT_EQ(object.As(result), platform::com::S_OK);
  return result;
}

// Appends the element to the collection (which also registers its id).
template <class T>
void Append(lissow::IUMLObjectCollection& collection, const ComPtr<T>& element) {
  EXPECT_EQ(collection.Add(Face<lissow::IUMLModelElement>(element).Get()), platform::com::S_OK);
}
ComPtr<lissow::IUMLObjectCollection> Owned(lissow::IUMLNamespace& ns);
ComPtr<lissow::IUMLObjectCollection> SubStates(lissow::IUMLCompositeState& state);
ComPtr<lissow::IUMLExpression> Expression(std::u16string_view body);
// Gives the element a tagged value.
void Tag(lissow::IUMLModelElement& element, std::u16string_view tag, std::u16string_view value);

template <class T>
void Link(T& element, const rose::Node& item) {
  EXPECT_EQ(element.put_toolObject(const_cast<rose::Node*>(&item)), platform::com::S_OK);
}
template <class T>
rose::Node* ToolNode(T& element) {
  ComPtr<platform::com::IUnknown> held;
  EXPECT_EQ(element.get_toolObject(held.Out()), platform::com::S_OK);
  return held ? rose::NodeOf(held.Get()) : nullptr;
}

class RoseImportTest : public Pass1Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Version(int number);
  // The messages of the boxes shown, without the question that follows them.
  static std::vector<std::string> Messages();

  rose::Fixture fixture_;
};

std::vector<std::string> Lines(const std::string& text);

}  // namespace palmund_test
