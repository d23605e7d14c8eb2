// Owned diagrams and owned elements: adds keyed by extension id, fetches by number, key and
// by-reference indexes, refusals; and the one identity of a package across its faces.
#include "support.hpp"

#include <functional>
#include <string>
#include <vector>

namespace sarnec::test {
namespace {

using namespace platform::com;

// The literal has its top bit set and so is a failure code. The tests compare against exactly this
// value, so a refused duplicate cannot be confused with the E_INVALIDARG of a bad argument.
constexpr HRESULT kDuplicateKey = MakeHresult(0x800A01C9u);

template <class Item>
ComPtr<Item> Named(std::u16string_view progId, std::u16string_view extId) {
  // The extension id is set before the item is handed out, because an owner takes its key from the
  // id at the moment of adding.
  ComPtr<Item> item = Create<Item>(progId);
  EXPECT_EQ(item->put_extId(Text(extId).Get()), S_OK);
  return item;
}

// One keyed collection of an owner, reached through the owner's face.
template <class Item>
struct Owned {
  // These three calls hide which collection and which interface are in use, so CheckKeyed can run
  // the same checks on diagrams and on elements.
  std::function<HRESULT(Item**)> add;
  std::function<HRESULT(VARIANT*, Item**)> get;
  std::function<LONG()> count;
};

// The lambdas capture the ComPtr by value, so the result keeps its owner alive and can be used as
// a temporary. Owner is a template parameter so that the calls go through whichever face the test
// holds.
template <class Owner>
Owned<_YelDiagram> DiagramsOf(const ComPtr<Owner>& owner) {
  return {[owner](_YelDiagram** item) { return owner->AddOwnedDiagram(item); },
          [owner](VARIANT* index, _YelDiagram** item) { return owner->GetOwnedDiagram(index, item); },
          [owner] {
            LONG count = -1;
            EXPECT_EQ(owner->CountOwneddiagrams(&count), S_OK);
            return count;
          }};
}

// The element counterpart of DiagramsOf. Owner must be a face that declares the element calls,
// such as _YelNamespace or _YelPackage.
template <class Owner>
Owned<_YelModelElement> ElementsOf(const ComPtr<Owner>& owner) {
  return {[owner](_YelModelElement** item) { return owner->AddOwnedElement(item); },
          [owner](VARIANT* index, _YelModelElement** item) { return owner->GetOwnedElement(index, item); },
          [owner] {
            LONG count = -1;
            EXPECT_EQ(owner->CountOwnedElements(&count), S_OK);
            return count;
          }};
}

// The extension id of what an index fetches, "<null>" for nothing.
template <class Item>
std::u16string Fetched(const Owned<Item>& owned, VARIANT index) {
  // The index parameter is a plain VARIANT copied from the caller's Variant. It borrows any string
  // or pointer inside, so the caller's object must live until the call returns.
  ComPtr<Item> item;
  // A miss is still S_OK with a null item, so an index that ought to be refused cannot be checked
  // through this helper.
  EXPECT_EQ(owned.get(&index, item.Out()), S_OK);
  if (!item) return u"<null>";
  Bstr id;
  EXPECT_EQ(item->get_extId(id.Out()), S_OK);
  return std::u16string(id.View());
}

// Adds "Alpha", "Beta" and "" and checks every kind of index and every refused add.
template <class Item>
void CheckKeyed(const Owned<Item>& owned, const std::vector<ComPtr<Item>>& items,
                const std::vector<ComPtr<Item>>& duplicates) {
  // The owner must start empty and the items must come in the order Alpha, Beta, empty id, because
  // the numbers 1 to 3 below rely on it.
  for (ComPtr<Item> item : items) {
    Item* pointer = item.Get();
    ASSERT_EQ(owned.add(&pointer), S_OK);
  }
  ASSERT_EQ(owned.count(), 3);
  // Keys ignore case, so "alpha" collides with "Alpha". The empty id is a key like any other, so a
  // second item without an id is refused too.
  for (ComPtr<Item> duplicate : duplicates) {
    Item* pointer = duplicate.Get();
    EXPECT_EQ(owned.add(&pointer), kDuplicateKey);
  }
  Item* none = nullptr;
  // Two different nulls are refused alike: a valid slot that holds no item, and no slot at all.
  EXPECT_EQ(owned.add(&none), E_INVALIDARG);
  EXPECT_EQ(owned.add(nullptr), E_INVALIDARG);
  // Still 3, so none of the refused adds left anything behind.
  EXPECT_EQ(owned.count(), 3);

  // The variants that others point to are declared first. Destruction runs in reverse order, so no
  // wrapper outlives its target.
  Variant number(std::int32_t{2});
  Variant key(u"ALPHA");
  Variant byRefNumber;
  byRefNumber.vt = VT_BYREF | VT_VARIANT;
  byRefNumber.pvarVal = &number;
  // Two levels: twice points to byRefNumber, which points to number. The single level of
  // byRefNumber is accepted and fetches item 2.
  Variant twice;
  twice.vt = VT_BYREF | VT_VARIANT;
  twice.pvarVal = &byRefNumber;
  // This reference leads straight to a LONG and not to another variant. Its value 3 selects the
  // third item, whose id is empty, so the expected text is "" and not "<null>".
  LONG third = 3;
  Variant byRefLong;
  byRefLong.vt = VT_BYREF | VT_I4;
  byRefLong.plVal = &third;
  Variant byRefKey;
  byRefKey.vt = VT_BYREF | VT_VARIANT;
  byRefKey.pvarVal = &key;
  const struct {
    const char* what;
    // A reference member bound in this braced aggregate extends the life of a temporary to that of
    // the array. Giving the struct a constructor would end that and leave the references dangling.
    const VARIANT& index;
    std::u16string expected;
  } cases[] = {
      {"first", Variant(std::int32_t{1}), u"Alpha"},
      {"16-bit number", Variant(std::int16_t{2}), u"Beta"},
      {"zero", Variant(std::int32_t{0}), u"<null>"},
      {"negative", Variant(std::int32_t{-1}), u"<null>"},
      {"above the count", Variant(std::int32_t{4}), u"<null>"},
      {"key in other case", key, u"Alpha"},
      {"empty key", Variant(u""), u""},
      {"missing key", Variant(u"Gamma"), u"<null>"},
      {"empty variant", Variant(), u"<null>"},
      {"other index type", Variant(1.0), u"<null>"},
      {"number by reference", byRefNumber, u"Beta"},
      {"long by reference", byRefLong, u""},
      {"key by reference", byRefKey, u"Alpha"},
  };
  // With three items, 0, -1 and 4 all fall outside 1 to 3 and fetch nothing without an error. An
  // empty variant or a floating-point index also counts as a miss here, unlike in a diagram's
  // GetPresentation, which fails on a floating-point index.
  for (const auto& c : cases) EXPECT_EQ(Fetched(owned, c.index), c.expected) << c.what;
  // One reference level is followed: a reference to a reference, or to itself, is a mismatch.
  Variant itself;
  itself.vt = VT_BYREF | VT_VARIANT;
  itself.pvarVal = &itself;
  for (VARIANT* index : {static_cast<VARIANT*>(&twice), static_cast<VARIANT*>(&itself)}) {
    ComPtr<Item> item;
    // This calls get directly because Fetched expects S_OK.
    EXPECT_EQ(owned.get(index, item.Out()), DISP_E_TYPEMISMATCH);
    EXPECT_FALSE(item);
  }
  // Emptied by hand so that its destructor does not work on a variant that points to itself.
  VariantInit(&itself);

  Item* out = nullptr;
  Variant first(std::int32_t{1});
  // Each pointer is null in turn while the other is valid, so both checks are exercised
  // separately.
  EXPECT_EQ(owned.get(&first, nullptr), E_POINTER);
  EXPECT_EQ(owned.get(nullptr, &out), E_POINTER);
}

TEST(Owned, DiagramsOfEveryClassAreKeyedByExtensionId) {
  for (const char16_t* progId :
       {u"Sarnec.YelModelElement", u"Sarnec.YelNamespace", u"Sarnec.YelPackage", u"Sarnec.YelDiagram"}) {
    SCOPED_TRACE(ToUtf8(progId));
    // All four classes are reached through _YelModelElement, the face that declares the diagram
    // calls, so each of them must answer for it.
    auto owner = Create<_YelModelElement>(progId);
    CheckKeyed(DiagramsOf(owner),
               {Named<_YelDiagram>(u"Sarnec.YelDiagram", u"Alpha"), Named<_YelDiagram>(u"Sarnec.YelDiagram", u"Beta"),
                Named<_YelDiagram>(u"Sarnec.YelDiagram", u"")},
               {Named<_YelDiagram>(u"Sarnec.YelDiagram", u"alpha"), Named<_YelDiagram>(u"Sarnec.YelDiagram", u"")});
  }
}

TEST(Owned, ElementsOfNamespacesAndPackagesAreKeyedByExtensionId) {
  // Only these two classes are tried, because the element calls belong to _YelNamespace.
  for (const char16_t* progId : {u"Sarnec.YelNamespace", u"Sarnec.YelPackage"}) {
    SCOPED_TRACE(ToUtf8(progId));
    auto owner = Create<_YelNamespace>(progId);
    // The items are of different classes on purpose. They share one set of keys, so the namespace
    // "BETA" collides with the diagram "Beta".
    CheckKeyed(ElementsOf(owner),
               {Named<_YelModelElement>(u"Sarnec.YelPackage", u"Alpha"),
                Named<_YelModelElement>(u"Sarnec.YelDiagram", u"Beta"),
                Named<_YelModelElement>(u"Sarnec.YelModelElement", u"")},
               {Named<_YelModelElement>(u"Sarnec.YelNamespace", u"BETA"),
                Named<_YelModelElement>(u"Sarnec.YelModelElement", u"")});
  }
}

TEST(Owned, AnObjectWithoutTheDeclaredInterfaceIsRefused) {
  auto owner = Create<_YelModelElement>(u"Sarnec.YelModelElement");
  auto notADiagram = Create<_YelModelElement>(u"Sarnec.YelPackage");
  // A package passed off as a diagram: the pointer has the right static type, but the object does
  // not support the interface. The owner must find that out from the object.
  auto asDiagram = reinterpret_cast<_YelDiagram*>(notADiagram.Get());
  EXPECT_EQ(owner->AddOwnedDiagram(&asDiagram), E_INVALIDARG);
  auto lissowClass = Create<IUnknown>(u"Lissow.UMLClass");
  auto asElement = reinterpret_cast<_YelModelElement*>(lissowClass.Get());
  auto space = Create<_YelNamespace>(u"Sarnec.YelNamespace");
  EXPECT_EQ(space->AddOwnedElement(&asElement), E_INVALIDARG);
  LONG count = -1;
  EXPECT_EQ(owner->CountOwneddiagrams(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(space->CountOwnedElements(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(owner->CountOwneddiagrams(nullptr), E_POINTER);
}

// An item may not own one of its owners, at any depth, through elements or diagrams; an item
// of two owners is no cycle.
TEST(Owned, AnItemThatWouldOwnOneOfItsOwnersIsRefused) {
  // The three containers are all held as _YelNamespace, so one add lambda serves packages and
  // namespaces alike.
  auto a = Named<_YelNamespace>(u"Sarnec.YelPackage", u"A");
  auto b = Named<_YelNamespace>(u"Sarnec.YelNamespace", u"B");
  auto c = Named<_YelNamespace>(u"Sarnec.YelPackage", u"C");
  auto diagram = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"D");
  // AddOwnedElement and the diagram calls want the element face, which this fetches from an item
  // of either kind.
  const auto element = [](const auto& item) { return Face<_YelModelElement>(item.Get()); };
  const auto add = [&](const ComPtr<_YelNamespace>& owner, const ComPtr<_YelModelElement>& item) {
    _YelModelElement* pointer = item.Get();
    return owner->AddOwnedElement(&pointer);
  };
  const auto addDiagram = [&](const ComPtr<_YelModelElement>& owner, const ComPtr<_YelDiagram>& item) {
    _YelDiagram* pointer = item.Get();
    return owner->AddOwnedDiagram(&pointer);
  };
  // The shortest cycle is an object that owns itself, tried once through elements and once through
  // diagrams.
  EXPECT_EQ(add(a, element(a)), E_INVALIDARG);
  EXPECT_EQ(addDiagram(element(diagram), diagram), E_INVALIDARG);
  ASSERT_EQ(add(a, element(b)), S_OK);
  ASSERT_EQ(add(b, element(c)), S_OK);
  // The chain is now A, B, C, D from owner to owned, with elements for the first two links and a
  // diagram for the last.
  ASSERT_EQ(addDiagram(element(c), diagram), S_OK);
  // A is the direct owner of B and the owner of C at one remove, so both adds would close a ring.
  EXPECT_EQ(add(b, element(a)), E_INVALIDARG);
  EXPECT_EQ(add(c, element(a)), E_INVALIDARG);
  auto other = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"E");
  ASSERT_EQ(addDiagram(element(other), diagram), S_OK);
  // E already owns D, so D may not own E. This ring would consist of diagrams alone.
  EXPECT_EQ(addDiagram(element(diagram), other), E_INVALIDARG);

  EXPECT_EQ(addDiagram(element(a), diagram), S_OK);  // the diagram's second owner
  // The refused adds changed nothing: A still owns only B, B owns only C, and C owns no element.
  EXPECT_EQ(ElementsOf(a).count(), 1);
  EXPECT_EQ(ElementsOf(b).count(), 1);
  EXPECT_EQ(ElementsOf(c).count(), 0);
  EXPECT_EQ(DiagramsOf(diagram).count(), 0);
}

// A chain built from either end refuses its top under its bottom, however deep; an owner that
// is gone owns nothing.
TEST(Owned, TheCycleCheckHoldsAtAnyDepthAndForgetsOwnersThatAreGone) {
  constexpr int kDepth = 200;
  const auto add = [](const ComPtr<_YelNamespace>& owner, const ComPtr<_YelNamespace>& item) {
    _YelModelElement* pointer = Face<_YelModelElement>(item.Get()).Get();
    return owner->AddOwnedElement(&pointer);
  };
  for (const bool fromTheTop : {false, true}) {
    SCOPED_TRACE(fromTheTop ? "built from the top" : "built from the bottom");
    std::vector<ComPtr<_YelNamespace>> chain;
    // The ids P0 to P199 are all different, so no add in the chain can fail for a duplicate key
    // instead of a cycle.
    for (int level = 0; level < kDepth; ++level)
      chain.push_back(Named<_YelNamespace>(u"Sarnec.YelPackage", ToUtf16("P" + std::to_string(level))));
    for (int step = 0; step + 1 < kDepth; ++step) {
      // From the top, the first link is P0 to P1 and the last P198 to P199. From the bottom, the
      // first is 200 - 2 - 0 = 198, so P198 takes P199, and the last has P0 take P1. Either way
      // 199 links join the 200 packages.
      const int upper = fromTheTop ? step : kDepth - 2 - step;
      ASSERT_EQ(add(chain[upper], chain[upper + 1]), S_OK);
    }
    // P199 would own P0 and close a ring through the whole chain, so the check has to look through
    // all 199 links.
    EXPECT_EQ(add(chain.back(), chain.front()), E_INVALIDARG);
    // P1 stands 99 links above P100, so a ring that leaves out the top is refused as well.
    EXPECT_EQ(add(chain[kDepth / 2], chain[1]), E_INVALIDARG);
    // P0 already reaches P199 through the chain. Owning it directly adds a second path in the same
    // direction.
    EXPECT_EQ(add(chain.front(), chain.back()), S_OK);  // a second owner is no cycle
  }
  auto lower = Named<_YelNamespace>(u"Sarnec.YelPackage", u"L");
  // The owner "Gone" is a temporary and is released at the end of this statement, while lower
  // lives on without an owner.
  ASSERT_EQ(add(Named<_YelNamespace>(u"Sarnec.YelPackage", u"Gone"), lower), S_OK);
  // The package made next may take the place of the one gone.
  EXPECT_EQ(add(lower, Named<_YelNamespace>(u"Sarnec.YelPackage", u"Next")), S_OK);
}

TEST(Owned, TheKeyIsTheExtensionIdWhenAddedAndTheItemKeepsItsIdentity) {
  auto owner = Create<_YelModelElement>(u"Sarnec.YelModelElement");
  auto diagram = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"Before");
  _YelDiagram* pointer = diagram.Get();
  ASSERT_EQ(owner->AddOwnedDiagram(&pointer), S_OK);
  // The id changes after the add, but the collection keeps the key it took at that time.
  ASSERT_EQ(diagram->put_extId(Text(u"After").Get()), S_OK);
  const Owned<_YelDiagram> owned = DiagramsOf(owner);
  // Fetched reads the item's current id, so the old key "Before" yields "After".
  EXPECT_EQ(Fetched(owned, Variant(u"Before")), u"After");
  EXPECT_EQ(Fetched(owned, Variant(u"After")), u"<null>");
  // In lower case this id would collide with "After" if the rename had reached the collection.
  auto another = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"after");
  pointer = another.Get();
  EXPECT_EQ(owner->AddOwnedDiagram(&pointer), S_OK);  // "After" was never a key

  Variant first(std::int32_t{1});
  ComPtr<_YelDiagram> fetched;
  ASSERT_EQ(owner->GetOwnedDiagram(&first, fetched.Out()), S_OK);
  // Number 1 gives back the very object that was added, not a copy of it.
  EXPECT_EQ(fetched, diagram);
}

TEST(Package, EveryFaceReachesOneExtensionIdDocumentationAndOwnedItems) {
  auto package = Create<_YelPackage>(u"Sarnec.YelPackage");
  auto element = Face<_YelModelElement>(package.Get());
  auto space = Face<_YelNamespace>(package.Get());
  // Each value is written through one face and read through another, so a class that kept separate
  // state for each face would fail.
  ASSERT_EQ(package->put_extId(Text(u"P.1").Get()), S_OK);
  ASSERT_EQ(space->put_documentation(Text(u"notes").Get()), S_OK);
  ASSERT_EQ(package->put_packageID(Text(u"pkg").Get()), S_OK);
  for (auto read : {std::function<HRESULT(BSTR*)>([&](BSTR* v) { return element->get_extId(v); }),
                    std::function<HRESULT(BSTR*)>([&](BSTR* v) { return space->get_extId(v); })}) {
    Bstr id;
    ASSERT_EQ(read(id.Out()), S_OK);
    EXPECT_EQ(id.View(), u"P.1");
  }
  Bstr documentation;
  ASSERT_EQ(package->get_documentation(documentation.Out()), S_OK);
  EXPECT_EQ(documentation.View(), u"notes");
  Bstr packageId;
  ASSERT_EQ(package->get_packageID(packageId.Out()), S_OK);
  EXPECT_EQ(packageId.View(), u"pkg");

  auto diagram = Named<_YelDiagram>(u"Sarnec.YelDiagram", u"D");
  _YelDiagram* d = diagram.Get();
  ASSERT_EQ(space->AddOwnedDiagram(&d), S_OK);
  auto inner = Named<_YelModelElement>(u"Sarnec.YelModelElement", u"E");
  _YelModelElement* e = inner.Get();
  ASSERT_EQ(package->AddOwnedElement(&e), S_OK);
  auto second = Named<_YelModelElement>(u"Sarnec.YelModelElement", u"F");
  e = second.Get();
  // One element is added through the package face and one through the namespace face. Both must
  // land in the same collection, so the count below is 2.
  ASSERT_EQ(space->AddOwnedElement(&e), S_OK);
  LONG count = 0;
  EXPECT_EQ(package->CountOwneddiagrams(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(element->CountOwneddiagrams(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(package->CountOwnedElements(&count), S_OK);
  EXPECT_EQ(count, 2);
  // The key is looked up in lower case, while the id that comes back keeps its own spelling.
  EXPECT_EQ(Fetched(ElementsOf(space), Variant(u"e")), u"E");
  EXPECT_EQ(Fetched(ElementsOf(package), Variant(u"F")), u"F");
}

TEST(Strings, StartEmptyAndAreCopied) {
  auto diagram = Create<_YelDiagram>(u"Sarnec.YelDiagram");
  // puts and gets list the five properties in the same order, because the loop pairs them by
  // index. A new property has to go into the same place in both.
  const std::function<HRESULT(BSTR)> puts[] = {
      [&](BSTR v) { return diagram->put_diagramName(v); }, [&](BSTR v) { return diagram->put_style(v); },
      [&](BSTR v) { return diagram->put_toolName(v); },    [&](BSTR v) { return diagram->put_extId(v); },
      [&](BSTR v) { return diagram->put_documentation(v); }};
  const std::function<HRESULT(BSTR*)> gets[] = {
      [&](BSTR* v) { return diagram->get_diagramName(v); }, [&](BSTR* v) { return diagram->get_style(v); },
      [&](BSTR* v) { return diagram->get_toolName(v); },    [&](BSTR* v) { return diagram->get_extId(v); },
      [&](BSTR* v) { return diagram->get_documentation(v); }};
  for (std::size_t i = 0; i < std::size(puts); ++i) {
    SCOPED_TRACE(i);
    Bstr before;
    ASSERT_EQ(gets[i](before.Out()), S_OK);
    EXPECT_EQ(before.View(), u"");
    {
      // The explicit length 3 keeps the embedded zero character, so a server that copied only up
      // to the first terminator would return "a".
      Bstr given(std::u16string_view(u"a\0b", 3));
      // The string given is freed at the end of this block, before the value is read back, so the
      // property must hold its own copy.
      ASSERT_EQ(puts[i](given.Get()), S_OK);
    }
    Bstr after;
    ASSERT_EQ(gets[i](after.Out()), S_OK);
    EXPECT_EQ(after.View(), std::u16string_view(u"a\0b", 3));
    EXPECT_EQ(gets[i](nullptr), E_POINTER);
    ASSERT_EQ(puts[i](nullptr), S_OK);  // a null string is the empty one
    ASSERT_EQ(gets[i](after.Out()), S_OK);
    EXPECT_EQ(after.View(), u"");
  }
}

}  // namespace
}  // namespace sarnec::test
