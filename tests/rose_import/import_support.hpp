// Cases of the second pass and the controller: a Rose stand-in application registered in this
// process, first-pass objects built directly, documents loaded by the DOM server, and the trace
// file, boxes and saved model a run leaves.
#pragma once

#include "support.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/bstr.hpp>
#include <platform/com/registry.hpp>
#include <platform/rose/fixture.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace palmund_test {

using lissow::IUMLModelElement;

// First-pass objects made by class name ("UMLClass") with an id and a name.
class Uml {
 public:
  static ComPtr<IUMLModelElement> Make(std::string_view umlClass, std::string_view id, std::string_view name = {});
  template <class T>
  static ComPtr<T> As(const ComPtr<IUMLModelElement>& element) {
    ComPtr<T> result;
    EXPECT_EQ(element.As(result), platform::com::S_OK);
    return result;
  }
  // A new element in the owner's owned elements.
  static ComPtr<IUMLModelElement> Owned(IUMLModelElement* owner, std::string_view umlClass, std::string_view id,
                                        std::string_view name = {});
  // A new feature of a classifier.
  static ComPtr<IUMLModelElement> Feature(IUMLModelElement* classifier, std::string_view umlClass, std::string_view id,
                                          std::string_view name = {});
  // A new parameter of an operation with a kind and a type id ("" for none).
  static ComPtr<IUMLModelElement> Parameter(IUMLModelElement* operation, std::string_view id, std::string_view name,
                                            std::string_view kind, std::string_view typeId);
  // A new end of an association, typed by the classifier with that id.
  static ComPtr<IUMLModelElement> End(IUMLModelElement* association, std::string_view id, std::string_view name,
                                      std::string_view typeId);
  static void Tag(IUMLModelElement* element, std::string_view tag, std::string_view value);
  static void Visibility(IUMLModelElement* element, std::string_view visibility);
  // The first stereotype: a stereotype element of that name owned by the holder.
  static void Stereotype(IUMLModelElement* holder, IUMLModelElement* element, std::string_view name);
  static void Multiplicity(IUMLModelElement* holder, std::int32_t lower, std::int32_t upper);
  // A new expression with that language and body.
  static ComPtr<lissow::IUMLExpression> Expression(std::string_view language, std::string_view body);
  // Adds the id to one of the element's reference collections.
  template <class I>
  static void Refer(IUMLModelElement* element, platform::com::HRESULT (I::*collection)(lissow::IUMLReferenceCollection**),
                    std::string_view id) {
    ComPtr<I> object;
    EXPECT_EQ(ComPtr<IUMLModelElement>(element).As(object), platform::com::S_OK);
    ComPtr<lissow::IUMLReferenceCollection> references;
    EXPECT_EQ(((*object).*collection)(references.Out()), platform::com::S_OK);
    EXPECT_EQ(references->AddRefTo(platform::com::Bstr(platform::com::ToUtf16(id)).Get()), platform::com::S_OK);
  }
};

class ImportTest : public Pass1Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The import state set up for a second pass into the fixture's model at a Rose version.
  void StartSecondPass(std::int16_t roseVersion = 70);
  // The top model of the second pass, umlModel.
  IUMLModelElement* Model() const { return model_.Get(); }
  // The message of every box since the case began, one line each (without the box's question).
  static std::string Boxes();

  std::unique_ptr<platform::rose::Fixture> rose_;
  platform::com::registry::ScopedRegistry registry_;

 private:
  ComPtr<IUMLModelElement> model_;
};

std::string Utf8(std::u16string_view text);

}  // namespace palmund_test
