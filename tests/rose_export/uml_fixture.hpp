// Building UML and extension objects for the writer's tests, as the model builder and the
// diagram pass would leave them, and checking that a written document parses.
#pragma once

#include "rose_export/support/uml_objects.hpp"

#include <lissow/interfaces.hpp>
#include <sarnec/interfaces.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace dovrett_test {

namespace com = platform::com;
using com::ComPtr;

// A new element of the class with its id and name.
template <class I>
ComPtr<I> Element(const com::CLSID& clsid, std::u16string_view id, std::u16string_view name = {}) {
  auto element = dovrett::NewUml<I>(clsid);
  dovrett::SetXid(element.Get(), id);
  if (!name.empty()) dovrett::SetName(element.Get(), name);
  return element;
}

// Appends an id to a reference collection of the element.
template <class I>
void Refer(com::IUnknown* element, com::HRESULT (I::*list)(lissow::IUMLReferenceCollection**), std::u16string_view id) {
  dovrett::AddRefTo(element, list, id);
}

void AddTagged(com::IUnknown* element, std::u16string_view tag, std::u16string_view value);
ComPtr<lissow::IUMLMultiplicity> Multiplicity(com::LONG lower, com::LONG upper);
ComPtr<lissow::IUMLExpression> Expression(std::u16string_view language, std::u16string_view body);

// A new empty folder for the running test, removed with the object.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);
// The text of UTF-16LE bytes after their byte-order mark.
std::u16string FromUnicode(const std::string& bytes);
// Compares with the golden file of the tests' data folder; XMI_UPDATE_GOLDEN=1 rewrites it.
void ExpectGolden(const std::string& bytes, const std::string& goldenName);

// The error text of parsing the document without validation; "" when it is well-formed.
std::string ParseErrors(std::u16string_view document);

}  // namespace dovrett_test
