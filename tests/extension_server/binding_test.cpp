// The binding contract: every slot of the four interfaces through the raw vtable, and every
// member by name through IDispatch on every face, objects passed by value and by reference.
#include "support.hpp"

#include <platform/com/dispatch_client.h>

#include <string>
#include <vector>

namespace sarnec::test {
namespace {

using namespace platform::com;
using lissow::IUMLPresentation;

// Checks that the objects of one server offer the same members through numbered vtable slots and
// through names. The slot helpers take a face and a starting slot, so the block of members shared
// by the interfaces can be checked at whatever offset an interface places it. The name tests first
// fix the dispatch ids of each face and then call the members with arguments by value and by
// reference. Both routes depend on member order: moving a member shifts the slots and ids after
// it. IUnknown has three slots and IDispatch four, hence 7 as the first zero-based slot of an
// interface's own.
constexpr int kFirstSlot = 7;  // after IUnknown and IDispatch

std::u16string GetText(IUnknown* face, int slot) {
  Bstr text;
  EXPECT_EQ(CallSlot(face, slot, text.Out()), S_OK) << "slot " << slot;
  return std::u16string(text.View());
}

// Relies on the getter sitting directly before its setter, so only the setter's slot is passed: 8
// writes and 7 reads back. A fatal assertion here leaves only this helper, and the calling test
// carries on.
void CheckProperty(IUnknown* face, int putSlot, std::u16string_view value) {
  Bstr text(value);
  ASSERT_EQ(CallSlot(face, putSlot, text.Get()), S_OK) << "slot " << putSlot;
  EXPECT_EQ(GetText(face, putSlot - 1), value) << "slot " << putSlot - 1;
}

LONG CountAt(IUnknown* face, int slot) {
  // Starts at -1 so that a call which succeeds without writing a count cannot look like an empty
  // collection.
  LONG count = -1;
  EXPECT_EQ(CallSlot(face, slot, &count), S_OK) << "slot " << slot;
  return count;
}

// add, count and get of a keyed collection from slot first, with an item of extension id key.
void CheckOwnedSlots(IUnknown* face, int first, IUnknown* item, std::u16string_view key) {
  // The object goes in as the address of the pointer, since this slot takes it by reference.
  ASSERT_EQ(CallSlot(face, first, &item), S_OK) << "slot " << first;
  // The collection must be empty on entry, otherwise the count after one add would not be 1.
  EXPECT_EQ(CountAt(face, first + 1), 1);
  Variant index(key);
  IUnknown* fetched = nullptr;
  ASSERT_EQ(CallSlot(face, first + 2, static_cast<VARIANT*>(&index), &fetched), S_OK);
  ASSERT_NE(fetched, nullptr);
  // The getter hands over a reference of its own, and Adopt takes it without adding another.
  ComPtr<IUnknown> got = ComPtr<IUnknown>::Adopt(fetched);
  ComPtr<IUnknown> expected;
  ComPtr<IUnknown> identity;
  // Only pointers obtained by asking for IUnknown can be compared for COM identity, so both sides
  // are queried for it before the comparison.
  EXPECT_EQ(ComPtr<IUnknown>(item).As(expected), S_OK);
  EXPECT_EQ(got.As(identity), S_OK);
  EXPECT_EQ(identity, expected);
}

// The members of _YelModelElement from slot first (TypeUML at first + 4 on every interface).
void CheckElementSlots(IUnknown* face, int first, std::u16string_view typeName, std::u16string_view extId) {
  // From first the layout is extId get and put, documentation get and put, TypeUML, IsUMLType,
  // then add, count and get for owned diagrams. That makes nine slots, first to first + 8.
  CheckProperty(face, first + 1, extId);
  CheckProperty(face, first + 3, u"documented");
  EXPECT_EQ(GetText(face, first + 4), typeName);
  VARIANT_BOOL answer = 0;
  EXPECT_EQ(CallSlot(face, first + 5, Text(u"YelModelElement").Get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
  // An object answers to its own type name as well as the base name; for a plain model element the
  // two are the same.
  EXPECT_EQ(CallSlot(face, first + 5, Text(typeName).Get(), &answer), S_OK);
  EXPECT_EQ(answer, VARIANT_TRUE);
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  ASSERT_EQ(diagram->put_extId(Text(u"owned").Get()), S_OK);
  CheckOwnedSlots(face, first + 6, diagram.Get(), u"owned");
}

// The result is typed as IUnknown but holds the exact pointer the query returned for I. Slot
// numbers used on it therefore count in I's vtable, and converting it to another interface would
// make them wrong.
template <class I>
ComPtr<IUnknown> FaceOf(const ComPtr<IUnknown>& object) {
  ComPtr<IUnknown> face;
  EXPECT_EQ(object->QueryInterface(IidOf<I>(), face.OutVoid()), S_OK);
  return face;
}

TEST(RawSlots, ModelElementAndNamespaceFaces) {
  for (const char16_t* progId :
       {u"Sarnec.YelModelElement", u"Sarnec.YelNamespace", u"Sarnec.YelPackage", u"Sarnec.YelDiagram"}) {
    SCOPED_TRACE(ToUtf8(progId));
    auto object = Create<IUnknown>(progId);
    // Dropping the seven characters of "Sarnec." leaves the type name, for example YelPackage.
    const std::u16string typeName = std::u16string(progId).substr(7);
    // The temporary face lives until the end of the whole statement, so the raw pointer stays
    // valid throughout the helper.
    CheckElementSlots(FaceOf<_YelModelElement>(object).Get(), kFirstSlot, typeName, u"E.1");
  }
  for (const char16_t* progId : {u"Sarnec.YelNamespace", u"Sarnec.YelPackage"}) {
    SCOPED_TRACE(ToUtf8(progId));
    auto object = Create<IUnknown>(progId);
    auto face = FaceOf<_YelNamespace>(object);
    auto element = Create<_YelModelElement>(u"Sarnec.YelModelElement");
    ASSERT_EQ(element->put_extId(Text(u"child").Get()), S_OK);
    // The owned-element slots are 7, 8 and 9 on this face, which puts the model element block at
    // 10.
    CheckOwnedSlots(face.Get(), kFirstSlot, element.Get(), u"child");
    CheckElementSlots(face.Get(), kFirstSlot + 3, std::u16string(progId).substr(7), u"N.1");
  }
}

TEST(RawSlots, PackageFace) {
  auto object = Create<IUnknown>(u"Sarnec.YelPackage");
  auto face = FaceOf<_YelPackage>(object);
  // The packageID pair takes 7 and 8, owned elements 9 to 11, and the model element block starts
  // at 12.
  CheckProperty(face.Get(), kFirstSlot + 1, u"package id");
  // A namespace serves as the child here, showing that the collection also accepts a class richer
  // than a plain element.
  auto element = Create<_YelModelElement>(u"Sarnec.YelNamespace");
  ASSERT_EQ(element->put_extId(Text(u"child").Get()), S_OK);
  CheckOwnedSlots(face.Get(), kFirstSlot + 2, element.Get(), u"child");
  CheckElementSlots(face.Get(), kFirstSlot + 5, u"YelPackage", u"P.1");
  // The id was written through slot 13 of the package face and is read through slot 10 of the
  // namespace face, so both must share the same state.
  EXPECT_EQ(GetText(FaceOf<_YelNamespace>(object).Get(), kFirstSlot + 3), u"P.1");  // one identity
}

TEST(RawSlots, DiagramFace) {
  auto object = Create<IUnknown>(u"Sarnec.YelDiagram");
  auto face = FaceOf<_YelDiagram>(object);
  // Three property pairs fill slots 7 to 12, the presentation members 13 to 17, and the model
  // element block starts at 18.
  CheckProperty(face.Get(), kFirstSlot + 1, u"Main");
  CheckProperty(face.Get(), kFirstSlot + 3, u"style text");
  CheckProperty(face.Get(), kFirstSlot + 5, u"Class");
  const Presentation p = MakePresentation(u"P.1", u"M.1");
  IUMLPresentation* pointer = p.presentation.Get();
  ASSERT_EQ(CallSlot(face.Get(), kFirstSlot + 6, &pointer), S_OK);
  EXPECT_EQ(CountAt(face.Get(), kFirstSlot + 7), 1);
  // Positions count from 1, so this selects the only presentation.
  Variant index(std::int32_t{1});
  IUMLPresentation* fetched = nullptr;
  ASSERT_EQ(CallSlot(face.Get(), kFirstSlot + 8, static_cast<VARIANT*>(&index), &fetched), S_OK);
  EXPECT_EQ(ComPtr<IUMLPresentation>::Adopt(fetched), p.presentation);
  // Adopt has taken over the earlier reference. Clearing the pointer also stops a call that writes
  // nothing from passing on the old value.
  fetched = nullptr;
  ASSERT_EQ(CallSlot(face.Get(), kFirstSlot + 10, Text(u"M.1").Get(), &fetched), S_OK);
  EXPECT_EQ(ComPtr<IUMLPresentation>::Adopt(fetched), p.presentation);
  // Removal is slot 16 but runs after the lookup by model id in slot 17, which still needs the
  // presentation in the collection.
  ASSERT_EQ(CallSlot(face.Get(), kFirstSlot + 9, static_cast<VARIANT*>(&index)), S_OK);
  EXPECT_EQ(CountAt(face.Get(), kFirstSlot + 7), 0);
  CheckElementSlots(face.Get(), kFirstSlot + 11, u"YelDiagram", u"D.1");
}

// Member names of each interface in slot order, a property once.
const std::vector<std::u16string> kElementNames = {u"extId", u"documentation", u"TypeUML", u"IsUMLType",
                                                   u"AddOwnedDiagram", u"CountOwneddiagrams", u"GetOwnedDiagram"};

// Takes head by value because it is extended and returned, while tail is only copied from.
std::vector<std::u16string> Joined(std::vector<std::u16string> head, const std::vector<std::u16string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Built during static initialisation from kElementNames, which has to stay defined above it in
// this file to be filled in time.
const std::vector<std::u16string> kNamespaceNames =
    Joined({u"AddOwnedElement", u"CountOwnedElements", u"GetOwnedElement"}, kElementNames);

// One expected face of a class: names must be in slot order, because a name's position gives its
// expected dispatch id.
struct DispatchFaceRow {
  const char16_t* progId;
  const IID* face;
  std::vector<std::u16string> names;
};

TEST(ByName, EveryFaceNumbersItsMembersInSlotOrder) {
  const std::vector<std::u16string> diagramNames =
      Joined({u"diagramName", u"style", u"toolName", u"AddPresentation", u"CountPresentations", u"GetPresentation",
              u"RemovePresentation", u"GetModelPresentation"},
             kElementNames);
  const DispatchFaceRow rows[] = {
      {u"Sarnec.YelModelElement", &IID__YelModelElement, kElementNames},
      {u"Sarnec.YelNamespace", &IID__YelNamespace, kNamespaceNames},
      {u"Sarnec.YelNamespace", &IID__YelModelElement, kElementNames},
      {u"Sarnec.YelPackage", &IID__YelPackage, Joined({u"packageID"}, kNamespaceNames)},
      {u"Sarnec.YelPackage", &IID__YelNamespace, kNamespaceNames},
      {u"Sarnec.YelPackage", &IID__YelModelElement, kElementNames},
      {u"Sarnec.YelDiagram", &IID__YelDiagram, diagramNames},
      {u"Sarnec.YelDiagram", &IID__YelModelElement, kElementNames},
  };
  for (const DispatchFaceRow& row : rows) {
    // The name count tells the faces apart in failure output: 7 for the model element, 10 for the
    // namespace, 11 for the package and 15 for the diagram.
    SCOPED_TRACE(ToUtf8(row.progId) + " " + std::to_string(row.names.size()));
    auto object = Create<IUnknown>(row.progId);
    ComPtr<IDispatch> face;
    // The pointer for the requested interface is stored directly as IDispatch, which works because
    // these interfaces derive from it. Names are then resolved by that particular face.
    ASSERT_EQ(object->QueryInterface(*row.face, face.OutVoid()), S_OK);
    for (std::size_t at = 0; at < row.names.size(); ++at) {
      // Ids start at 1 on each face, so they are not interchangeable: extId is 1 on the model
      // element face, 4 on the namespace face and 5 on the package face.
      EXPECT_EQ(IdOfName(face.Get(), row.names[at]), static_cast<DISPID>(at + 1)) << ToUtf8(row.names[at]);
      // Member names must resolve whatever their case, as callers by name may spell them
      // differently.
      EXPECT_EQ(IdOfName(face.Get(), LowerAscii(row.names[at])), static_cast<DISPID>(at + 1));
    }
    // Starts at 1 so that the expected zero has to be written by the call.
    UINT count = 1;
    EXPECT_EQ(face->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo* info = nullptr;
    EXPECT_EQ(face->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  }
}

// Every member by name on each face, objects as VT_DISPATCH by value and by reference.
void CallElementMembers(IDispatch* face, std::u16string_view typeName) {
  PutByName(face, u"extId", Variant(u"X.1"));
  EXPECT_EQ(GetByName(face, u"extId").AsText(), u"X.1");
  PutByName(face, u"Documentation", Variant(u"doc"));
  EXPECT_EQ(GetByName(face, u"documentation").AsText(), u"doc");
  EXPECT_EQ(GetByName(face, u"TypeUML").AsText(), typeName);
  const Variant isType = CallByName(face, u"IsUMLType", Variant(u"YelModelElement"));
  EXPECT_EQ(isType.Type(), VT_BOOL);
  EXPECT_TRUE(isType.AsBool());
  // Case matters in the type name passed as an argument, although it does not in member names.
  EXPECT_FALSE(CallByName(face, u"IsUMLType", Variant(u"yelmodelelement")).AsBool());

  auto first = Create<IDispatch>(u"Sarnec.YelDiagram");
  auto second = Create<IDispatch>(u"Sarnec.YelDiagram");
  PutByName(first.Get(), u"extId", Variant(u"D.1"));
  PutByName(second.Get(), u"extId", Variant(u"D.2"));
  CallByName(face, u"AddOwnedDiagram", Variant(first.Get()));
  // Kept as a named variable because ByRef refers to it during the call.
  Variant byReference(second.Get());
  CallByName(face, u"AddOwnedDiagram", ByRef(byReference));
  EXPECT_EQ(CallByName(face, u"CountOwneddiagrams").AsI4(), 2);
  try {
    // The first diagram already holds the key D.1, so adding it again must raise an error. Without
    // the explicit failure after the call, silent acceptance would go unnoticed.
    CallByName(face, u"AddOwnedDiagram", Variant(first.Get()));
    ADD_FAILURE() << "a duplicate key was accepted";
  } catch (const AutomationError& error) {
    EXPECT_EQ(error.hresult(), MakeHresult(0x800A01C9u));
  }
  // The lower-case key has to find the diagram stored as D.2, so key lookup ignores case.
  Variant key(u"d.2");
  const Variant fetched = CallByName(face, u"GetOwnedDiagram", ByRef(key));
  EXPECT_EQ(fetched.Type(), VT_DISPATCH);
  EXPECT_EQ(GetByName(fetched.AsObject().Get(), u"extId").AsText(), u"D.2");
  // Position 3 lies past the two stored diagrams; the call raises no error and gives a result
  // without an object.
  const Variant missing = CallByName(face, u"GetOwnedDiagram", Variant(std::int32_t{3}));
  EXPECT_FALSE(missing.AsObject());
}

TEST(ByName, EveryMemberOnEveryFace) {
  for (const char16_t* progId :
       {u"Sarnec.YelModelElement", u"Sarnec.YelNamespace", u"Sarnec.YelPackage", u"Sarnec.YelDiagram"}) {
    SCOPED_TRACE(ToUtf8(progId));
    const std::u16string typeName = std::u16string(progId).substr(7);
    for (const IID* iid : {&IID__YelModelElement, &IID__YelNamespace, &IID__YelPackage, &IID__YelDiagram}) {
      // A new object for each face keeps the collections empty, which the exact counts below
      // depend on.
      auto object = Create<IUnknown>(progId);
      ComPtr<IDispatch> face;
      // Not every class has all four interfaces, so an unsupported one is skipped. The table in
      // the slot-order test states which faces each class must offer.
      if (FAILED(object->QueryInterface(*iid, face.OutVoid()))) continue;
      CallElementMembers(face.Get(), typeName);
      if (*iid == IID__YelNamespace || *iid == IID__YelPackage) {
        auto child = Create<IDispatch>(u"Sarnec.YelPackage");
        PutByName(child.Get(), u"extId", Variant(u"C.1"));
        Variant byReference(child.Get());
        CallByName(face.Get(), u"AddOwnedElement", ByRef(byReference));
        EXPECT_EQ(CallByName(face.Get(), u"CountOwnedElements").AsI4(), 1);
        const Variant fetched = CallByName(face.Get(), u"GetOwnedElement", Variant(u"c.1"));
        EXPECT_EQ(GetByName(fetched.AsObject().Get(), u"TypeUML").AsText(), u"YelPackage");
      }
      if (*iid == IID__YelPackage) {
        PutByName(face.Get(), u"packageID", Variant(u"pk"));
        EXPECT_EQ(GetByName(face.Get(), u"packageID").AsText(), u"pk");
      }
    }
  }
}

TEST(ByName, DiagramMembers) {
  auto diagram = Create<IDispatch>(u"Sarnec.YelDiagram");
  for (const char16_t* name : {u"diagramName", u"style", u"toolName"}) {
    PutByName(diagram.Get(), name, Variant(u"value"));
    EXPECT_EQ(GetByName(diagram.Get(), name).AsText(), u"value");
  }
  const Presentation p = MakePresentation(u"P.1", u"M.1");
  const Presentation q = MakePresentation(u"P.2", u"M.2");
  // Presentations travel as plain IUnknown variants here, unlike the diagrams and elements, which
  // are passed as IDispatch.
  CallByName(diagram.Get(), u"AddPresentation", Variant(static_cast<IUnknown*>(p.presentation.Get())));
  Variant byReference(static_cast<IUnknown*>(q.presentation.Get()));
  CallByName(diagram.Get(), u"AddPresentation", ByRef(byReference));
  EXPECT_EQ(CallByName(diagram.Get(), u"CountPresentations").AsI4(), 2);
  Variant key(u"P.2");
  // The expected side is queried for IUnknown so that the comparison is by object identity and not
  // by interface pointer.
  EXPECT_EQ(CallByName(diagram.Get(), u"GetPresentation", ByRef(key)).AsUnknown(), q.presentation.As<IUnknown>());
  EXPECT_EQ(CallByName(diagram.Get(), u"GetModelPresentation", Variant(u"M.1")).AsUnknown(), p.presentation.As<IUnknown>());
  // The position is passed by reference too; removing item 1 of two must leave a count of 1.
  Variant position(std::int32_t{1});
  CallByName(diagram.Get(), u"RemovePresentation", ByRef(position));
  EXPECT_EQ(CallByName(diagram.Get(), u"CountPresentations").AsI4(), 1);
  // The read-only property is fetched with the helper used for methods, so it must answer to that
  // form of call as well.
  EXPECT_EQ(CallByName(diagram.Get(), u"TypeUML").AsText(), u"YelDiagram");
}

}  // namespace
}  // namespace sarnec::test
