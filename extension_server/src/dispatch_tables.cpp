// The dispatch tables of the four interfaces: members numbered from 1 in their slot order.
#include <sarnec/interfaces.hpp>

#include <vector>

namespace sarnec {
namespace {

using platform::com::DispatchEntry;
using platform::com::DispatchMembers;
using platform::com::DISPID;
using platform::com::VT_BOOL;

// Appends the members of interface I, each under the next dispatch id.
template <class I>
class Members {
 public:
  // The get entry uses next_ unchanged and only the put entry advances it, which is how the pair
  // comes to share one id.
  template <auto get, auto put>
  Members& Property(std::u16string_view name) {
    entries_.push_back(D::template Get<get>(next_, name));
    entries_.push_back(D::template Put<put>(next_++, name));
    return *this;
  }
  // For members whose last parameter carries the result. The type needs naming only where the C++
  // type is ambiguous: a VARIANT_BOOL is a short in COM, so IsUMLType states VT_BOOL.
  template <auto member, platform::com::VARTYPE type = platform::com::VT_EMPTY>
  Members& Result(std::u16string_view name) {
    entries_.push_back(D::template MethodResult<member, type>(next_++, name));
    return *this;
  }
  // For members that return nothing but the HRESULT. The double pointer of AddOwnedDiagram is an
  // argument, so it belongs here and not under Result.
  template <auto member>
  Members& Call(std::u16string_view name) {
    entries_.push_back(D::template Method<member>(next_++, name));
    return *this;
  }

  // The members every interface shares, from extId on; TypeUML is a property get where the
  // interface has one and a method otherwise.
  Members& ElementMembers() {
    Property<&I::get_extId, &I::put_extId>(u"extId");
    Property<&I::get_documentation, &I::put_documentation>(u"documentation");
    if constexpr (requires { &I::get_TypeUML; }) {
      entries_.push_back(D::template Get<&I::get_TypeUML>(next_++, u"TypeUML"));
    } else {
      Result<&I::TypeUML>(u"TypeUML");
    }
    Result<&I::IsUMLType, VT_BOOL>(u"IsUMLType");
    Call<&I::AddOwnedDiagram>(u"AddOwnedDiagram");
    Result<&I::CountOwneddiagrams>(u"CountOwneddiagrams");
    return Result<&I::GetOwnedDiagram>(u"GetOwnedDiagram");
  }
  Members& NamespaceMembers() {
    Call<&I::AddOwnedElement>(u"AddOwnedElement");
    Result<&I::CountOwnedElements>(u"CountOwnedElements");
    return Result<&I::GetOwnedElement>(u"GetOwnedElement");
  }

  // Moves the entries out and leaves the builder spent, so it has to be the last call in a chain.
  std::vector<DispatchEntry> Entries() { return std::move(entries_); }

 private:
  using D = DispatchMembers<I>;
  std::vector<DispatchEntry> entries_;
  // Advances once per member, not per entry, so it can lag behind the size of entries_.
  DISPID next_ = 1;
};

}  // namespace

const DispatchTable& _YelModelElement::Dispatch() {
  // Built on the first call and kept from then on; the language makes this initialization happen
  // once even with several threads.
  static const DispatchTable table(Members<_YelModelElement>().ElementMembers().Entries());
  return table;
}

const DispatchTable& _YelNamespace::Dispatch() {
  // The order of the calls sets the ids: the owned element members take 1 to 3, so extId becomes 4
  // and GetOwnedDiagram 10.
  static const DispatchTable table(Members<_YelNamespace>().NamespaceMembers().ElementMembers().Entries());
  return table;
}

const DispatchTable& _YelPackage::Dispatch() {
  // With packageID at 1, the owned element members move to 2 to 4 and the shared ones to 5 to 11.
  static const DispatchTable table(Members<_YelPackage>()
                                       .Property<&_YelPackage::get_packageID, &_YelPackage::put_packageID>(u"packageID")
                                       .NamespaceMembers()
                                       .ElementMembers()
                                       .Entries());
  return table;
}

const DispatchTable& _YelDiagram::Dispatch() {
  using I = _YelDiagram;
  // Three properties take 1 to 3 and the presentation members 4 to 8, so extId is 9 and
  // GetOwnedDiagram 15. A new member has to be added at the same place here as in the interface.
  static const DispatchTable table(Members<I>()
                                       .Property<&I::get_diagramName, &I::put_diagramName>(u"diagramName")
                                       .Property<&I::get_style, &I::put_style>(u"style")
                                       .Property<&I::get_toolName, &I::put_toolName>(u"toolName")
                                       .Call<&I::AddPresentation>(u"AddPresentation")
                                       .Result<&I::CountPresentations>(u"CountPresentations")
                                       .Result<&I::GetPresentation>(u"GetPresentation")
                                       .Call<&I::RemovePresentation>(u"RemovePresentation")
                                       .Result<&I::GetModelPresentation>(u"GetModelPresentation")
                                       .ElementMembers()
                                       .Entries());
  return table;
}

}  // namespace sarnec
