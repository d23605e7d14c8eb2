// Every vtable slot of every interface, called by position as the clients call it, reaches the
// member the generated position table names: each put is read back through the getter of the
// member's owner interface, each getter reads what that interface wrote.
#include "support.hpp"

#include <lissow/positions.hpp>

#include <map>
#include <string>
#include <vector>

namespace lissow::test {
namespace {

using platform::com::E_INVALIDARG;
using platform::com::S_OK;
using positions::kPositions;
using positions::Position;

// The function in slot of the interface pointer, called with the pointer as its first argument.
template <class... A>
HRESULT CallSlot(void* itf, int slot, A... arguments) {
  // A COM interface pointer points at an object whose first word is the address of its function
  // table. Slots 0 to 2 hold QueryInterface, AddRef and Release, so an interface's own members
  // start at slot 3.
  auto table = *static_cast<void***>(itf);
  // The signature is built from the arguments as passed, and nothing is converted to the member's
  // real parameter types. Callers must therefore pass exactly matching kinds, such as a LONG for a
  // LONG and a VARIANT by value.
  return reinterpret_cast<HRESULT (*)(void*, A...)>(table[slot])(itf, arguments...);
}

void* Interface(IUnknown* object, const GUID& iid) {
  // The returned pointer is borrowed: its reference is given back before returning, so it is
  // usable only while the caller still holds object, and must not be released.
  void* itf = nullptr;
  EXPECT_EQ(object->QueryInterface(iid, &itf), S_OK);
  static_cast<IUnknown*>(itf)->Release();  // the object keeps it alive
  return itf;
}

const Position* Find(std::string_view className, std::string_view member) {
  // A linear search on class and member together, since the same member name occurs under many
  // classes. Null means the table has no such row.
  for (const Position& row : kPositions) {
    if (className == row.class_name && member == row.member) return &row;
  }
  return nullptr;
}

// The slot of the opposite accessor in the owner's own interface (the same one for own members).
struct Partner {
  // Borrowed from Interface, so a Partner must not outlive the object it was made from.
  void* itf;
  int slot;
};
Partner PartnerOf(IUnknown* object, const Position& row, std::string_view member) {
  // Looks under row.owner, not row.class_name. If a row's owner is UMLModelElement, its put is
  // checked through the getter of IUMLModelElement, so two different function tables must agree on
  // one state.
  const Position* partner = Find(row.owner, member);
  EXPECT_NE(partner, nullptr) << row.owner << "." << member;
  return {Interface(object, *partner->iid), partner->slot};
}

std::string Opposite(std::string_view name, std::string_view from, std::string_view to) {
  // Only the length of from is used, so it need not match the actual prefix, just be as long.
  // Opposite("put_name", "get_", "get_") drops four characters and gives "get_name";
  // "SetMultiplicity" with "Get" and "Get" gives "GetMultiplicity".
  return std::string(to) + std::string(name.substr(from.size()));
}

// The own interface of a class.
const GUID& InterfaceOf(std::string_view className) {
  for (const Position& row : kPositions) {
    // The first row of a class is enough, on the rule that all rows of a class carry the same
    // interface id.
    if (className == row.class_name) return *row.iid;
  }
  // Reports the missing class as a test failure, then falls through to a valid id so the function
  // still returns a reference.
  ADD_FAILURE() << className;
  return platform::com::IID_IUnknown;
}

// A literal of each value set other than its default.
const std::map<std::string, std::string> kOtherLiteral = {
    {"UMLAggregationKind", "composite"}, {"UMLScopeKind", "classifier"},
    {"UMLChangeableKind", "addOnly"},    {"UMLVisibilityKind", "protected"},
    {"UMLCallConcurrencyKind", "concurrent"}, {"UMLParameterDirectionKind", "return"},
    {"UMLPseudostateKind", "final"},     {"UMLSynchronousKind", "asynchronous"},
};

// A collection member called by position, its effect seen through the compiled interface.
void CheckCall(const Position& row, IUnknown* object, void* itf) {
  const std::string member = row.member, collection = row.class_name;
  // The id contains the collection and the member, as in "call:UMLReferenceCollection:Item", so
  // each call row registers its element under its own id.
  const Bstr id = Text("call:" + collection + ":" + member);
  // Registration matters for the reference collection, which holds ids and must resolve them to
  // return an item. It has to last until the end of the function.
  const Registered element = Register("UMLClass", id.ToUtf8());
  ComPtr<IUMLElement> asElement;
  element.element.As(asElement);
  VARIANT first;
  platform::com::VariantInit(&first);
  first.vt = platform::com::VT_I4;
  // Collection indexes count from 1, so this addresses the first and only item.
  first.lVal = 1;
  LONG count = -1;
  // After one member was added: Count by position answers it.
  auto counted = [&] {
    // False tells the caller to go on with its other members; true means the row was Count and is
    // finished.
    if (member != "Count") return false;
    EXPECT_EQ(CallSlot(itf, row.slot, &count), S_OK);
    EXPECT_EQ(count, 1);
    return true;
  };
  if (collection == "UMLObjectCollection") {
    ComPtr<IUMLObjectCollection> c;
    ComPtr<IUnknown>(object).As(c);
    if (member == "Add" || member == "ElementAdd") {
      // A presentation serves as the element that separates the two methods: it is an element but
      // not a model element.
      ComPtr<IUMLPresentation> presentation = Create<IUMLPresentation>("UMLPresentation");
      ASSERT_EQ(presentation->put_xid(id.Get()), S_OK);
      // Only ElementAdd takes an element that is no model element.
      EXPECT_EQ(CallSlot(itf, row.slot, presentation.Get()), member == "Add" ? E_INVALIDARG : S_OK);
      EXPECT_EQ(CallSlot(itf, row.slot, element.element.Get()), S_OK);
      EXPECT_EQ(c->Count(&count), S_OK);
      // Add refused the presentation and kept only the class, giving 1; ElementAdd took both,
      // giving 2.
      EXPECT_EQ(count, member == "Add" ? 1 : 2);
      return;
    }
    // The remaining members need an item to work on. It is added through the compiled interface so
    // that only the slot under test is called by position.
    ASSERT_EQ(c->Add(element.element.Get()), S_OK);
    if (counted()) return;
    if (member == "Remove") {
      EXPECT_EQ(CallSlot(itf, row.slot, first), S_OK);
      EXPECT_EQ(c->Count(&count), S_OK);
      EXPECT_EQ(count, 0);
      return;
    }
    // An untyped pointer serves both remaining getters, which return different interfaces of the
    // same element.
    void* found = nullptr;
    EXPECT_EQ(CallSlot(itf, row.slot, first, &found), S_OK);
    // The raw address is compared, so each getter must return its own declared interface:
    // IUMLModelElement for Item, IUMLElement for the other.
    EXPECT_EQ(found, member == "Item" ? static_cast<void*>(element.element.Get()) : asElement.Get());
    if (found != nullptr) static_cast<IUnknown*>(found)->Release();
  } else if (collection == "UMLReferenceCollection") {
    ComPtr<IUMLReferenceCollection> c;
    ComPtr<IUnknown>(object).As(c);
    if (member == "AddRefTo") {
      // The position call does the write and the compiled ItemRef does the read. A wrong slot
      // would leave the id missing there.
      EXPECT_EQ(CallSlot(itf, row.slot, id.Get()), S_OK);
      Bstr read;
      EXPECT_EQ(c->ItemRef(first, read.Out()), S_OK);
      EXPECT_EQ(read.ToUtf8(), id.ToUtf8());
      return;
    }
    ASSERT_EQ(c->AddRefTo(id.Get()), S_OK);
    if (counted()) return;
    if (member == "RemoveRefTo") {
      // Removal here goes by id, while Remove in the other two collections takes an index.
      EXPECT_EQ(CallSlot(itf, row.slot, id.Get()), S_OK);
      EXPECT_EQ(c->Count(&count), S_OK);
      EXPECT_EQ(count, 0);
    } else if (member == "ItemRef") {
      Bstr read;
      EXPECT_EQ(CallSlot(itf, row.slot, first, read.Out()), S_OK);
      EXPECT_EQ(read.ToUtf8(), id.ToUtf8());
    } else {
      // The one member left returns an element, not a string: the stored id is resolved to the
      // object registered at the top of this function.
      IUMLModelElement* found = nullptr;
      EXPECT_EQ(CallSlot(itf, row.slot, first, &found), S_OK);
      EXPECT_EQ(found, element.element.Get());
      if (found != nullptr) found->Release();
    }
  } else {
    ComPtr<IUMLSimpleCollection> c;
    ComPtr<IUnknown>(object).As(c);
    if (member == "Add") {
      // Cast to IUnknown beforehand because CallSlot would otherwise pass the pointer under its
      // own type without converting it.
      EXPECT_EQ(CallSlot(itf, row.slot, static_cast<IUnknown*>(asElement.Get())), S_OK);
      EXPECT_EQ(c->Count(&count), S_OK);
      EXPECT_EQ(count, 1);
      return;
    }
    ASSERT_EQ(c->Add(asElement.Get()), S_OK);
    if (counted()) return;
    if (member == "Remove") {
      EXPECT_EQ(CallSlot(itf, row.slot, first), S_OK);
      EXPECT_EQ(c->Count(&count), S_OK);
      EXPECT_EQ(count, 0);
    } else {
      IUMLElement* found = nullptr;
      EXPECT_EQ(CallSlot(itf, row.slot, first, &found), S_OK);
      EXPECT_EQ(found, asElement.Get());
      // The slot returned a counted reference into a raw pointer, so it has to be released by
      // hand.
      if (found != nullptr) found->Release();
    }
  }
}

void CheckRow(const Position& row) {
  SCOPED_TRACE(std::string(row.class_name) + " slot " + std::to_string(row.slot) + " " + row.member);
  // A new object for each row, so no value left by an earlier row can make a check pass.
  ComPtr<IUnknown> object = Create<IUnknown>(*row.clsid);
  // Borrowed from object, which therefore stays in scope for the whole function.
  void* itf = Interface(object.Get(), *row.iid);
  const std::string kind = row.kind, member = row.member, argument = row.argument;
  // The text differs for each class and slot, for example "v:UMLClass:7", so a value that reads
  // back correctly was written by this row.
  const std::string mark = "v:" + std::string(row.class_name) + ":" + std::to_string(row.slot);

  if (kind == "string_put" || kind == "string_get" || kind == "valueset_put" || kind == "valueset_get") {
    const bool put = kind.ends_with("put");
    // A put is checked by the owner's getter and a get is fed by the owner's putter, so the slot
    // under test takes part in just one half of the round trip.
    const Partner partner = PartnerOf(object.Get(), row, Opposite(member, "get_", put ? "get_" : "put_"));
    // A value set would refuse the mark, so it gets one of its own literals, chosen to differ from
    // the default. Here argument holds the name of the set, and at throws if that set is not in
    // the map.
    const std::string value = kind.starts_with("valueset") ? kOtherLiteral.at(argument) : mark;
    Bstr written = Text(value), read;
    if (put) {
      EXPECT_EQ(CallSlot(itf, row.slot, written.Get()), S_OK);
      EXPECT_EQ(CallSlot(partner.itf, partner.slot, read.Out()), S_OK);
    } else {
      EXPECT_EQ(CallSlot(partner.itf, partner.slot, written.Get()), S_OK);
      EXPECT_EQ(CallSlot(itf, row.slot, read.Out()), S_OK);
    }
    EXPECT_EQ(read.ToUtf8(), value);
    if (put && kind.starts_with("valueset")) {
      // Tells a checked property from a plain string one, which would have stored this text.
      EXPECT_EQ(CallSlot(itf, row.slot, Text("bogus").Get()), E_INVALIDARG);
    }
  } else if (kind == "boolean_put" || kind == "boolean_get" || kind == "integer_put" || kind == "integer_get") {
    const bool put = kind.ends_with("put");
    const Partner partner = PartnerOf(object.Get(), row, Opposite(member, "get_", put ? "get_" : "put_"));
    // A boolean written as 1 must read as -1, while an integer written as -7 must come back
    // unchanged.
    const LONG written = kind.starts_with("boolean") ? 1 : -7, expected = kind.starts_with("boolean") ? -1 : -7;
    // Zero is neither of the expected values, so a getter that writes nothing is noticed.
    LONG read = 0;
    if (put) {
      EXPECT_EQ(CallSlot(itf, row.slot, written), S_OK);
      EXPECT_EQ(CallSlot(partner.itf, partner.slot, &read), S_OK);
    } else {
      EXPECT_EQ(CallSlot(partner.itf, partner.slot, written), S_OK);
      EXPECT_EQ(CallSlot(itf, row.slot, &read), S_OK);
    }
    EXPECT_EQ(read, expected);
  } else if (kind.starts_with("held_")) {
    // Held objects are exposed under two naming styles, get_ and put_ for properties and Get and
    // Set for methods. The prefixes differ in length, and Opposite cuts by length, so the style
    // has to be known first.
    const bool property = member.starts_with("get_") || member.starts_with("put_");
    const bool write = kind == "held_put" || kind == "held_set";
    const std::string other = property ? Opposite(member, "get_", write ? "get_" : "put_")
                                       : Opposite(member, "Get", write ? "Get" : "Set");
    const Partner partner = PartnerOf(object.Get(), row, other);
    const bool any = argument == "IUnknown";
    ComPtr<IUnknown> value = Create<IUnknown>(any ? "UMLExpression" : argument.substr(1));
    // The call goes through a raw slot, so the pointer must already be of the declared interface.
    void* given = Interface(value.Get(), any ? platform::com::IID_IUnknown : InterfaceOf(argument.substr(1)));
    // Typed as IUnknown because every COM interface begins with its three methods, which is all
    // that is needed to release the result.
    IUnknown* read = nullptr;
    if (write) {
      EXPECT_EQ(CallSlot(itf, row.slot, given), S_OK);
      EXPECT_EQ(CallSlot(partner.itf, partner.slot, &read), S_OK);
    } else {
      EXPECT_EQ(CallSlot(partner.itf, partner.slot, given), S_OK);
      EXPECT_EQ(CallSlot(itf, row.slot, &read), S_OK);
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read, given);
    read->Release();
  } else if (kind == "collection_get") {
    IUnknown* first = nullptr;
    IUnknown* second = nullptr;
    ASSERT_EQ(CallSlot(itf, row.slot, &first), S_OK);
    ASSERT_EQ(CallSlot(itf, row.slot, &second), S_OK);
    // The getter must return the same collection each time; a new one for each call would lose
    // what a client had added.
    EXPECT_EQ(first, second);
    void* element = nullptr;
    // A collection is not an element, so it must refuse the element interface.
    EXPECT_EQ(first->QueryInterface(IID_IUMLElement, &element), platform::com::E_NOINTERFACE);
    LONG count = -1;
    // argument names the collection class. Calling its Count by the table's own position also
    // proves that the getter returned an object of that class.
    const Position* countSlot = Find(argument, "Count");
    EXPECT_EQ(CallSlot(Interface(first, *countSlot->iid), countSlot->slot, &count), S_OK);
    EXPECT_EQ(count, 0);
    // Both reads gave the same object but each added a reference, so two releases are due.
    first->Release();
    second->Release();
  } else if (kind == "typename_get") {
    Bstr name;
    EXPECT_EQ(CallSlot(itf, row.slot, name.Out()), S_OK);
    EXPECT_EQ(name.ToUtf8(), row.class_name);
  } else if (kind == "typetest") {
    LONG answer = 0;
    // A class must answer true to its own name. The unknown name that follows shows that the slot
    // does not simply answer true to everything.
    EXPECT_EQ(CallSlot(itf, row.slot, Text(std::string_view(row.class_name)).Get(), &answer), S_OK);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(CallSlot(itf, row.slot, Text("UMLNothing").Get(), &answer), S_OK);
    EXPECT_EQ(answer, 0);
  } else if (kind == "reference_set" || kind == "reference_get") {
    const bool set = kind == "reference_set";
    // The role is the part of the name shared by both accessors. "SetNamespaceRef" has 15
    // characters, so 9 are taken from offset 3, giving "Namespace"; "GetNamespace" just loses its
    // first three.
    const std::string role = set ? member.substr(3, member.size() - 6) : member.substr(3);
    const Partner partner = PartnerOf(object.Get(), row, set ? "Get" + role : "Set" + role + "Ref");
    const std::string id = mark + ":target";
    // Sorts the two accessors into setter and getter, whichever of them the row is about, so the
    // steps below can be written once.
    const auto [setItf, setSlot] = set ? Partner{itf, row.slot} : partner;
    const auto [getItf, getSlot] = set ? partner : Partner{itf, row.slot};
    ASSERT_EQ(CallSlot(setItf, setSlot, Text(id).Get()), S_OK);
    IUMLModelElement* found = nullptr;
    // argument has the form variant:class. Of the variants, only the untyped lenient one treats an
    // unregistered id as success, as in the reference table of the member tests.
    const bool lenientWhenMissing = argument.starts_with("untyped-lenient");
    EXPECT_EQ(CallSlot(getItf, getSlot, &found), lenientWhenMissing ? S_OK : E_INVALIDARG);
    EXPECT_EQ(found, nullptr);
    // The colon must be present. Without it find returns npos, adding 1 wraps to 0, and the whole
    // argument would be taken for a class name.
    const std::string test = argument.substr(argument.find(':') + 1);
    // No class after the colon means that any model element is accepted, and a comment stands in
    // for it. The registration comes after the failed read on purpose: the id was set earlier and
    // must resolve now.
    const Registered target = Register(test.empty() ? "UMLComment" : test, id);
    EXPECT_EQ(CallSlot(getItf, getSlot, &found), S_OK);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, target.element.Get());
    found->Release();
  } else if (kind == "lookup") {
    const Registered target = Register("UMLClass", mark);
    IUMLModelElement* found = nullptr;
    EXPECT_EQ(CallSlot(itf, row.slot, Text(mark).Get(), &found), S_OK);
    EXPECT_EQ(found, target.element.Get());
    if (found != nullptr) found->Release();
  } else if (kind == "call") {
    CheckCall(row, object.Get(), itf);
  } else {
    // A kind that has no branch here fails the test, so a new kind in the table cannot pass
    // unchecked.
    ADD_FAILURE() << "no check for kind " << kind;
  }
}

TEST(Positions, EverySlotReachesItsMember) {
  for (const Position& row : kPositions) CheckRow(row);
}

TEST(Positions, TableCoversEveryInterfaceWithoutGaps) {
  std::map<std::string, std::vector<int>> slots;
  // Rows are collected in table order, which the check below depends on.
  for (const Position& row : kPositions) slots[row.class_name].push_back(row.slot);
  EXPECT_EQ(slots.size(), 100u);
  for (const auto& [name, list] : slots) {
    // The entry at index i must be slot i + 3, past the three IUnknown slots. This rules out gaps
    // and repeated slots and also requires the rows of a class to be listed in ascending order.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], static_cast<int>(i) + 3) << name;
  }
}

// Positions count IUnknown's members as 1 to 3; the table counts slots from 0.
TEST(Positions, SamplePositions) {
  struct Sample {
    const char* class_name;
    int position;
    const char* member;
  };
  const Sample samples[] = {
      {"UMLConstraint", 4, "get_name"},  {"UMLDependency", 4, "get_name"},
      {"UMLModelElement", 4, "get_xid"}, {"UMLClassifier", 4, "get_xid"},
      {"UMLDataType", 4, "get_xid"},
  };
  for (const Sample& sample : samples) {
    const Position* row = Find(sample.class_name, sample.member);
    ASSERT_NE(row, nullptr);
    // Position 4 is slot 3, the first member after IUnknown's.
    EXPECT_EQ(row->slot + 1, sample.position) << sample.class_name;
  }
  // IUMLDataType repeats IUMLInterface's order; IUMLClassifier ends differently.
  std::vector<std::string> dataType, itf, classifier;
  for (const Position& row : kPositions) {
    if (std::string_view(row.class_name) == "UMLDataType") dataType.push_back(row.member);
    if (std::string_view(row.class_name) == "UMLInterface") itf.push_back(row.member);
    if (std::string_view(row.class_name) == "UMLClassifier") classifier.push_back(row.member);
  }
  // Compares the names in order, so the two interfaces must have the same members at the same
  // slots.
  EXPECT_EQ(dataType, itf);
  // The classifier lists get_features before the other two, while the interface checked next lists
  // it last. A client using one layout on the other would reach the wrong member in these three
  // slots.
  EXPECT_EQ(std::vector<std::string>(classifier.end() - 3, classifier.end()),
            (std::vector<std::string>{"get_features", "get_associationEnds", "get_participants"}));
  EXPECT_EQ(std::vector<std::string>(itf.end() - 3, itf.end()),
            (std::vector<std::string>{"get_associationEnds", "get_participants", "get_features"}));
}

}  // namespace
}  // namespace lissow::test
