// The four classes. Each is one object serving all its faces, so every face reaches the same
// extension id, documentation and owned items.
#pragma once

#include "members.hpp"

#include <lissow/interfaces.hpp>
#include <platform/com/object.hpp>

#include <string>
#include <string_view>

namespace sarnec {

using platform::com::Object;

// The class passes itself to both templates. Its kTypes holds one name, while the other classes
// list their own name first and then the more general ones.
class YelModelElement final
    : public ElementPart<YelModelElement, Object<YelModelElement, serverModule, _YelModelElement>> {
 public:
  static constexpr std::u16string_view kTypes[] = {u"YelModelElement"};
};

// Both faces declare members such as get_extId with the same signature, so a single override fills
// the slot in each of them.
class YelNamespace final
    : public NamespacePart<ElementPart<YelNamespace, Object<YelNamespace, serverModule, _YelNamespace, _YelModelElement>>> {
 public:
  static constexpr std::u16string_view kTypes[] = {u"YelNamespace", u"YelModelElement"};
};

// The ownership walk in members.cpp asks an item for _YelNamespace to reach its elements and for
// _YelModelElement to reach its diagrams, so a package has to offer both beside its own face.
class YelPackage final
    : public NamespacePart<
          ElementPart<YelPackage, Object<YelPackage, serverModule, _YelPackage, _YelModelElement, _YelNamespace>>> {
 public:
  static constexpr std::u16string_view kTypes[] = {u"YelPackage", u"YelNamespace", u"YelModelElement"};

  HRESULT get_packageID(BSTR* value) override { return CopyOut(packageId_, value); }
  HRESULT put_packageID(BSTR value) override { return Store(packageId_, value); }

 private:
  std::u16string packageId_;
};

// A diagram keeps its presentations in a Lissow object collection, made with the diagram.
class YelDiagram final
    : public ElementPart<YelDiagram, Object<YelDiagram, serverModule, _YelDiagram, _YelModelElement>> {
 public:
  static constexpr std::u16string_view kTypes[] = {u"YelDiagram", u"YelModelElement"};

  // Has to succeed before any presentation method is used, since those call through presentations_
  // without testing it.
  HRESULT FinalConstruct();

  HRESULT get_diagramName(BSTR* value) override { return CopyOut(diagramName_, value); }
  HRESULT put_diagramName(BSTR value) override { return Store(diagramName_, value); }
  HRESULT get_style(BSTR* value) override { return CopyOut(style_, value); }
  HRESULT put_style(BSTR value) override { return Store(style_, value); }
  HRESULT get_toolName(BSTR* value) override { return CopyOut(toolName_, value); }
  HRESULT put_toolName(BSTR value) override { return Store(toolName_, value); }
  HRESULT AddPresentation(lissow::IUMLPresentation** oPresentation) override;
  HRESULT CountPresentations(LONG* count) override;
  HRESULT GetPresentation(VARIANT* index, lissow::IUMLPresentation** result) override;
  HRESULT RemovePresentation(VARIANT* index) override;
  HRESULT GetModelPresentation(BSTR strId, lissow::IUMLPresentation** result) override;
  // The _YelDiagram face has TypeUML where the _YelModelElement face has get_TypeUML; forwarding
  // keeps the two answers the same.
  HRESULT TypeUML(BSTR* value) override { return get_TypeUML(value); }

 private:
  std::u16string diagramName_;
  std::u16string style_;
  std::u16string toolName_;
  // A counted reference, released when the diagram is destroyed.
  ComPtr<lissow::IUMLObjectCollection> presentations_;
};

}  // namespace sarnec
